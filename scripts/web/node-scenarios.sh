#!/usr/bin/env bash
# Plays every scenario under node with the wasm runner and compares its trace and its output
# with the desktop build's, byte for byte. Usage: node-scenarios.sh NATIVE_CITYMISSION WASM_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$1
wasm="$2/citymission.js"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
for scn in tests/scenarios/*.scn content/demo.scn; do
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
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "differs: $stem (exit $native_rc native, $wasm_rc wasm)"
    cmp "$work/$stem.native" "$work/$stem.wasm" || true
  fi
done
echo "wasm: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
