#!/usr/bin/env bash
# The browser build's tests and figures, on the site in build-web/site:
#   tests/web/run.sh install    npm ci of the pinned test tools (when changed)
#   tests/web/run.sh e2e        the end-to-end cases marked web
#   tests/web/run.sh browser    the cases only the browser has
#   tests/web/run.sh drawing    what the page shows against what the program drew
#   tests/web/run.sh words      what the page says and offers around the console
#   tests/web/run.sh share      a project shared as a link
#   tests/web/run.sh zoom       the console at any display scaling and on a phone
#   tests/web/run.sh a11y       the page as a screen reader and a keyboard meet it
#   tests/web/run.sh speed      the site's compressed files and its service worker
#   tests/web/run.sh bench      the figures of the page (docs/PERFORMANCE.md)
#   tests/web/run.sh idle       the CPU of the page at a key wait (docs/PERFORMANCE.md)
#   tests/web/run.sh picture    the README's pictures, docs/images/web*.png
#   tests/web/run.sh lint       ESLint over web/ and tests/web/ (eslint.config.cjs)
# PLOVENKA_SITE and PLOVENKA_WEB_TESTS name the site and the built readers
# (default build-web/site and build-web/web-tests); PLOVENKA_CHROMIUM names
# the browser where it is not chromium on PATH.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tools=${PLOVENKA_WEB_TESTS:-$root/build-web/web-tests}
export PLOVENKA_SITE=${PLOVENKA_SITE:-$root/build-web/site}
export PLOVENKA_WEB_TESTS=$tools

install() {
  mkdir -p "$tools"
  if ! cmp -s "$here/package-lock.json" "$tools/package-lock.json" || [ ! -d "$tools/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$tools/"
    (cd "$tools" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
}

command=${1:-}
case $command in
  install) install ;;
  e2e | browser | drawing | words | share | zoom | a11y | speed)
    install
    export NODE_PATH=$tools/node_modules
    exec node --test-reporter=tap "$here/$command.test.js"
    ;;
  bench | picture | idle)
    install
    export NODE_PATH=$tools/node_modules
    exec node "$here/$command.js" "${@:2}"
    ;;
  lint)
    install
    export NODE_PATH=$tools/node_modules
    cd "$root"
    exec node "$tools/node_modules/eslint/bin/eslint.js" --no-config-lookup --config tests/web/eslint.config.cjs \
      --max-warnings 0 web tests/web
    ;;
  *)
    echo "usage: $0 install|e2e|browser|drawing|words|share|zoom|a11y|speed|bench|idle|picture|lint" >&2
    exit 2
    ;;
esac
