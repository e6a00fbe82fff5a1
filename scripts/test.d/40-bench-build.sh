#!/usr/bin/env bash
# Checks that the benchmarks in bench/ still build; they are not run here
# (bench/run.sh runs them). The build directory is left configured as found.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DBUILD_TESTING=OFF >/dev/null
restore() { cmake -S . -B "$build" -DPLOVENKA_BENCH=OFF >/dev/null; }
trap restore EXIT
cmake -S . -B "$build" -DPLOVENKA_BENCH=ON >/dev/null
cmake --build "$build" -j 2 --target plovenka_benchmarks plovenka_pty_bench plovenka_floor >/dev/null
echo "benchmarks build"
