#!/usr/bin/env bash
# The web build's tests: builds build-web/ (scripts/build-web.sh), then runs the browser tests in
# Debian's headless Chromium and the scenarios under node against the desktop build's traces.
# Usage: test.sh NATIVE_CITYMISSION
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$(realpath "$1")
out=${CM_WEB_OUT:-build-web}

if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends chromium
fi

bash scripts/build-web.sh
# puppeteer-core drives the installed Chromium; it downloads no browser of its own.
if [ ! -d web/tests/node_modules/puppeteer-core ]; then
  (cd web/tests && npm install --no-audit --no-fund --no-package-lock --loglevel=error)
fi
CM_WEB_OUT="$PWD/$out" node --test web/tests/
bash scripts/web/node-scenarios.sh "$native" "$out/node"
