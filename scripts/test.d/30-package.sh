#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what is in it: the files,
# lintian (no error and no warning; every override with its reason), the
# program's references to the C library (no private symbol) and the Depends
# bounds that follow from them, the libraries it loads (each one a library it
# binds a symbol from), and the desktop entry. As root it also installs
# the package, runs the installed plovenka command from another directory
# (--help, --version, and without a terminal), finds both manual pages and
# removes the package.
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
  ./usr/share/plovenka/plovenka.cfg ./usr/share/man/man1/plovenka.1.gz \
  ./usr/share/man/cs/man1/plovenka.1.gz ./usr/share/applications/plovenka.desktop \
  ./usr/share/icons/hicolor/scalable/apps/plovenka.svg ./usr/share/doc/plovenka/copyright \
  ./usr/share/doc/plovenka/changelog.Debian.gz ./usr/share/doc/plovenka/README.md; do
  grep -qxF "$file" <<<"$contents" || fail "$file is not in the package"
done
dpkg-deb -x "$deb" "$tmp/root"

# lintian: a warning fails as an error does. An override says why on the
# comment lines above it.
if ! lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1; then
  grep -v '^running with root privileges' "$tmp/lintian.log" >&2 || true
  fail "lintian found errors or warnings"
fi
awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
     !reason { print "override without a reason: " $0; bad = 1 } END { exit bad }' \
  packaging/lintian-overrides >&2 || fail "packaging/lintian-overrides"
echo "lintian: no errors, no warnings"

# The C library: public symbols only, so that its updates do not break the
# program, and a Depends on the oldest libc6 that has every symbol version
# the program references, with no upper bound.
program=$tmp/root/usr/libexec/plovenka/plovenka
symbols=$(objdump -T "$program")
if grep -q GLIBC_PRIVATE <<<"$symbols"; then
  grep GLIBC_PRIVATE <<<"$symbols" >&2
  fail "the program references private symbols of the C library"
fi
needed=$(grep -o 'GLIBC_[0-9][0-9.]*' <<<"$symbols" | sed 's/GLIBC_//' | sort -uV | tail -n 1)
[ -n "$needed" ] || fail "objdump -T shows no GLIBC symbol version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libncursesw6* ]] || fail "Depends has no libncursesw6: $depends"
libc=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep '^libc6 ' || true)
[ "$(wc -l <<<"$libc")" = 1 ] && [ -n "$libc" ] ||
  fail "Depends should name libc6 once, with a lower bound alone: $depends"
[ "$libc" = "libc6 (>= $needed)" ] ||
  fail "Depends has \"$libc\"; the program needs libc6 (>= $needed)"
built_on=$(dpkg-query -W -f='${Version}' libc6 2>/dev/null || echo unknown)
echo "Depends: $depends (the program needs glibc $needed; built with libc6 $built_on)"

# Every library the program loads is one it binds a symbol from.
sh tests/install/needed_libraries_test.sh "$program" >"$tmp/needed.log" || {
  cat "$tmp/needed.log" >&2
  fail "the program loads a library it does not use"
}
echo "loaded libraries (symbols bound from each): $(paste -sd ' ' "$tmp/needed.log")"

# The menu entry.
# Valid, and without a hint either (two main categories, for one, list the
# program twice in some menus).
validation=$(desktop-file-validate "$tmp/root/usr/share/applications/plovenka.desktop" 2>&1) ||
  fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
echo "plovenka.desktop is valid"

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
for option in help version; do
  status=0
  env -u HOME PATH=/usr/bin:/bin LC_ALL=C.UTF-8 plovenka --$option </dev/null \
    >"$tmp/stdout" 2>"$tmp/stderr" ||
    status=$?
  [ "$status" = 0 ] || fail "plovenka --$option: exit status $status"
  [ ! -s "$tmp/stderr" ] || fail "plovenka --$option wrote to standard error: $(cat "$tmp/stderr")"
  diff -u "$OLDPWD/tests/install/$option.txt" "$tmp/stdout" >&2 ||
    fail "plovenka --$option printed other text"
done
status=0
HOME="$tmp/home" PATH=/usr/bin:/bin XDG_DATA_HOME='' LC_ALL=C.UTF-8 plovenka </dev/null >"$tmp/stdout" 2>"$tmp/stderr" ||
  status=$?
cd - >/dev/null
[ "$status" = 1 ] || fail "plovenka without a terminal: exit status $status, expected 1"
[ "$(cat "$tmp/stderr")" = "plovenka: standardní vstup a výstup musí být terminál" ] ||
  fail "plovenka without a terminal said: $(cat "$tmp/stderr")"
[ ! -s "$tmp/stdout" ] || fail "plovenka without a terminal wrote to standard output"
cmp -s /usr/share/plovenka/plovenka.cfg "$tmp/home/.local/share/plovenka/plovenka.cfg" ||
  fail "the application folder did not get the default plovenka.cfg"

if command -v man >/dev/null 2>&1; then
  page=$(man -w plovenka) || fail "man -w plovenka finds no manual page"
  [ "$page" = /usr/share/man/man1/plovenka.1.gz ] || fail "man -w plovenka: $page"
  page=$(man -L cs -w plovenka) || fail "man -L cs -w plovenka finds no manual page"
  [ "$page" = /usr/share/man/cs/man1/plovenka.1.gz ] || fail "man -L cs -w plovenka: $page"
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
