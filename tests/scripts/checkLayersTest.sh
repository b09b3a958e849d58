#!/usr/bin/env bash
# scripts/check-layers on small trees: a clean one passes, and each kind of fault fails
# with a line that names it.
set -uo pipefail
check=${1:?usage: checkLayersTest.sh CHECK-LAYERS}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A fresh two-layer tree: low/ofLow.h, high/ofHigh.h including it.
tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t/libs/runtime/low" "$work/t/libs/runtime/high"
  echo 'set(RUNTIME_LAYERS low high)' > "$work/t/libs/runtime/CMakeLists.txt"
  printf '#pragma once\n' > "$work/t/libs/runtime/low/ofLow.h"
  printf '#pragma once\n#include "ofLow.h"\n' > "$work/t/libs/runtime/high/ofHigh.h"
  printf '#include "ofHigh.h"\n#include <vector>\n' > "$work/t/libs/runtime/high/ofHigh.cpp"
}

# expect NAME STATUS TEXT: the check's exit status and a line of its output.
expect() {
  local name=$1 status=$2 text=$3 out rc
  out=$("$check" "$work/t" 2>&1)
  rc=$?
  if [[ $rc -ne $status ]] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: status $rc, output:"; echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

tree
expect "clean tree passes" 0 "keep the order low -> high"

tree
printf '#pragma once\n#include "ofHigh.h"\n' > "$work/t/libs/runtime/low/ofLow.h"
expect "upward include fails" 1 "low/ includes high/ofHigh.h, a higher layer"

tree
printf '#pragma once\n#include "ofOther.h"\n' > "$work/t/libs/runtime/low/ofLow.h"
printf '#pragma once\n#include "ofLow.h"\n' > "$work/t/libs/runtime/low/ofOther.h"
expect "header cycle fails" 1 "include cycle between ofLow.h, ofOther.h"

# No header includes another, but each .cpp includes the other's header.
tree
printf '#pragma once\n' > "$work/t/libs/runtime/low/ofOther.h"
printf '#include "ofLow.h"\n#include "ofOther.h"\n' > "$work/t/libs/runtime/low/ofLow.cpp"
printf '#include "ofOther.h"\n#include "ofLow.h"\n' > "$work/t/libs/runtime/low/ofOther.cpp"
expect "file cycle through sources fails" 1 "file cycle between ofLow, ofOther"

# A source including its own header and a lower file's makes no cycle.
tree
printf '#include "ofLow.h"\n' > "$work/t/libs/runtime/low/ofLow.cpp"
printf '#include "ofHigh.h"\n#include "ofLow.h"\n' > "$work/t/libs/runtime/high/ofHigh.cpp"
expect "own header and a lower one pass" 0 "keep the order low -> high"

# A header cycle is reported once, not again as a file cycle.
tree
printf '#pragma once\n#include "ofOther.h"\n' > "$work/t/libs/runtime/low/ofLow.h"
printf '#pragma once\n#include "ofLow.h"\n' > "$work/t/libs/runtime/low/ofOther.h"
out=$("$check" "$work/t" 2>&1)
if grep -q "file cycle" <<<"$out"; then
  echo "FAIL header cycle reported twice:"; echo "$out"; failures=$((failures + 1))
else
  echo "ok   header cycle reported once"
fi

tree
printf '#include "ofMissing.h"\n' >> "$work/t/libs/runtime/high/ofHigh.cpp"
expect "unknown header fails" 1 "includes \"ofMissing.h\", which is no runtime header"

tree
mkdir -p "$work/t/libs/runtime/extra"
printf '#pragma once\n' > "$work/t/libs/runtime/extra/ofExtra.h"
expect "folder outside the layers fails" 1 "lies outside the layers"

exit $((failures > 0))
