#!/bin/sh
# The manual page formats without a single warning from groff or man.
# Usage: man_page_test.sh PAGE
set -u
page=$1
checked=no
if command -v groff >/dev/null 2>&1; then
  warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1) || { echo "$warnings"; exit 1; }
  [ -z "$warnings" ] || { echo "groff: $warnings"; exit 1; }
  checked=yes
fi
if command -v man >/dev/null 2>&1; then
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || {
    echo "$warnings"
    exit 1
  }
  [ -z "$warnings" ] || { echo "man: $warnings"; exit 1; }
  checked=yes
fi
if [ "$checked" = no ]; then
  echo "neither groff nor man is installed: the manual page is not checked"
  exit 77
fi
echo "the manual page formats cleanly"
