#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what is in it; as root it
# also installs the package, runs the installed plovenka command from another
# directory without a terminal, finds the manual page and removes the package.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build
tmp=$(mktemp -d)
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg -r plovenka >/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "30-package: $*" >&2
  exit 1
}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 >/dev/null
(cd "$build" && cpack -G DEB -B "$tmp/package") >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"
  fail "cpack failed"
}
deb=$(echo "$tmp"/package/plovenka_*.deb)
[ -f "$deb" ] || fail "no .deb made"
echo "built $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/plovenka ./usr/libexec/plovenka/plovenka \
  ./usr/share/plovenka/plovenka.cfg ./usr/share/man/man1/plovenka.1.gz; do
  grep -qxF "$file" <<<"$contents" || fail "$file is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libncursesw6* && $depends == *libc6* ]] || fail "Depends: $depends"

if [ "$(id -u)" != 0 ]; then
  echo "not root: the package is not installed and run"
  exit 0
fi
if dpkg -s plovenka >/dev/null 2>&1; then
  echo "a plovenka package is installed already: it is left alone, and this one is not installed"
  exit 0
fi

dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log"
  fail "dpkg -i failed"
}
installed=yes

mkdir "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
status=0
HOME="$tmp/home" PATH=/usr/bin:/bin XDG_DATA_HOME='' plovenka </dev/null >"$tmp/stdout" 2>"$tmp/stderr" ||
  status=$?
cd - >/dev/null
[ "$status" = 1 ] || fail "plovenka without a terminal: exit status $status, expected 1"
[ "$(cat "$tmp/stderr")" = "plovenka: standard input and output must be a terminal" ] ||
  fail "plovenka without a terminal said: $(cat "$tmp/stderr")"
[ ! -s "$tmp/stdout" ] || fail "plovenka without a terminal wrote to standard output"
cmp -s /usr/share/plovenka/plovenka.cfg "$tmp/home/.local/share/plovenka/plovenka.cfg" ||
  fail "the application folder did not get the default plovenka.cfg"

if command -v man >/dev/null 2>&1; then
  page=$(man -w plovenka) || fail "man -w plovenka finds no manual page"
  [ "$page" = /usr/share/man/man1/plovenka.1.gz ] || fail "man -w plovenka: $page"
else
  [ -f /usr/share/man/man1/plovenka.1.gz ] || fail "no manual page installed"
fi

dpkg -r plovenka >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log"
  fail "dpkg -r failed"
}
installed=no
[ ! -e /usr/bin/plovenka ] || fail "/usr/bin/plovenka is still there after dpkg -r"
echo "the package installs, runs and is removed"
