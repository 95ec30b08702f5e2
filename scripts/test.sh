#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice under a virtual display: optimised
# (Release, warnings as errors), then under ASan+UBSan; between them the web build's tests in
# headless Chromium and under node; then runs each fuzz harness briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The code's style: every C++ file as .clang-format makes it, with the installed formatter.
bash scripts/check-format.sh
jobs=$(nproc)
# The window tests draw under a virtual X display (without one they fall back to EGL offscreen).
display=(xvfb-run -a -s "-screen 0 1280x720x24")

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCM_WERROR=ON
cmake --build build-release -j "$jobs"
"${display[@]}" ctest --test-dir build-release --output-on-failure -j "$jobs"

# The web build: the page in headless Chromium, and every scenario under node with the same
# trace as the desktop build's (scripts/web/test.sh builds build-web/ first).
bash scripts/web/test.sh build-release/citymission

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCM_SANITIZE=ON -DCM_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  "${display[@]}" ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The fuzz harnesses: the libraries once more under clang's libFuzzer, each harness run for a
# fixed number of inputs from its seed corpus (a fresh copy, so the seeds stay as committed),
# with a fixed seed so a run is repeatable.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DCM_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target fuzz
for harness in build-fuzz/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  stem=$(basename "$harness")
  stem=${stem#fuzz_}
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$stem/." "$work"
  if ! "$harness" -seed=1 -runs=5000 -max_len=65536 "$work" > "$work.log" 2>&1; then
    cat "$work.log"
    exit 1
  fi
  echo "$stem: $(tail -n 1 "$work.log")"
  rm -rf "$work" "$work.log"
done
