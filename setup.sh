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

# Starts a Wine program (or a program that starts them) without address space
# randomisation, as the windows preset's tests start theirs: Debian's Wine has
# no preloader, and a randomised heap of its loader now and then lies over the
# address Wine needs at 0x7ffe0000, which ends the program at once with status 1
# (see docs/DEVELOPING.md).
fixed_layout() {
  setarch -R "$@"
}

# Ends the Wine server of $WINEPREFIX, if one runs, and every process of it.
wine_stop() {
  if wineserver -k 2>/dev/null; then wineserver -w; fi
}

# Makes the Wine prefix whole, once, before any test runs. `wineboot --init`
# alone returns while what it started still works: on a new prefix the loader
# of wineboot boots it first and wineboot then boots it again (two service
# managers), the desktop, the device drivers; the registry is then only in the
# server's memory. So
# it runs under a server of its own, and `wineserver --wait` waits for that
# server to end, which it does only once all of it has ended and the registry
# is on disk. Later boots, one in each new session, must not run wine.inf
# again, so the update is switched off; the prefix is made anew when Wine
# changes, or when its making was cut short (no stamp).
wine_prefix() {
  local stamp="$WINEPREFIX/.plovenka-wine" log="$PWD/build-windows/wine-prefix.log" version
  version=$(wine --version 2>/dev/null)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && return
  wine_stop
  rm -rf "$WINEPREFIX"
  if ! fixed_layout wine wineboot --init >"$log" 2>&1 || ! wineserver --wait ||
    [ ! -s "$WINEPREFIX/system.reg" ] || [ ! -s "$WINEPREFIX/user.reg" ]; then
    cat "$log" >&2
    echo "Wine could not make its prefix $WINEPREFIX" >&2
    exit 1
  fi
  echo disable >"$WINEPREFIX/.update-timestamp"
  echo "$version" >"$stamp"
}

# A Wine server kept running for a run of tests (started per test it costs
# seconds each), its session booted here, before the first test. The first
# program of a new server otherwise boots it itself (wineboot, the services,
# the drivers) while the tests start beside it, and the services it starts
# keep its standard error for as long as they run: a test's pipe, which ctest
# then waits on, or a terminal of the end-to-end cases. Here that is a log.
wine_session() {
  local log="$PWD/build-windows/wine-session.log"
  wine_stop
  wineserver -p
  if [[ $(fixed_layout wine cmd /c echo ready </dev/null 2>"$log") != ready* ]]; then
    cat "$log" >&2
    echo "Wine starts no program in $WINEPREFIX" >&2
    exit 1
  fi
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
    # Wine in a prefix of its own, build-windows/wine. No Mono, Gecko or menu
    # entries (those would be written into $HOME) are wanted for console programs.
    export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wine_prefix
    wine_session
    # Wine's own errors are shown with a failing test's output: a program that
    # Wine ends before it runs says nothing of its own.
    WINEDEBUG=-all,err+all ctest --preset windows -j "$jobs"
    # The end-to-end cases marked `windows`, by the Linux harness on a
    # pseudo-terminal, against the Windows program under Wine's console. A
    # server that ran the tests above no longer gives a program started on a
    # terminal its keys, so they run in a session of their own.
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j "$jobs" --target plovenka_e2e
    wine_session
    PLOVENKA_E2E_WINDOWS="$PWD/build-windows/plovenka.exe" fixed_layout build/plovenka_e2e --gtest_brief=1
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
