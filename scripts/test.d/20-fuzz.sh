#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for
# a few seconds from its seed corpus in fuzz/corpus/<target>/, as many at once
# as there are cores. A finding fails the stage; its input is printed.
# PLOVENKA_FUZZ_SECONDS sets the time of each target (default 6).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

seconds=${PLOVENKA_FUZZ_SECONDS:-6}
build=build-fuzz
run=$root/$build/run
targets=(entry number_forms file_fields config line_editor project_file escape_reader)

dict_for() {
  case $1 in
    entry | file_fields | project_file) echo fuzz/numbers.dict ;;
    config) echo fuzz/config.dict ;;
  esac
}

# The compiler is taken from CXX when the build directory is first made.
CXX=clang++-14 cmake -S . -B "$build" -DPLOVENKA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target plovenka_fuzz -j "$(nproc)" >/dev/null

rm -rf "$run"
mkdir -p "$run"
fuzz_one() {
  local t=$1 dict
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -artifact_prefix="$run/$t-")
  dict=$(dict_for "$t")
  [ -z "$dict" ] || args+=(-dict="$root/$dict")
  mkdir -p "$run/$t.corpus"
  # New inputs go to the first directory; the seeds stay as committed.
  local rc=0
  "$build/${t}_fuzz" "${args[@]}" "$run/$t.corpus" "$root/fuzz/corpus/$t" >"$run/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$run/$t.rc"
}

cores=$(nproc 2>/dev/null || echo 2)
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
  fuzz_one "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  rc=$(cat "$run/$t.rc")
  summary=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$run/$t.log" | tail -1 || true)
  if [ "$rc" = 0 ]; then
    echo "fuzz $t: ok ${summary:-}"
  else
    failed=1
    echo "fuzz $t: FAILED (exit $rc)"
    tail -n 40 "$run/$t.log"
    for input in "$run/$t"-*; do
      [ -e "$input" ] || continue
      echo "-- $input (reproduce: $build/${t}_fuzz $input)"
      od -A d -c "$input" | head -n 40
    done
  fi
done
exit "$failed"
