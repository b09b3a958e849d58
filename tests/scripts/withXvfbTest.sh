#!/usr/bin/env bash
# scripts/with-xvfb: the command's status and input pass through, a burst of short clients
# is never refused, a signal ends the command and the server, and a server that ends early
# stops the command instead of leaving it on a number another server may take.
set -uo pipefail
withXvfb=${1:?usage: withXvfbTest.sh WITH-XVFB}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

# An Xvfb first on PATH that notes its process id and becomes the real one.
real=$(command -v Xvfb) || { echo "FAIL no Xvfb"; exit 1; }
mkdir "$work/bin"
printf '#!/bin/sh\necho $$ > "%s/server.pid"\nexec "%s" "$@"\n' "$work" "$real" > "$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"
export PATH="$work/bin:$PATH"
serverGone() { ! kill -0 "$(cat "$work/server.pid")" 2>/dev/null; }

"$withXvfb" bash -c 'xdpyinfo >/dev/null && exit 3'
rc=$?
[[ $rc -eq 3 ]] && ok "status passes through" || fail "status passes through: $rc"
serverGone && ok "server ends with the command" || fail "server left running"
out=$(echo through | "$withXvfb" cat)
[[ "$out" == through ]] && ok "input passes through" || fail "input passes through: '$out'"

# Six clients at a time, each connecting and leaving at once: a server that resets when its
# last client leaves drops some of them.
"$withXvfb" bash -c '
  for j in 1 2 3 4 5 6; do
    ( n=0; for i in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 || n=$((n + 1)); done; echo $n > "'"$work"'/refused.$j" ) &
  done
  wait'
refused=$(cat "$work"/refused.* | paste -sd+ | bc)
[[ "$refused" == 0 ]] && ok "600 short clients all connect" || fail "$refused of 600 short clients refused"

start=$(date +%s)
out=$("$withXvfb" bash -c 'kill "$(cat "'"$work"'/server.pid")"; sleep 60; touch "'"$work"'/outlived"' 2>&1)
rc=$?
if [[ $rc -ne 0 && "$out" == *"virtual X server on :"*" ended"* && ! -e "$work/outlived" &&
      $(($(date +%s) - start)) -lt 50 ]]; then
  ok "a server that ends early stops the command"
else
  fail "a server that ends early stops the command: status $rc, output '$out'"
fi

rm -f "$work/server.pid"
"$withXvfb" bash -c 'touch "'"$work"'/started"; exec sleep 60' &
runner=$!
for _ in $(seq 1 300); do [[ -e "$work/started" ]] && break; sleep 0.1; done
kill -TERM "$runner"
start=$(date +%s)
wait "$runner"
rc=$?
if [[ -e "$work/started" && $rc -ne 0 && $(($(date +%s) - start)) -lt 30 ]] && serverGone; then
  ok "SIGTERM ends the command and the server"
else
  fail "SIGTERM ends the command and the server: status $rc"
fi

[[ $failures -eq 0 ]] || { echo "$failures failure(s)"; exit 1; }
