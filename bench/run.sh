#!/usr/bin/env bash
# Builds the program as ./setup.sh does (RelWithDebInfo) together with the
# benchmarks in build-bench/, then runs them all and prints their tables:
# first in-process (Google Benchmark), then as a user's terminal sees it
# (plovenka_pty_bench against the bare curses program, dialog and whiptail).
#
# usage: bench/run.sh [START_ROUNDS [LINE_ROUNDS]]   (defaults 200 and 30)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-200}
line_rounds=${2:-30}
dir=build-bench

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPLOVENKA_BENCH=ON >/dev/null
cmake --build "$dir" -j 2 >/dev/null

for tool in dialog whiptail; do
  command -v "$tool" >/dev/null || echo "note: $tool is not installed (deps/bench.packages); its row is left out" >&2
done

echo "== In-process: Google Benchmark, medians of 5 repetitions"
"$dir/plovenka_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=console --benchmark_color=false 2>/dev/null |
  awk '
    /_median/ {
      name = $1; sub(/_median$/, "", name)
      line = sprintf("%-22s %10s %-3s", name, $2, $3)
      for (i = 7; i <= NF; i++) line = line " " $i
      print line
      ns[name] = $2 * ($3 == "ms" ? 1e6 : ($3 == "us" ? 1e3 : 1))
    }
    END {
      if (ns["BM_snprintf_7g"] && ns["BM_numberText"])
        printf "number text form: %.2fx the speed of snprintf(\"%%.7g\")\n", ns["BM_snprintf_7g"] / ns["BM_numberText"]
      if (ns["BM_strtof"] && ns["BM_readNumberEntry"])
        printf "number input: %.2fx the speed of strtof\n", ns["BM_strtof"] / ns["BM_readNumberEntry"]
    }'

echo
echo "== As the terminal sees it"
"$dir/plovenka_pty_bench" --rounds "$rounds" --line-rounds "$line_rounds" "$dir/plovenka" "$dir/plovenka_floor"
