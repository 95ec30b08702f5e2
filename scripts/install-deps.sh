#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libsimdjson-dev nlohmann-json3-dev
          libcli11-dev libbullet-dev googletest libgtest-dev libgmock-dev libbenchmark-dev sqlite3
          clang-16 libclang-rt-16-dev clang-format-16
          libsdl2-dev libepoxy-dev libimgui-dev libstb-dev libgl1-mesa-dri libegl-mesa0 libegl-dev
          libavcodec-dev libavformat-dev libswscale-dev libswresample-dev
          fonts-dejavu-core xvfb xauth python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
