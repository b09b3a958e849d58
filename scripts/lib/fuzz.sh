# Shared by the scripts/fuzz-* scripts (sourced): the clang build with the fuzzers, and a run that
# ends on time whatever its workers do.
#
# fuzz_build TARGET...      configures build/fuzz (clang, ASan, UBSan) and builds the targets; runs that
#                           start together build one after another (a lock on the tree).
# fuzz_run NAME SECONDS DIR FUZZER ARGS...
#                           runs FUZZER for SECONDS in DIR (findings land there), log in DIR.log,
#                           then prints its executions and findings. Under `timeout`, which signals the
#                           fuzzer's whole process group (forked workers with it) when SECONDS plus a
#                           grace have passed, and kills it FUZZ_KILL_AFTER seconds later; what is left
#                           of the group after that is killed too: a worker stuck in the sanitizer's
#                           allocator cannot hold the run, nor outlive it. Non-zero when it found
#                           something or had to be killed.

fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fuzz_tree=${FUZZ_BUILD:-$fuzz_root/build/fuzz}
fuzz_san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

fuzz_build() {
  mkdir -p "$fuzz_tree"
  (
    flock 9
    cmake -S "$fuzz_root" -B "$fuzz_tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="$fuzz_san -fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="$fuzz_san" \
      -DCMAKE_EXE_LINKER_FLAGS="$fuzz_san" \
      -DRUNTIME_BUILD_FUZZ=ON -DRUNTIME_BUILD_BENCH=OFF -DRUNTIME_BUILD_EXAMPLES=OFF >/dev/null
    cmake --build "$fuzz_tree" --target "$@" -j "${JOBS:-4}" >/dev/null
  ) 9>"$fuzz_tree.lock"
}

fuzz_run() {
  local name=$1 seconds=$2 dir=$3
  shift 3
  local log=$dir.log grace=${FUZZ_GRACE:-60} status=0
  mkdir -p "$dir"
  (cd "$dir" && exec timeout -k "${FUZZ_KILL_AFTER:-10}" $((seconds + grace)) nice -n 10 "$@" \
    -max_total_time="$seconds" -timeout="${FUZZ_INPUT_TIMEOUT:-20}" -rss_limit_mb="${FUZZ_RSS_MB:-4096}" \
    -print_final_stats=1) >"$log" 2>&1 &
  local runner=$!
  wait "$runner" || status=$?
  # timeout leads a process group of its own, and stops once the fuzzer is gone: a worker that
  # ignored the signal would be left running. Whatever is left of the group goes now.
  kill -KILL -- "-$runner" 2>/dev/null || true
  # A forked run counts its workers' executions on its progress lines only (its final stats say 0).
  local runs progress
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  progress=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || true)
  if [[ -n $progress && ${progress:-0} -gt ${runs:-0} ]]; then
    runs=$progress
  fi
  local found
  found=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  local how="ended"
  if [[ $status -eq 124 || $status -eq 137 ]]; then
    how="killed after $((seconds + grace)) s"
  fi
  echo "$name: ${runs:-?} executions in $seconds s, $found findings, $how (log: $log, findings: $dir)"
  [[ $found -eq 0 && $how == ended ]]
}
