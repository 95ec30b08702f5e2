#!/usr/bin/env bash
# Plays every scenario under node with the wasm runner and compares its trace and its output
# with the desktop build's, byte for byte, a scenario per core at a time.
# Usage: node-scenarios.sh NATIVE_CITYMISSION WASM_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."

# One scenario: prints "same" or what differs.
if [ "$1" = "--one" ]; then
  native=$2 wasm=$3 work=$4 scn=$5
  stem=$(basename "$scn" .scn)
  set +e
  "$native" run --script "$scn" --save :memory: --trace "$work/$stem.native" > "$work/$stem.native.out" 2>&1
  native_rc=$?
  node --no-experimental-fetch "$wasm" run --script "$scn" --save :memory: --content content \
    --trace "$work/$stem.wasm" > "$work/$stem.wasm.out" 2>&1
  wasm_rc=$?
  set -e
  if [ "$native_rc" = "$wasm_rc" ] && cmp -s "$work/$stem.native" "$work/$stem.wasm" &&
     cmp -s "$work/$stem.native.out" "$work/$stem.wasm.out"; then
    echo "same $stem"
  else
    echo "differs: $stem (exit $native_rc native, $wasm_rc wasm; $(cmp "$work/$stem.native" "$work/$stem.wasm" 2>&1 | head -n 1))"
  fi
  exit 0
fi

native=$(realpath "$1")
wasm=$(realpath "$2")/citymission.js
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ls tests/scenarios/*.scn content/demo.scn |
  xargs -P "$(nproc)" -n 1 bash "$0" --one "$native" "$wasm" "$work" > "$work/results"
grep '^differs' "$work/results" || true
passed=$(grep -c '^same' "$work/results" || true)
failed=$(grep -c '^differs' "$work/results" || true)
echo "wasm: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
