#!/usr/bin/env bash
# Runs the exactness driver natively and under node (the em++ build) and
# compares what they print, byte for byte; on a difference, shows where.
#   compare.sh NATIVE_DRIVER NODE DRIVER_JS [DRIVER ARGUMENTS]
set -euo pipefail
native=$1 node=$2 script=$3
shift 3
dir=$(dirname "$script")
"$native" "$@" >"$dir/native.txt"
# emscripten 3.1.6 reads its .wasm with fetch() where node has one
"$node" --no-experimental-fetch "$script" "$@" >"$dir/web.txt"
if cmp -s "$dir/native.txt" "$dir/web.txt"; then
  echo "native and web give the same $(wc -l <"$dir/native.txt") lines ($(wc -c <"$dir/native.txt") bytes)"
  exit 0
fi
echo "native and web differ ($dir/native.txt, $dir/web.txt):"
diff "$dir/native.txt" "$dir/web.txt" | head -n 20 | cut -c1-300
exit 1
