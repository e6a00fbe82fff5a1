#!/usr/bin/env bash
# The browser build: the site built in build-web/site and its tests run in
# headless Chromium (./setup.sh web: the end-to-end cases marked web against
# the same golden screens, the cases only the browser has, and ESLint over
# the page's JavaScript; CTest label web, tests/web/run.sh); then clang-tidy
# over the C++ only the browser build has, on its compile commands.
set -euo pipefail
cd "$(dirname "$0")/../.."

./setup.sh web

# Emscripten's clang is Debian's: clang-tidy is given the target, sysroot and
# defines em++ adds. Only the web files' own headers are checked here; the
# others are the native stage's (15-tidy.sh).
sysroot=$(em-config CACHE)/sysroot
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! run-clang-tidy -p build-web -quiet -j 4 -header-filter='.*/src/platform/web/.*' \
  -extra-arg-before=--target=wasm32-unknown-emscripten -extra-arg-before=--sysroot="$sysroot" \
  -extra-arg=-Xclang -extra-arg=-iwithsysroot/include/compat -extra-arg=-DEMSCRIPTEN \
  -extra-arg=-D_LIBCPP_ABI_VERSION=2 -extra-arg=-Wno-error \
  "$PWD/(src/platform/web|tools|tests/web)/" >"$out" 2>&1; then
  grep -E "error:|warning:" -A3 "$out" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$out" >&2
  echo "60-web: clang-tidy found the above in the browser build's C++" >&2
  exit 1
fi
echo "clang-tidy finds nothing in the browser build's C++"
