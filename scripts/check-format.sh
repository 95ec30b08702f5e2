#!/usr/bin/env bash
# Fails, naming each file, when a tracked C++ file differs from what .clang-format makes of it.
# The formatter's version is fixed (install-deps.sh installs it): another version formats otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-16}
bad=()
while IFS= read -r -d '' f; do
  "$formatter" --dry-run -Werror "$f" > /dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted (run %s -i on it): %s\n' "$formatter" "${bad[@]}"
  exit 1
fi
echo "format: every file as .clang-format makes it"
