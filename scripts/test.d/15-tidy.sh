#!/usr/bin/env bash
# clang-tidy over the program and its tests with the checks of .clang-tidy,
# on the compile commands of the normal build (build/).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/compile_commands.json ] || { echo "15-tidy: build/ is not configured" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! run-clang-tidy -p build -quiet -j "$(nproc)" -extra-arg=-Wno-error -extra-arg=-Wno-sign-conversion "$PWD/(src|tests)/" >"$out" 2>&1; then
  grep -E "error:|warning:" -A3 "$out" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$out" >&2
  echo "15-tidy: clang-tidy found the above" >&2
  exit 1
fi
echo "clang-tidy finds nothing"
