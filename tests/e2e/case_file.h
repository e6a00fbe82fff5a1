#pragma once
// One end-to-end case as written in tests/e2e/cases/NAME.case: a few set-up
// lines, then the steps, one per line ("#" starts a comment line).
//
// Set-up:
//   term NAME...        run the case once on each of these terminals
//                       (default xterm-256color)
//   size COLSxROWS      the terminal's size at start (default 80x25)
//   cfg TEXT | cfg none the plovenka.cfg written first (default the standard one)
//   seed NAME TEXT      another file in the working directory
//   env NAME=VALUE      set for the program
//   input separate      standard input on a terminal of its own (see `close`)
//   browser             BROWSER is a script that records its arguments and the
//                       terminal's modes (see `opened`)
//   faults FAULT        the program runs with tests/e2e/shim/fault_shim.cpp
//                       loaded, which kills it or fails a write at one point
//                       of a save (FAULT as described there)
//   browser reads       the same script, which then also reads a line from the
//                       terminal and records it, the terminal's modes again,
//                       and the signals it was started with ignored; its
//                       process id in browser.pid
//   browser desktop     a script as a desktop browser is: it writes on its
//                       output and error at once and a moment later, records
//                       its arguments, where its standard files lead and
//                       whether it leads a session of its own, and runs on
//                       for two seconds
//   browser fails       a script that writes on its error and exits 1 at once
//                       (as xdg-open does that finds no browser)
//   browser stays       a script as a terminal browser is that the user has not
//                       left yet: it records its process id in browser.pid,
//                       then reads the terminal line by line until its end,
//                       ignoring SIGTERM (only a hang-up or SIGKILL ends it)
//   browser ... as NAME the script is named NAME (lynx, w3m ...), not browser.sh
//   launcher            the program is started by the plovenka command (the
//                       launcher script, with the build's program), whose
//                       application folder is the case's working directory;
//                       signals go to the command
//   limit fsize BYTES | limit as BYTES
//                       a resource limit for the program: the largest file
//                       it may write, its address space (a case with an
//                       address-space limit is skipped in a sanitizer build)
//   vary NAME VALUE...  run the case once for each VALUE (on each terminal),
//                       with $NAME in the steps standing for it
//   windows | windows only
//                       the case is also (or only) run against the Windows
//                       build under Wine (PLOVENKA_E2E_WINDOWS names its
//                       plovenka.exe; then only such cases run, on
//                       xterm-256color). There `opened NAME` compares with
//                       NAME.wine where that exists, and the colours left set
//                       at the end are those of the bytes Wine wrote
//   web                 the case is also run against the browser build (the
//                       page in headless Chromium, tests/web/): a case whose
//                       fault only a POSIX system can make is not marked
//   folder NAME         a folder in the working directory
//   link NAME TARGET    a symbolic link there, to TARGET
//   owner NAME UID      NAME ("." for the working directory itself; a link
//                       itself, not what it leads to) belongs to account UID,
//                       its group the same number
//   mode NAME OCTAL     NAME's permission bits (1777: sticky, all may write).
//                       folder, link, owner and mode are carried out in the
//                       order written, after the configuration file and the
//                       seeds
//   account UID         the program runs as account UID (its group the same
//                       number, no others), so that the case's files can be
//                       another account's. This and the four lines above
//                       need root: without it the case is skipped
// In TEXT, \r \n \t \\ and \xHH stand for those bytes; the rest is UTF-8 and
// is written as code page 852.
//
// Steps:
//   screen NAME         wait until the terminal shows tests/golden/NAME.screen,
//                       characters and colours
//   wait TEXT           wait until TEXT (UTF-8) stands on the screen
//   keys KEYS           type keys, written as in the in-process tests: 4<Enter>
//   settle              wait until the program has read every key typed, and
//                       50 ms more (after keys that show nothing)
//   paste BYTES KEYS    type KEYS over and over, BYTES bytes in all, at once
//   took MS             the program has read all of the last paste within MS
//                       of its start
//   beeps COUNT         so many BEL bytes has the program written since keys
//                       were last typed (`keys` or `paste`)
//   idle MS CPU_MS WAKEUPS
//                       while nobody types for MS, the program spends at most
//                       CPU_MS of CPU time and wakes at most WAKEUPS times
//   resize COLSxROWS    change the terminal's size (the program gets SIGWINCH)
//   signal NAME         send INT, TERM, HUP, KILL ... to the program (the
//                       real-time signals as RTMIN, RTMIN+N, RTMAX)
//   close input | close terminal
//                       the end of standard input, or the whole terminal gone
//   exit STATUS         wait for the program to end with this exit status
//   killed NAME         wait for the program to be ended by this signal
//   sane                after the end, or while stopped: the terminal's modes
//                       as before the start, the cursor shown, the normal
//                       screen back, colours and attributes reset, keypad
//                       mode left
//   log NAME            the run log is tests/e2e/logs/NAME.log
//   file NAME EXPECTED  the file is tests/e2e/files/EXPECTED
//   file NAME EXPECTED utf8
//                       the same for a UTF-8 file, whose byte-order mark
//                       shows as "<BOM>" before its first line
//   opened EXPECTED     what the browser script recorded is tests/e2e/files/EXPECTED
//   same NAME OTHER     two files with the same bytes
//   missing NAME        no such file
//   remove NAME         the file removed while the program runs, as another
//                       program would (a second copy of this one, say)
//   owned NAME UID      the file belongs to account UID
//   files NAME...       the working directory holds exactly these files
//   unread COUNT        so many typed bytes are left unread (after the end: for
//                       the shell)
//   children COUNT      the program has so many child processes (zombies
//                       included)
//   gone                after the end, nothing of the program is left: no
//                       process in its process group, and none with the
//                       process id or in the process group of browser.pid
//   unseen TEXT         TEXT (UTF-8) was never written on the terminal
//   stopped             wait until the program is stopped (Ctrl+Z, SIGTSTP,
//                       SIGSTOP). The program runs as a shell's job: its own
//                       process group, in the foreground of the terminal,
//                       under a session leader that then takes the terminal
//                       back as a shell does.
//   fg                  as the shell's fg: the terminal to the program's
//                       process group again, and SIGCONT to it
//   scribble TEXT       TEXT (escapes as in the set-up lines) written on the
//                       terminal, as another program would: the shell's
//                       "Stopped" line, say
// Logs and files (CP852 unless marked utf8) are compared as UTF-8 lines that
// each had CR LF; dates (MM-DD-YYYY) and times (HH:MM:SS) are masked as those
// letters.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plovenka::e2e {

struct Step {
  std::string verb;
  std::string arg;
  int line = 0;
};

struct Case {
  std::string name;
  std::string path;
  std::vector<std::string> terms;
  int cols = 80;
  int rows = 25;
  std::optional<std::string> cfg;  // CP852 bytes; nullopt: no plovenka.cfg
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::pair<std::string, std::string>> env;
  bool separateInput = false;
  bool launcher = false;
  bool browser = false;
  std::string browserKind;  // "" (records), reads, desktop, fails, stays
  std::string browserName = "browser.sh";
  std::vector<std::pair<std::string, unsigned long long>> limits;
  std::string variable;             // "$NAME" of `vary`
  std::vector<std::string> values;  // its values; empty: one run
  std::string faults;               // empty: none
  bool windows = false;             // also for the Windows build
  bool windowsOnly = false;         // only for it
  bool web = false;                 // also for the browser build
  // The set-up lines folder, link, owner and mode, in the order written.
  std::vector<Step> arrange;
  int account = -1;  // the account the program runs as; -1: the test's own
  std::vector<Step> steps;
};

// Throws std::runtime_error naming the file and line of a malformed case.
Case readCase(const std::string& path);

// TEXT with its escapes resolved and converted to code page 852.
std::string unescape(const std::string& text);

}  // namespace plovenka::e2e
