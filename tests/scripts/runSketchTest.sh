#!/usr/bin/env bash
# Tests scripts/run-sketch with a probe sketch: the arguments after the executable reach the sketch,
# the picture waits for the first frame (the probe holds it back for 4 s after its window is up, past
# any fixed wait of a few seconds) and goes to --out, and two runs at once keep their own pictures.
set -euo pipefail
run_sketch=${1:?usage: runSketchTest.sh RUN-SKETCH PROBE}
probe=${2:?usage: runSketchTest.sh RUN-SKETCH PROBE}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

centre() { convert "$1" -format '%[fx:int(255*p{w/2,h/2}.r)] %[fx:int(255*p{w/2,h/2}.g)] %[fx:int(255*p{w/2,h/2}.b)]' info:; }

"$run_sketch" --out "$tmp/late.png" "$probe" --delay 4 --colour 200 30 60 >"$tmp/late.log" 2>&1 &
first=$!
"$run_sketch" --out "$tmp/quick.png" "$probe" --colour 20 180 90 >"$tmp/quick.log" 2>&1 &
second=$!
wait "$first" || fail "the delayed run ended with status $? ($(cat "$tmp/late.log"))"
wait "$second" || fail "the quick run ended with status $? ($(cat "$tmp/quick.log"))"

grep -qx 'args: --delay 4 --colour 200 30 60' "$tmp/late.log" || fail "the arguments did not arrive: $(cat "$tmp/late.log")"
grep -qx 'args: --colour 20 180 90' "$tmp/quick.log" || fail "the arguments did not arrive: $(cat "$tmp/quick.log")"
[[ -s $tmp/late.png && -s $tmp/quick.png ]] || fail "--out did not get the pictures: $(ls "$tmp")"
[[ $(centre "$tmp/late.png") == "200 30 60" ]] || fail "the delayed picture shows $(centre "$tmp/late.png"), not its first frame"
[[ $(centre "$tmp/quick.png") == "20 180 90" ]] || fail "the quick picture shows $(centre "$tmp/quick.png")"

# No executable: the usage, and a non-zero status.
if "$run_sketch" --out "$tmp/none.png" >/dev/null 2>&1; then fail "run-sketch without a sketch succeeded"; fi
echo "runSketchTest: passed"
