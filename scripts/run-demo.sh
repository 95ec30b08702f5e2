#!/usr/bin/env bash
# Installs what is missing, builds, and plays the demo playthrough with a readable account.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target citymission
./build/citymission run --script content/demo.scn --save "${CM_SAVE:-:memory:}"
