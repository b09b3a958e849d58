#!/usr/bin/env bash
# Tests fuzz_run of scripts/lib/fuzz.sh: a fuzzer whose forked worker ignores SIGTERM and never ends
# must not hold the run past its time, and nothing of it may be left; a fuzzer that ends with a
# finding is counted.
set -euo pipefail
lib=${1:?usage: fuzzRunTest.sh FUZZ-LIB}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$lib"

# A "fuzzer" that prints a progress line, then leaves a worker stuck as the deadlocked one was.
cat >"$tmp/stuck" <<'SH'
#!/usr/bin/env bash
echo "#1234: cov: 1 ft: 1 corp: 1 exec/s 1 oom/timeout/crash: 0/0/0 time: 1s job: 1 dft_time: 0"
bash -c 'trap "" TERM; echo $$ > worker.pid; while :; do sleep 1; done' &
wait
SH
chmod +x "$tmp/stuck"
start=$SECONDS
status=0
output=$(FUZZ_GRACE=1 FUZZ_KILL_AFTER=2 fuzz_run fake 2 "$tmp/findings" "$tmp/stuck") || status=$?
elapsed=$((SECONDS - start))
[[ $status -ne 0 ]] || fail "a run that had to be killed passed: $output"
[[ $elapsed -le 15 ]] || fail "the run took $elapsed s for 2 s plus a grace of 1 and 2"
[[ $output == "fake: 1234 executions in 2 s, 0 findings, killed after 3 s"* ]] || fail "unexpected report: $output"
worker=$(cat "$tmp/findings/worker.pid")
sleep 1
# Killed is enough: a zombie waits for whoever reaps orphans here.
state=$(ps -o stat= -p "$worker" 2>/dev/null || true)
if [[ -n $state && $state != Z* ]]; then
  kill -KILL "$worker"
  fail "the stuck worker $worker outlived the run (state $state)"
fi

# A fuzzer that ends by itself with a crash file and its final stats.
cat >"$tmp/finds" <<'SH'
#!/usr/bin/env bash
touch crash-0123
echo "stat::number_of_executed_units: 777"
exit 1
SH
chmod +x "$tmp/finds"
status=0
output=$(fuzz_run finds 5 "$tmp/found" "$tmp/finds") || status=$?
[[ $status -ne 0 ]] || fail "a run with a finding passed: $output"
[[ $output == "finds: 777 executions in 5 s, 1 findings, ended"* ]] || fail "unexpected report: $output"
echo "fuzzRunTest: passed"
