#!/usr/bin/env bash
# Photographs the worked example's report as headless Chromium shows it into
# docs/images/report.png (or the file given), through the browser test, which
# writes the report with the whole program.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/images/report.png}")
mkdir -p "$(dirname "$out")"
cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
cmake --build build --target plovenka_browser_tests -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
rm -f "$out"
PLOVENKA_REPORT_SCREENSHOT=$out build/plovenka_browser_tests \
  --gtest_filter='*ReportInBrowser*/worked' --gtest_brief=1
[ -s "$out" ] || { echo "no screenshot was made (is chromium installed?)" >&2; exit 1; }
echo "$out"
