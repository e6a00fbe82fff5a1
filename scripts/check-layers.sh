#!/usr/bin/env bash
# Checks that the includes of src/ run one way, from the top of the program
# down to the console layer:
#
#   6  main.cpp, start_failure.*          the entry point and its start-up messages
#   5  app/shell.*, app/results_screen.*   the shell and the screens that run procedures
#   4  files/                             project files and the report
#   3  input/, calc/                      the input steps, the calculation
#   2  app/                               what every procedure works on: the context,
#                                         run log, texts, menus, fixed screens, handler
#   1  input/projekt.h, input/measurements.h   the record and its measurement table
#   0  console/                           the console, files, failures
#
# A file may include files of lower layers, and files of its own directory in
# its own layer. Anything else is an include that runs up (or across), and fails.
set -euo pipefail
cd "$(dirname "$0")/../src"

layer() {
  case $1 in
    main.cpp | start_failure.*) echo 6 ;;
    app/shell.* | app/results_screen.*) echo 5 ;;
    files/*) echo 4 ;;
    input/projekt.h | input/measurements.h) echo 1 ;;
    input/* | calc/*) echo 3 ;;
    app/*) echo 2 ;;
    console/*) echo 0 ;;
    *) echo "check-layers: no layer for $1" >&2; exit 2 ;;
  esac
}

# The directory of a file; "." for the files beside main.cpp.
directory() {
  case $1 in
    */*) echo "${1%%/*}" ;;
    *) echo . ;;
  esac
}

bad=0
while IFS= read -r file; do
  from=$(layer "$file")
  while IFS= read -r target; do
    to=$(layer "$target")
    if ((to > from)) || { ((to == from)) && [ "$(directory "$target")" != "$(directory "$file")" ]; }; then
      echo "$file (layer $from) includes $target (layer $to)"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if ((bad)); then
  echo "check-layers: includes must run down the layers (see scripts/check-layers.sh)" >&2
  exit 1
fi
echo "includes run one way"
