#!/usr/bin/env bash
# Installs what is missing, builds, and then either starts the program in a
# ready working directory (`./setup.sh run`), runs every test (`./setup.sh test`),
# or cross-builds the Windows program, runs its tests under Wine and makes its
# zip (`./setup.sh windows`), or builds the web page in build-web/site and runs
# its tests (`./setup.sh web`; `./setup.sh web serve` then serves it on
# http://127.0.0.1:8080).
set -euo pipefail
cd "$(dirname "$0")"

command=${1:-run}
if [ "$command" = web ] && [ "${2:-}" = serve ]; then
  [ -f build-web/site/index.html ] || {
    echo "No site yet: build it first with $0 web" >&2
    exit 1
  }
  exec python3 tools/serve_site.py build-web/site 8080
fi
# Debian packages: one list per concern in deps/*.packages. Running needs the
# build list alone; the Windows build adds its cross compiler, Wine and what
# its end-to-end run needs; the tests need every list.
case $command in
  run) lists=(deps/build.packages) ;;
  windows) lists=(deps/build.packages deps/tests.packages deps/e2e.packages deps/windows.packages) ;;
  test) lists=(deps/*.packages) ;;
  web) lists=(deps/build.packages deps/web.packages) ;;
  *)
    echo "usage: $0 [run|test|windows|web [serve]]" >&2
    exit 2
    ;;
esac
mapfile -t packages < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them first with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case $command in
  run)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    mkdir -p build/run
    [ -f build/run/plovenka.cfg ] || cp data/plovenka.cfg build/run/plovenka.cfg
    cd build/run
    exec ../plovenka
    ;;
  test)
    # Style first: the formatting. (Includes that run up the layers fail the build.)
    scripts/check-format.sh
    # The presets of CMakePresets.json: warnings are errors in both.
    for preset in dev sanitize; do
      cmake --preset "$preset" >/dev/null
      cmake --build --preset "$preset" -j "$jobs"
      ctest --preset "$preset" -j "$jobs"
    done
    # Further test stages (fuzzing, ...), one script each, run in name order.
    for stage in scripts/test.d/*.sh; do
      [ -e "$stage" ] || continue
      echo "== $stage"
      bash "$stage"
    done
    ;;
  windows)
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "$jobs"
    # Wine in a prefix of its own, its server kept running for the whole run:
    # started per test it costs seconds each, and its services keep ctest's
    # pipes open. No Mono or Gecko is wanted for console programs.
    export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    # One left running by an earlier run that was cut short goes first.
    wineserver -k 2>/dev/null && wineserver -w || true
    wineserver -p
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wine wineboot -i >/dev/null 2>&1
    ctest --preset windows -j "$jobs"
    # The end-to-end cases marked `windows`, by the Linux harness on a
    # pseudo-terminal, against the Windows program under Wine's console. A
    # server that ran the tests above no longer gives a program started on a
    # terminal its keys, so it starts afresh.
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j "$jobs" --target plovenka_e2e
    wineserver -k && wineserver -w
    wineserver -p
    PLOVENKA_E2E_WINDOWS="$PWD/build-windows/plovenka.exe" build/plovenka_e2e --gtest_brief=1
    (cd build-windows && cpack -G ZIP >/dev/null)
    echo "build-windows/plovenka-$(sed -n 's/^project(plovenka VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-win64.zip"
    ;;
  web)
    # Emscripten's tools run on Debian's node with its node-acorn.
    export NODE_PATH=/usr/share/nodejs
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$jobs"
    ctest --preset web -j "$jobs" -L web
    echo "The site: build-web/site (serve it with $0 web serve)"
    ;;
esac
