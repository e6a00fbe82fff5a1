#!/usr/bin/env bash
# The browser build: the site built in build-web/site and its tests run in
# headless Chromium (./setup.sh web: the end-to-end cases marked web against
# the same golden screens, and the cases only the browser has; CTest label
# web, tests/web/run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

./setup.sh web
