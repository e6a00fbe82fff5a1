#!/bin/sh
# The program loads no library it binds no symbol from: for every shared
# library it names (NEEDED), at least one of the program's undefined dynamic
# symbols (name and version) is defined by that library, as ldd finds it.
# Prints each library with the number of symbols bound from it in brackets.
# Usage: needed_libraries_test.sh PROGRAM
set -u
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Weak references (w) do not make the linker load a library, so only the
# program's strong ones count. "name@@version" is the default version.
nm -D --undefined-only "$program" | awk '$1 == "U" { print $2 }' | sort -u >"$tmp/undefined"
readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' >"$tmp/needed"
# ldd: "soname => path (address)", and the dynamic loader as "path (address)".
ldd "$program" | awk '$2 == "=>" { print $1, $3; next } $1 ~ /^\// { n = split($1, p, "/"); print p[n], $1 }' \
  >"$tmp/paths"
[ -s "$tmp/needed" ] || {
  echo "FAIL: $program names no shared library"
  exit 1
}

failures=0
while read -r soname; do
  path=$(awk -v name="$soname" '$1 == name { print $2; exit }' "$tmp/paths")
  if [ -z "$path" ] || [ ! -f "$path" ]; then
    echo "FAIL: ldd does not find $soname"
    failures=$((failures + 1))
    continue
  fi
  nm -D --defined-only "$path" | awk 'NF == 3 { sub(/@@/, "@", $3); print $3 }' | sort -u >"$tmp/defined"
  bound=$(comm -12 "$tmp/undefined" "$tmp/defined" | wc -l)
  if [ "$bound" -eq 0 ]; then
    echo "FAIL: the program loads $soname ($path) but binds no symbol from it"
    failures=$((failures + 1))
  else
    echo "$soname ($bound)"
  fi
done <"$tmp/needed"
[ "$failures" = 0 ]
