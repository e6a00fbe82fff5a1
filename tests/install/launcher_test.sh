#!/bin/sh
# Installs into a temporary prefix whose path has blanks in it and runs the
# installed plovenka command from another directory with a temporary home.
# Usage: launcher_test.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
expected=$(cd "$(dirname "$0")" && pwd)  # help.txt and version.txt

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/pre fix"
unset DESTDIR
if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.out" 2>&1; then
  cat "$tmp/install.out"
  exit 1
fi
launcher="$prefix/bin/plovenka"
default_cfg="$prefix/share/plovenka/plovenka.cfg"
elsewhere="$tmp/elsewhere"
mkdir "$elsewhere"
no_terminal="plovenka: standard input and output must be a terminal"

failures=0
fail() {
  echo "FAIL ($case_name): $*"
  failures=$((failures + 1))
}

# Runs the launcher from $elsewhere without a terminal, with HOME=$home and
# XDG_DATA_HOME as the case sets it, and expects the one-line message and 1.
run_without_terminal() {
  (
    cd "$elsewhere" || exit 99
    export HOME="$home"
    if [ "$xdg" = "(unset)" ]; then unset XDG_DATA_HOME; else export XDG_DATA_HOME="$xdg"; fi
    exec "$launcher" </dev/null >"$tmp/stdout" 2>"$tmp/stderr"
  )
  status=$?
  [ "$status" = 1 ] || fail "exit status $status, expected 1"
  [ "$(cat "$tmp/stderr")" = "$no_terminal" ] || fail "standard error: $(cat "$tmp/stderr")"
  [ "$(wc -l <"$tmp/stderr")" = 1 ] || fail "standard error is not one line"
  [ -s "$tmp/stdout" ] && fail "standard output: $(cat "$tmp/stdout")"
}

# Each case: its name, how XDG_DATA_HOME is set, and the application folder
# that must come of it ($home stands for the case's own home directory).
while IFS='|' read -r case_name xdg folder; do
  home="$tmp/home of $case_name"
  mkdir "$home"
  xdg=$(printf '%s' "$xdg" | sed "s|\$home|$home|g; s|\$tmp|$tmp|g")
  folder=$(printf '%s' "$folder" | sed "s|\$home|$home|g; s|\$tmp|$tmp|g")

  run_without_terminal
  if [ ! -d "$folder" ]; then
    fail "no application folder $folder"
    continue
  fi
  [ "$(stat -c %a "$folder")" = 700 ] || fail "folder mode $(stat -c %a "$folder")"
  cmp -s "$default_cfg" "$folder/plovenka.cfg" || fail "plovenka.cfg is not the default one"
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the starting directory: $(ls -A "$elsewhere")"

  # The user's own configuration survives the next start.
  printf 'pathtmp=mine\r\nbackup=0\r\ndeltmp=1\r\n' >"$folder/plovenka.cfg"
  run_without_terminal
  [ "$(cat "$folder/plovenka.cfg")" = "$(printf 'pathtmp=mine\r\nbackup=0\r\ndeltmp=1\r')" ] ||
    fail "plovenka.cfg was overwritten"
done <<'EOF'
unset|(unset)|$home/.local/share/plovenka
empty||$home/.local/share/plovenka
relative|relative/data|$home/.local/share/plovenka
absolute with blanks|$tmp/my data|$tmp/my data/plovenka
EOF

# The options are answered without a terminal and without a home: nothing is
# made, and the program is not started. Each case: its name, the arguments,
# the exit status, the expected standard output and standard error (files in
# this directory, "-" for empty; "bad ARG" for the line naming ARG, then the
# usage).
while IFS='|' read -r case_name args want_status want_out want_err; do
  (
    cd "$elsewhere" || exit 99
    unset HOME XDG_DATA_HOME
    eval "set -- $args"
    exec "$launcher" "$@" </dev/null >"$tmp/stdout" 2>"$tmp/stderr"
  )
  status=$?
  [ "$status" = "$want_status" ] || fail "exit status $status, expected $want_status"
  for stream in out err; do
    eval "want=\$want_$stream"
    case $want in
      -) : >"$tmp/want" ;;
      bad\ *) { printf 'plovenka: neznámý argument „%s“\n' "${want#bad }"; cat "$expected/help.txt"; } >"$tmp/want" ;;
      *) cp "$expected/$want" "$tmp/want" ;;
    esac
    cmp -s "$tmp/want" "$tmp/std$stream" || {
      fail "standard $stream differs:"
      diff "$tmp/want" "$tmp/std$stream"
    }
  done
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the starting directory: $(ls -A "$elsewhere")"
done <<'EOF'
help|--help|0|help.txt|-
version|--version|0|version.txt|-
help wins over version|--version --help|0|help.txt|-
short option|-h|2|-|bad -h
unknown after help|--help --verbose|2|-|bad --verbose
a file name|'vzor.swi'|2|-|bad vzor.swi
an empty argument|''|2|-|bad 
EOF

# On a terminal the program runs in the application folder: through the
# splash screen (a key), the main menu (4, Enter: Konec) and the end screen
# (a key) to the normal end, which writes its banner to the run log there.
case_name="terminal"
home="$tmp/home on a terminal"
mkdir "$home"
folder="$home/.local/share/plovenka"
if command -v script >/dev/null 2>&1; then
  export PLOVENKA_LAUNCHER="$launcher"
  (
    cd "$elsewhere" || exit 99
    unset XDG_DATA_HOME
    printf 'x4\rx' | HOME="$home" TERM=xterm COLUMNS=80 LINES=25 \
      timeout 30 script -qec '"$PLOVENKA_LAUNCHER"' /dev/null >"$tmp/terminal.out" 2>&1
  )
  status=$?
  [ "$status" = 0 ] || fail "exit status $status, expected 0"
  grep -q '\* \* \* Konec aplikace \* \* \*' "$folder/plovenka.log" 2>/dev/null ||
    fail "no end banner in $folder/plovenka.log"
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the starting directory: $(ls -A "$elsewhere")"
else
  echo "script is not installed: the run on a terminal is left out"
fi

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "the installed plovenka command works"
