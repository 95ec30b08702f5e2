#!/usr/bin/env bash
# Builds the game for the browser into build-web/: index.html, game.js, game.wasm and game.data
# (the packed content), and the runner for node in build-web/node/. Installs what is missing from
# Debian first; the wasm libraries are built once from Debian's source packages (scripts/web/deps.sh).
# Serve it with: python3 -m http.server -d build-web
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
out=${CM_WEB_OUT:-build-web}
jobs=${CM_WEB_JOBS:-$(nproc)}

packages=(emscripten libfast-float-dev dpkg-dev tcl ninja-build cmake python3 fonts-dejavu-core
          nlohmann-json3-dev libcli11-dev libstb-dev)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten runs its optimiser's JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
CM_WEB_JOBS=$jobs bash scripts/web/deps.sh "$out"

emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCM_BENCH=OFF \
  -DCM_WEB_DEPS="$PWD/$out/deps/prefix" >/dev/null
cmake --build "$out/cmake" -j "$jobs" --target citymission_web citymission

cp web/index.html "$out/"
cp "$out/cmake/game.js" "$out/cmake/game.wasm" "$out/cmake/game.data" "$out/"
mkdir -p "$out/node"
cp "$out/cmake/citymission.js" "$out/cmake/citymission.wasm" "$out/node/"

bytes=0
for f in index.html game.js game.wasm game.data; do
  bytes=$((bytes + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "build-web: $(du -ch "$out"/index.html "$out"/game.* | tail -n 1 | cut -f1) on disk," \
     "$((bytes / 1024)) KiB gzipped for the first start; built in $((SECONDS - start)) s"
