#!/bin/sh
# The manual page formats without a single warning from groff or man, and at
# no line length is a file name, a path, an option, a variable or the
# command's name hyphenated at a line end (in the page's own language's
# hyphenation: "cs" for the Czech page).
# Usage: man_page_test.sh PAGE [LANGUAGE]
set -u
page=$1
language=${2:-}
checked=no
if command -v groff >/dev/null 2>&1; then
  warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1) || { echo "$warnings"; exit 1; }
  [ -z "$warnings" ] || { echo "groff: $warnings"; exit 1; }
  # A line that ends in groff's hyphen (U+2010) broke a word: the word is its
  # last one joined with the first of the next line.
  broken=$(
    width=30
    while [ "$width" -le 130 ]; do
      groff -k -Tutf8 -P-cbou ${language:+-m"$language"} -man -rcR=1 -rLL="$width"n "$page" \
        2>/dev/null | LC_ALL=C awk -v width="$width" '
          pending != "" {
            split($0, first, " ")
            word = pending first[1]
            pending = ""
            if (word ~ /plovenka|\/|_/ || word ~ /^(-|\342\210\222)/) print "  at " width " columns: " word
          }
          /\342\200\220$/ { n = split($0, words, " "); pending = substr(words[n], 1, length(words[n]) - 3) }'
      width=$((width + 1))
    done
  )
  if [ -n "$broken" ]; then
    echo "file names, options, variables or the command hyphenated at a line end:"
    echo "$broken"
    exit 1
  fi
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
