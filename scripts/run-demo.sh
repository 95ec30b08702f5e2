#!/usr/bin/env bash
# Installs what is missing, builds, and plays the demo: in a window where there is a display
# (the demo plays, then the game is yours until you close the window), else headless with a
# readable account.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target citymission
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/citymission play --script content/demo.scn --save "${CM_SAVE:-:memory:}"
else
  ./build/citymission run --script content/demo.scn --save "${CM_SAVE:-:memory:}"
fi
