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
no_terminal="plovenka: standardní vstup a výstup musí být terminál"
# The texts are compared in UTF-8; the 8-bit locale has its own cases below.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

failures=0
fail() {
  echo "FAIL ($case_name): $*"
  failures=$((failures + 1))
}
# The line that refuses an argument: refusal WHAT ARGUMENT
refusal() {
  printf 'plovenka: %s „%s“; nápověda: plovenka --help\n' "$1" "$2"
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

# Without any standard input the program still says what it needs.
case_name="closed standard input"
home="$tmp/home without input"
mkdir "$home"
(
  cd "$elsewhere" || exit 99
  export HOME="$home"
  unset XDG_DATA_HOME
  exec "$launcher" <&- >"$tmp/stdout" 2>"$tmp/stderr"
)
status=$?
[ "$status" = 1 ] || fail "exit status $status, expected 1"
[ "$(cat "$tmp/stderr")" = "$no_terminal" ] || fail "standard error: $(cat "$tmp/stderr")"

# The options are answered without a terminal and without a home: nothing is
# made, and the program is not started. Each case: its name, the arguments,
# the exit status, the expected standard output and standard error (files in
# this directory, "-" for empty; "option ARG" and "argument ARG" for the one
# line that refuses ARG).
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
      option\ *) refusal 'neznámý přepínač' "${want#option }" >"$tmp/want" ;;
      argument\ *) refusal 'neznámý argument' "${want#argument }" >"$tmp/want" ;;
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
help wins over folder|--folder --help|0|help.txt|-
version wins over folder|--folder --version|0|version.txt|-
short option|-h|2|-|option -h
unknown after help|--help --bogus|2|-|option --bogus
a file name|'vzor.swi'|2|-|argument vzor.swi
an empty argument|''|2|-|argument 
EOF

# --folder makes the folder as a start does and names it. In a graphical
# session it also opens it with xdg-open (here a stand-in that writes down
# its arguments), detached; without one, nothing is opened. The home's name
# would run a command if a shell read it.
home="$tmp/home \$(touch evaluated) 'quoted'"
mkdir "$home"
folder="$home/.local/share/plovenka"
tools="$tmp/tools"
mkdir "$tools"
cat >"$tools/xdg-open" <<'EOF'
#!/bin/sh
for arg in "$@"; do printf '%s\n' "$arg"; done >"$XDG_OPEN_RECORD.part"
mv "$XDG_OPEN_RECORD.part" "$XDG_OPEN_RECORD"
EOF
chmod +x "$tools/xdg-open"
for session in none DISPLAY WAYLAND_DISPLAY; do
  case_name="folder, graphical session: $session"
  record="$tmp/xdg-open $session"
  (
    cd "$elsewhere" || exit 99
    unset XDG_DATA_HOME
    [ "$session" = none ] || export "$session=:0"
    HOME="$home" PATH="$tools:$PATH" XDG_OPEN_RECORD="$record" \
      exec "$launcher" --folder </dev/null >"$tmp/stdout" 2>"$tmp/stderr"
  )
  status=$?
  [ "$status" = 0 ] || fail "exit status $status, expected 0"
  [ -s "$tmp/stderr" ] && fail "standard error: $(cat "$tmp/stderr")"
  [ "$(cat "$tmp/stdout")" = "Soubory aplikace jsou ve složce $folder" ] ||
    fail "standard output: $(cat "$tmp/stdout")"
  cmp -s "$default_cfg" "$folder/plovenka.cfg" || fail "plovenka.cfg is not the default one"
  if [ "$session" = none ]; then
    sleep 1
    [ -e "$record" ] && fail "xdg-open was run: $(cat "$record")"
  else
    waited=0
    while [ ! -e "$record" ] && [ "$waited" -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    [ "$(cat "$record" 2>/dev/null)" = "$folder" ] || fail "xdg-open got: $(cat "$record" 2>/dev/null)"
  fi
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the starting directory: $(ls -A "$elsewhere")"
done
if [ -e "$tmp/evaluated" ] || [ -e "$elsewhere/evaluated" ]; then
  fail "the folder's name was run as a command"
fi

# Under an 8-bit locale the texts come out in its character set, as the
# program's own do: --help, a refused argument, the program's message without
# a terminal, and --folder. The locale is made here, for this test alone.
case_name="cs_CZ.ISO-8859-2"
mkdir "$tmp/locale"
if localedef -i cs_CZ -f ISO-8859-2 "$tmp/locale/cs_CZ.ISO-8859-2" >"$tmp/localedef.out" 2>&1 ||
  [ -f "$tmp/locale/cs_CZ.ISO-8859-2/LC_CTYPE" ]; then
  home="$tmp/home in latin 2"
  mkdir "$home"
  folder="$home/.local/share/plovenka"
  while IFS='|' read -r args want_status want_out want_err; do
    (
      cd "$elsewhere" || exit 99
      unset XDG_DATA_HOME
      eval "set -- $args"
      HOME="$home" LOCPATH="$tmp/locale" LC_ALL=cs_CZ.ISO-8859-2 \
        exec "$launcher" "$@" </dev/null >"$tmp/stdout" 2>"$tmp/stderr"
    )
    status=$?
    [ "$status" = "$want_status" ] || fail "$args: exit status $status, expected $want_status"
    for stream in out err; do
      eval "want=\$want_$stream"
      case $want in
        -) : ;;
        help.txt) cat "$expected/help.txt" ;;
        *) printf '%s\n' "$want" | sed "s|\$folder|$folder|" ;;
      esac | iconv -f UTF-8 -t ISO-8859-2//TRANSLIT >"$tmp/want"
      cmp -s "$tmp/want" "$tmp/std$stream" || {
        fail "$args: standard $stream differs:"
        diff "$tmp/want" "$tmp/std$stream"
      }
    done
  done <<'EOF'
--help|0|help.txt|-
--bogus|2|-|plovenka: neznámý přepínač „--bogus“; nápověda: plovenka --help
|1|-|plovenka: standardní vstup a výstup musí být terminál
--folder|0|Soubory aplikace jsou ve složce $folder|-
EOF
else
  echo "the locale cs_CZ.ISO-8859-2 cannot be made here (are the locale sources there?): its cases are left out"
  sed 's/^/  /' "$tmp/localedef.out"
fi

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
  # After the end, one line names the folder and the log in it: the last one
  # on the terminal, after the sequences that gave the terminal back.
  last=$(tr -d '\r' <"$tmp/terminal.out" | tail -n 1)
  want="Soubory aplikace i záznam běhu plovenka.log jsou ve složce $folder (otevře ji příkaz plovenka --folder)"
  case $last in
    *"$want") ;;
    *) fail "the last line on the terminal is not the folder's: $last" ;;
  esac
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the starting directory: $(ls -A "$elsewhere")"
else
  echo "script is not installed: the run on a terminal is left out"
fi

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "the installed plovenka command works"
