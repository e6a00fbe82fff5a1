// Runs every tests/e2e/cases/*.case against the built program on a real
// pseudo-terminal, once for each terminal the case names.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "e2e/case_file.h"
#include "e2e/masked_text.h"
#include "e2e/pty_session.h"
#include "e2e/screen_dump.h"
#include "e2e/terminfo.h"
#include "support/diff.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace plovenka::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Everything read or written below hangs from this folder: the cases in e2e/cases, expected logs
// and files in e2e/logs and e2e/files, and expected screens in golden.
const std::string kData = PLOVENKA_TEST_DATA;

// Generous: a loaded machine or a sanitizer build starts slowly, and a
// passing case never waits this long.
constexpr milliseconds kWaitTimeout{8000};

// The environment wins over the path built in; a variable set to nothing counts as unset.
std::string binary() {
  const char* override = std::getenv("PLOVENKA_E2E_BINARY");
  return override && *override ? override : PLOVENKA_BINARY;
}

// The Windows build's plovenka.exe, run under Wine in place of the program.
std::string windowsProgram() {
  // An empty result means a native run, and every check for Wine below is a test of this string
  // being empty, so a variable set to nothing must give the same result as one not set.
  const char* exe = std::getenv("PLOVENKA_E2E_WINDOWS");
  return exe && *exe ? exe : "";
}

// Wine's console on a terminal knows Home and End only as ESC [ H and ESC [ F.
std::string wineKeys(std::string bytes) {
  // Both spellings are three bytes long, so each can be overwritten in place without moving the
  // rest: ESC O H becomes ESC [ H.
  for (const auto& [from, to] : {std::pair{"\x1bOH", "\x1b[H"}, std::pair{"\x1bOF", "\x1b[F"}}) {
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 3))
      bytes.replace(at, 3, to);
  }
  return bytes;
}

// Whether the last SGR sequence of the bytes resets every attribute.
bool endsWithReset(const std::string& out) {
  // Looks backwards from the last 'm', since it may be ordinary text: in ESC [ 0 m r o o m the
  // final letter has no ESC [ before it, so the search goes on to the 'm' after the 0. Stopping at
  // index 0 keeps at - 1 from wrapping round to npos, which would start the search over from the
  // end.
  for (auto at = out.rfind('m'); at != std::string::npos && at > 0; at = out.rfind('m', at - 1)) {
    auto start = at;
    while (start > 0 &&
           (std::isdigit(static_cast<unsigned char>(out[start - 1])) || out[start - 1] == ';'))
      --start;
    // The parameters need two bytes in front of them, so start must be at least 2 before those
    // bytes are looked at.
    if (start >= 2 && out[start - 1] == '[' && out[start - 2] == '\x1b') {
      const std::string params = out.substr(start, at - start);
      // ESC [ m without parameters is a reset as well as ESC [ 0 m.
      return params.empty() || params == "0";
    }
  }
  // Output without any SGR sequence has set nothing that would need a reset.
  return true;
}

// Changes what the comparisons do: expectText then writes its expected file instead of comparing,
// and expectScreen writes one that does not exist.
bool updating() {
  const char* update = std::getenv("PLOVENKA_UPDATE_GOLDEN");
  return update && *update == '1';
}

// A signal by its name without "SIG"; the real-time ones as RTMIN, RTMIN+N, RTMAX.
int signalNumber(const std::string& name) {
  static const std::pair<const char*, int> kSignals[] = {
      {"INT", SIGINT},       {"TERM", SIGTERM},   {"HUP", SIGHUP},       {"KILL", SIGKILL},
      {"QUIT", SIGQUIT},     {"WINCH", SIGWINCH}, {"USR1", SIGUSR1},     {"USR2", SIGUSR2},
      {"CONT", SIGCONT},     {"STOP", SIGSTOP},   {"TSTP", SIGTSTP},     {"SEGV", SIGSEGV},
      {"ABRT", SIGABRT},     {"BUS", SIGBUS},     {"FPE", SIGFPE},       {"ILL", SIGILL},
      {"TRAP", SIGTRAP},     {"SYS", SIGSYS},     {"PIPE", SIGPIPE},     {"ALRM", SIGALRM},
      {"XCPU", SIGXCPU},     {"XFSZ", SIGXFSZ},   {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},
      {"STKFLT", SIGSTKFLT}, {"PWR", SIGPWR},     {"IO", SIGIO}};
  for (const auto& [n, sig] : kSignals) {
    if (name == n) return sig;
  }
  // The real-time signals stay out of the table because the C library may work out their limits at
  // run time; they are not sure to be constants.
  if (name == "RTMAX") return SIGRTMAX;
  if (name == "RTMIN") return SIGRTMIN;
  // The number starts after the six characters of "RTMIN+", so RTMIN+3 gives SIGRTMIN + 3. Text
  // that is not a number makes std::stoi throw.
  if (name.starts_with("RTMIN+")) return SIGRTMIN + std::stoi(name.substr(6));
  throw std::invalid_argument("unknown signal " + name);
}

// Copies the screen as it is at this moment, so that it can be compared or dumped while the
// session goes on. The session counts rows and columns from 1, the vectors of the picture from 0.
Picture pictureOf(const PtySession& session) {
  Picture picture;
  for (int r = 1; r <= session.rows(); ++r) {
    std::vector<ShownCell> row;
    for (int c = 1; c <= session.cols(); ++c) row.push_back(session.cell(r, c));
    picture.rows.push_back(std::move(row));
  }
  std::tie(picture.cursorRow, picture.cursorCol) = session.cursor();
  return picture;
}

// Takes the raw status of a wait call, not an exit code, as the two have to be told apart with the
// W... macros first.
std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The terminal modes that differ from those before the start, by name.
std::string modeDifferences(const termios& before, const termios& now) {
  // The pointer to member says which of the flag words a bit belongs to, so one loop can go
  // through local, input and output flags alike.
  struct Flag {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t bit;
  };
  static const Flag kFlags[] = {
      {"ICANON", &termios::c_lflag, ICANON}, {"ECHO", &termios::c_lflag, ECHO},
      {"ISIG", &termios::c_lflag, ISIG},     {"IEXTEN", &termios::c_lflag, IEXTEN},
      {"ECHOE", &termios::c_lflag, ECHOE},   {"ECHOK", &termios::c_lflag, ECHOK},
      {"ICRNL", &termios::c_iflag, ICRNL},   {"IXON", &termios::c_iflag, IXON},
      {"OPOST", &termios::c_oflag, OPOST},   {"ONLCR", &termios::c_oflag, ONLCR},
  };
  std::string out;
  for (const Flag& f : kFlags) {
    const bool was = (before.*f.field & f.bit) != 0;
    const bool is = (now.*f.field & f.bit) != 0;
    // The sign tells the present state: a program that leaves echo switched off gives " -ECHO",
    // one that leaves it switched on where it was off gives " +ECHO".
    if (was != is) out += std::string(" ") + (is ? "+" : "-") + f.name;
  }
  // Only reached for differences the table has no name for. Without it they would give an empty
  // result, which expectSane takes to mean that the modes were restored.
  if (out.empty() && (before.c_iflag != now.c_iflag || before.c_oflag != now.c_oflag ||
                      before.c_cflag != now.c_cflag || before.c_lflag != now.c_lflag ||
                      std::memcmp(before.c_cc, now.c_cc, sizeof before.c_cc) != 0)) {
    out = " (other flags or control characters)";
  }
  return out;
}

// The BROWSER of the `browser` set-up line.
constexpr const char* kBrowserScript =
    "#!/bin/sh\n"
    "# Records what a browser would be given, and whether the terminal was\n"
    "# handed over in its normal modes; writes on the terminal, as a browser\n"
    "# in the terminal would, so the program must draw its screen anew.\n"
    "echo \"browser $*\"\n"
    "{ printf 'argument %s\\r\\n' \"$@\"\n"
    "  printf 'modes %s\\r\\n' \"$(stty -a | tr ' ;' '\\n\\n' | grep -E -x -- "
    "'-?(icanon|echo|isig)' | tr '\\n' ' ')\"\n"
    "} >> browser.args\n";

// The BROWSER of `browser reads`: the same, then a line read from the terminal,
// the modes again, and the signals it was started with ignored (as a mask;
// glibc's posix_spawn leaves its own two, 32 and 33, ignored: they are left
// out). Its process id is in browser.pid.
constexpr const char* kReadingBrowserScript =
    "#!/bin/sh\n"
    "echo $$ > browser.pid\n"
    "modes() {\n"
    "  printf 'modes %s\\r\\n' \"$(stty -a | tr ' ;' '\\n\\n' | grep -E -x -- "
    "'-?(icanon|echo|isig)' | tr '\\n' ' ')\"\n"
    "}\n"
    "echo \"browser $*\"\n"
    "{ printf 'argument %s\\r\\n' \"$@\"\n"
    "  ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)\n"
    "  printf 'ignored %x\\r\\n' $((0x$ignored & ~0x180000000))\n"
    "  modes\n"
    "} >> browser.args\n"
    "IFS= read -r line\n"
    "{ printf 'read %s\\r\\n' \"$line\"\n"
    "  modes\n"
    "} >> browser.args\n";

// The BROWSER of `browser desktop`: what it writes must never reach the
// program's terminal, at once or while the program goes on.
constexpr const char* kDesktopBrowserScript =
    "#!/bin/sh\n"
    "echo \"browser $*\"\n"
    "echo \"browser: a warning\" >&2\n"
    "session=$(cut -d' ' -f6 /proc/$$/stat)\n"
    "files=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
    "{ printf 'argument %s\\r\\n' \"$@\"\n"
    "  printf 'files %s %s %s\\r\\n' $files\n"
    "  printf 'own session %s\\r\\n' $((session == $$))\n"
    "} >> browser.args\n"
    "sleep 0.5\n"
    "echo \"browser: still here\"\n"
    "echo \"browser: still here\" >&2\n"
    "sleep 1.5\n";

// The BROWSER of `browser fails`.
constexpr const char* kFailingBrowserScript =
    "#!/bin/sh\n"
    "echo \"browser: no method available for opening '$1'\" >&2\n"
    "exit 1\n";

// The BROWSER of `browser stays`: a terminal browser that only a hang-up or
// SIGKILL would end, and that a hang-up does not end either (it ignores both
// SIGHUP and SIGTERM): what is left of it is seen by its process id.
constexpr const char* kStayingBrowserScript =
    "#!/bin/sh\n"
    "trap '' HUP TERM\n"
    "echo $$ > browser.pid\n"
    "echo \"browser $*\"\n"
    "while IFS= read -r line; do :; done\n";

// A kind that is not listed, the empty one included, gets the plain script.
const char* browserScript(const std::string& kind) {
  if (kind == "reads") return kReadingBrowserScript;
  if (kind == "stays") return kStayingBrowserScript;
  if (kind == "desktop") return kDesktopBrowserScript;
  if (kind == "fails") return kFailingBrowserScript;
  return kBrowserScript;
}

// The child processes of `pid`, zombies included; nullopt where the system
// does not list them.
std::optional<int> childCount(pid_t pid) {
  // The system keeps this list for each thread; the thread with the number of the process is its
  // main one, so children started by another thread are not in it.
  const std::string path =
      "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  std::ifstream in(path);
  // Kept apart from a count of 0, so that the `children` step can pass over the check instead of
  // taking an unreadable list for no children.
  if (!in) return std::nullopt;
  int count = 0;
  for (std::string child; in >> child;) ++count;
  return count;
}

// The parameter of one test. It carries only the path of the case, so the test reads the file
// again for itself.
struct Run {
  std::string file;
  std::string term;
  std::string value;  // of the case's `vary`
};

// GoogleTest finds this by its name and the type of its argument, and prints a run through it
// instead of as raw bytes.
void PrintTo(const Run& run, std::ostream* out) {
  *out << fs::path(run.file).filename().string() << " on " << run.term;
  if (!run.value.empty()) *out << " with " << run.value;
}

// Builds the list of tests: each case once per terminal and, where it varies something, once per
// value. Two terminals and three values make six runs. Under Wine a case gives one run at most,
// with an empty value.
std::vector<Run> allRuns() {
  std::vector<Run> runs;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(kData + "/e2e/cases")) {
    if (entry.path().extension() == ".case") files.push_back(entry.path().string());
  }
  // A directory is listed in no particular order; sorting gives the tests the same order on every
  // machine.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const Case c = readCase(file);
    if (!windowsProgram().empty()) {
      // Wine's console writes the same sequences whatever the terminal.
      if (c.windows) runs.push_back({file, "xterm-256color", {}});
      continue;
    }
    if (c.windowsOnly) continue;
    for (const auto& term : c.terms) {
      // Without values the loop below adds nothing, so the single run of this terminal comes from
      // here.
      if (c.values.empty()) runs.push_back({file, term, {}});
      for (const auto& value : c.values) runs.push_back({file, term, value});
    }
  }
  return runs;
}

// GoogleTest takes only letters, digits and underscores in a test name, and each name once. A case
// menu.case on xterm-256color becomes menu_on_xterm_256color; two names that differ only in
// punctuation would therefore collide.
std::string runName(const ::testing::TestParamInfo<Run>& info) {
  std::string name = fs::path(info.param.file).stem().string() + "_on_" + info.param.term;
  if (!info.param.value.empty()) name += "_with_" + info.param.value;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// One run of a case: the constructor lays out the working directory and starts the session, then
// run() plays the steps against it. It keeps a reference to the case, which must outlive it.
class CaseRun {
 public:
  CaseRun(const Case& c, const std::string& term, const std::string& value)
      : case_(c), kind_(terminalKind(term)), value_(value) {
    if (c.cfg) dir_.write("plovenka.cfg", *c.cfg);
    // The files come before the arrange lines, because `owner` and `mode` may be about one of
    // them.
    for (const auto& [name, bytes] : c.files) dir_.write(name, bytes);
    for (const Step& step : c.arrange) arrange(step);
    SessionOptions options;
    options.account = c.account;
    options.binary = binary();
    if (c.launcher) {
      // The command's application folder, $XDG_DATA_HOME/plovenka, is the
      // working directory of the case.
      fs::create_directory_symlink(dir_.path(), data_ / "plovenka");
      // When the Wine program is set as well, the block below puts "wine" in place of this.
      options.binary = PLOVENKA_LAUNCHER;
      options.env.emplace_back("XDG_DATA_HOME", data_.path());
    }
    if (const std::string exe = windowsProgram(); !exe.empty()) {
      // The program works in the folder of its .exe, as after a double-click.
      fs::copy_file(exe, dir_ / "plovenka.exe");
      options.binary = "wine";
      // Relative to the working directory set just below, where the copy lies.
      options.args = {"./plovenka.exe"};
      options.wineConsole = true;
    }
    options.workDir = dir_.path();
    options.term = term;
    options.cols = c.cols;
    options.rows = c.rows;
    // The case's own variables go in after the launcher's and before those for the browser and the
    // faults.
    options.env.insert(options.env.end(), c.env.begin(), c.env.end());
    options.separateInput = c.separateInput;
    // A terminal kind with 8 colours has bold shown as bright, one with 16 or more does not.
    options.boldIsBright = kind_.colours < 16;
    for (const auto& [name, limit] : c.limits) {
      // Any name other than fsize is taken as a limit on address space.
      options.limits.emplace_back(name == "fsize" ? RLIMIT_FSIZE : RLIMIT_AS, limit);
    }
    if (c.browser) {
      // The script lies in the working directory itself, so a `files` step has to count it among
      // the names it expects.
      dir_.write(c.browserName, browserScript(c.browserKind));
      ::chmod((dir_ / c.browserName).c_str(), 0755);
      options.env.emplace_back("BROWSER", dir_ / c.browserName);
    }
    if (!c.faults.empty()) {
      options.env.emplace_back("LD_PRELOAD", PLOVENKA_FAULT_SHIM);
      options.env.emplace_back("PLOVENKA_TEST_FAULT", c.faults);
      // The sanitizers' run-time library would insist on coming first.
      const char* asan = std::getenv("ASAN_OPTIONS");
      // Added to the options already set, with a colon only if there are any: a=1 becomes
      // a=1:verify_asan_link_order=0, while an unset or empty variable gives the new option alone.
      options.env.emplace_back(
          "ASAN_OPTIONS",
          std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0");
    }
    // Comes last because the session takes the finished options, and the directory they point to
    // must be ready by then.
    session_ = std::make_unique<PtySession>(options);
  }

  void run() {
    // A copy, since the variable is replaced in the step's argument and the case itself stays as
    // it was read.
    for (Step step : case_.steps) {
      // An empty variable would be found at every position, so a case that varies nothing must not
      // get into the search.
      if (!case_.variable.empty()) {
        for (auto at = step.arg.find(case_.variable); at != std::string::npos;
             at = step.arg.find(case_.variable, at)) {
          step.arg.replace(at, case_.variable.size(), value_);
        }
      }
      // Puts the case's path, line and step in front of every failure reported inside this turn of
      // the loop. It is made after the replacement, so it shows the value actually used.
      SCOPED_TRACE(case_.path + ":" + std::to_string(step.line) + ": " + step.verb + " " +
                   step.arg);
      if (!perform(step)) return;  // the steps after a failed wait mean nothing
    }
  }

 private:
  // A set-up line from `folder` on: the working directory as the case has it.
  void arrange(const Step& step) {
    // The first word is the path and all the rest the value, so `link a b c` makes the link a with
    // the target "b c". Without a space the whole argument is the path and the value stays empty,
    // as for `folder`.
    const auto space = step.arg.find(' ');
    const std::string path = dir_ / step.arg.substr(0, space);
    const std::string value = space == std::string::npos ? "" : step.arg.substr(space + 1);
    // Stays false for a verb that matches nothing below, so such a line ends in the exception too.
    bool done = false;
    if (step.verb == "folder") {
      // Makes one level only, and the umask may take bits away from 0755; a case that needs exact
      // bits sets them with `mode`.
      done = ::mkdir(path.c_str(), 0755) == 0;
    } else if (step.verb == "link") {
      // The target is stored as it is written, and need not exist.
      done = ::symlink(value.c_str(), path.c_str()) == 0;
    } else if (step.verb == "owner") {
      const auto id = static_cast<uid_t>(std::stoul(value));
      // Changes a link itself and not what it points to; user and group get the same number.
      done = ::lchown(path.c_str(), id, id) == 0;
    } else if (step.verb == "mode") {
      // Read as octal, as in the shell: 644 means 0644.
      done = ::chmod(path.c_str(), static_cast<mode_t>(std::stoul(value, nullptr, 8))) == 0;
    }
    if (!done) {
      throw std::runtime_error(case_.path + ":" + std::to_string(step.line) + ": " + step.verb +
                               " " + step.arg + ": " + std::strerror(errno));
    }
  }

  // Takes the screen at the time of the failure, so a message must call it right away and not keep
  // it from earlier.
  std::string where() const {
    return "\nthe terminal shows:\n" + dump(pictureOf(*session_)) +
           (session_->running() ? "" : "(the program has ended)\n");
  }

  // Carries out one step. False ends the case and is kept for steps without which the next ones
  // make no sense, such as text that never came; a failed comparison is reported but gives true,
  // so the later steps still run. A step written wrongly throws.
  bool perform(const Step& step) {
    const std::string& verb = step.verb;
    const std::string& arg = step.arg;
    if (verb == "screen") return expectScreen(arg);
    if (verb == "wait") {
      // Looks at what is on the screen, not at what is new: text left from an earlier step
      // satisfies the wait at once.
      const bool shown = session_->waitUntil(
          [&] { return session_->text().find(arg) != std::string::npos; }, kWaitTimeout);
      if (!shown) ADD_FAILURE() << "\"" << arg << "\" never appeared" << where();
      return shown;
    }
    if (verb == "settle") {
      // For keys that show nothing, such as dropped ones: the program has
      // read them all, and has had a moment to act on them.
      if (!session_->waitForKeysRead(kWaitTimeout)) {
        ADD_FAILURE() << "the program does not read the keys" << where();
        return false;
      }
      // A condition that never holds turns the wait into a pause of the full 50 ms.
      session_->waitUntil([] { return false; }, milliseconds(50));
      return true;
    }
    if (verb == "keys") {
      std::string bytes = keyBytes(arg, kind_);
      if (!windowsProgram().empty()) bytes = wineKeys(bytes);
      // Noted before typing, so that bells which answer these keys lie after the mark and are
      // counted by `beeps`.
      typedAt_ = session_->output().size();
      session_->type(bytes);
      return true;
    }
    if (verb == "paste") {
      std::size_t size = 0;
      std::istringstream words(arg);
      std::string keys;
      if (!(words >> size >> keys)) throw std::invalid_argument("paste BYTES KEYS");
      const std::string unit = keyBytes(keys, kind_);
      std::string bytes;
      bytes.reserve(size + unit.size());
      while (bytes.size() < size) bytes += unit;
      // Whole units are added until there are enough bytes, then the surplus is cut. For 10 bytes
      // of a 3-byte unit that is four units, 12 bytes, cut to 10, so the last key may be
      // incomplete.
      bytes.resize(size);
      typedAt_ = session_->output().size();
      // Started before the bytes are sent, so that time spent handing them over counts in `took`.
      pastedAt_ = PtySession::Clock::now();
      session_->type(bytes);
      return true;
    }
    if (verb == "took") {
      const milliseconds bound{std::stoi(arg)};
      // The bound runs from the paste, not from this step: with a bound of 1000 ms and 300 ms gone
      // by, 700 ms are left to wait.
      const auto left =
          bound - std::chrono::duration_cast<milliseconds>(PtySession::Clock::now() - pastedAt_);
      // If the time is already used up, the wait is called with 0 rather than a negative time.
      const bool read = session_->waitForKeysRead(std::max(left, milliseconds(0)));
      // Measured anew after the wait, because keys read in the end may still have been read too
      // late; both conditions have to hold.
      const auto took =
          std::chrono::duration_cast<milliseconds>(PtySession::Clock::now() - pastedAt_);
      EXPECT_TRUE(read && took <= bound)
          << "the program took " << took.count() << " ms over the paste, " << session_->unreadKeys()
          << " bytes still unread";
      return true;
    }
    if (verb == "beeps") {
      // Counts again at each call, as the output grows while the step waits.
      const auto bells = [&] {
        const std::string& out = session_->output();
        return std::count(out.begin() + static_cast<std::ptrdiff_t>(typedAt_), out.end(), '\a');
      };
      const auto want = std::stoi(arg);
      // Waits for enough bells first; the pause after it then gives surplus ones time to show,
      // which the exact comparison catches. A wanted count of 0 is met at once, so only the pause
      // matters.
      session_->waitUntil([&] { return bells() >= want; }, kWaitTimeout);
      session_->waitUntil([] { return false; }, milliseconds(200));  // and no more come
      EXPECT_EQ(bells(), want) << "BEL bytes written since the last keys typed";
      return true;
    }
    if (verb == "idle") {
      long ms = 0, cpuMs = 0, wakeups = 0;
      std::istringstream words(arg);
      if (!(words >> ms >> cpuMs >> wakeups)) throw std::invalid_argument("idle MS CPU_MS WAKEUPS");
      // Usage adds up since the start, so only the difference between two readings belongs to the
      // idle time.
      const PtySession::Usage before = session_->usage();
      session_->waitUntil([] { return false; }, milliseconds(ms));
      const PtySession::Usage after = session_->usage();
      EXPECT_LE(after.cpuMs - before.cpuMs, cpuMs) << "CPU time (ms) spent while nobody typed";
      EXPECT_LE(after.wakeups - before.wakeups, wakeups) << "wake-ups while nobody typed";
      return true;
    }
    if (verb == "resize") {
      int cols = 0, rows = 0;
      // Columns come first, as in 80x24; both numbers must be there.
      if (std::sscanf(arg.c_str(), "%dx%d", &cols, &rows) != 2)
        throw std::invalid_argument("resize COLSxROWS");
      session_->resize(cols, rows);
      return true;
    }
    if (verb == "signal") {
      session_->signal(signalNumber(arg));
      return true;
    }
    if (verb == "close") {
      if (arg == "input") {
        session_->closeInput();
      } else if (arg == "terminal") {
        session_->closeTerminal();
      } else {
        throw std::invalid_argument("close input | close terminal");
      }
      return true;
    }
    if (verb == "exit" || verb == "killed") {
      // No status means that the time ran out with the program still running, and the case stops
      // here.
      const auto status = session_->waitExit(kWaitTimeout);
      if (!status) {
        ADD_FAILURE() << "the program is still running" << where();
        return false;
      }
      // The two ways to end exclude each other: a program killed by a signal fails `exit` whatever
      // the number, and one that exits by itself fails `killed`.
      const bool right = verb == "exit"
                             ? WIFEXITED(*status) && WEXITSTATUS(*status) == std::stoi(arg)
                             : WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber(arg);
      EXPECT_TRUE(right) << "the program ended with " << describeStatus(*status) << where();
      return true;
    }
    if (verb == "sane") {
      expectSane();
      return true;
    }
    if (verb == "log") {
      expectText(dir_ / "plovenka.log", kData + "/e2e/logs/" + arg + ".log");
      return true;
    }
    if (verb == "file") {
      std::istringstream words(arg);
      std::string name, expected, encoding;
      words >> name >> expected >> encoding;
      // The encoding may be left out, but any word there other than utf8 is a mistake in the case.
      if (expected.empty() || (!encoding.empty() && encoding != "utf8"))
        throw std::invalid_argument("file NAME EXPECTED [utf8]");
      expectText(dir_ / name, kData + "/e2e/files/" + expected, encoding == "utf8");
      return true;
    }
    if (verb == "opened") {
      // Written by the browser script, in the system's own character set.
      std::string expected = kData + "/e2e/files/" + arg;
      // A separate expected file is used under Wine only where one exists; otherwise both kinds of
      // run share the plain one.
      if (!windowsProgram().empty() && fs::exists(expected + ".wine")) expected += ".wine";
      expectText(dir_ / "browser.args", expected, true);
      return true;
    }
    if (verb == "same") {
      const auto space = arg.find(' ');
      const std::string a = test::readFile(dir_ / arg.substr(0, space));
      // Both names missing would read as the same marker and compare equal, so the first is
      // checked on its own.
      EXPECT_NE(a, "<missing>") << arg.substr(0, space) << " is missing";
      EXPECT_EQ(a, test::readFile(dir_ / arg.substr(space + 1))) << arg;
      return true;
    }
    if (verb == "children") {
      const std::optional<int> count = childCount(session_->pid());
      if (!count) {
        std::cout << "(children not checked: the system does not list them)\n";
        return true;
      }
      EXPECT_EQ(*count, std::stoi(arg)) << "child processes of the program";
      return true;
    }
    if (verb == "gone") {
      expectNothingLeft();
      return true;
    }
    if (verb == "unseen") {
      // Searches everything written since the start, including text that was later erased or drawn
      // over, unlike `wait`, which looks at the screen.
      EXPECT_EQ(session_->output().find(arg), std::string::npos)
          << "\"" << arg << "\" was written on the terminal";
      return true;
    }
    if (verb == "unread") {
      EXPECT_EQ(session_->unreadKeys(), std::stoi(arg)) << "typed bytes left unread";
      return true;
    }
    if (verb == "stopped") {
      // Stopping takes effect some time after the signal or key that causes it, hence the wait.
      // False ends the case, since later steps count on a stopped program.
      const bool stopped = session_->waitUntil([&] { return session_->stopped(); }, kWaitTimeout);
      if (!stopped) ADD_FAILURE() << "the program has not stopped" << where();
      return stopped;
    }
    if (verb == "fg") {
      session_->foreground();
      return true;
    }
    if (verb == "scribble") {
      session_->scribble(unescape(arg));
      return true;
    }
    if (verb == "missing") {
      EXPECT_FALSE(dir_.exists(arg)) << arg << " exists";
      return true;
    }
    if (verb == "remove") {
      EXPECT_EQ(::unlink((dir_ / arg).c_str()), 0) << "cannot remove " << arg;
      return true;
    }
    if (verb == "owned") {
      const auto space = arg.find(' ');
      struct stat info {};
      // Looks at a link itself, to match the lchown of the `owner` line.
      if (::lstat((dir_ / arg.substr(0, space)).c_str(), &info) != 0) {
        ADD_FAILURE() << arg.substr(0, space) << " is missing";
        return true;
      }
      EXPECT_EQ(info.st_uid, std::stoul(arg.substr(space + 1))) << "the owner of " << arg;
      return true;
    }
    // Compares the whole listing, so a file left over fails as much as one missing. The names are
    // split at blanks, so none may contain one, and both lists are sorted because the directory
    // has no fixed order.
    if (verb == "files") {
      std::vector<std::string> want, have;
      std::istringstream names(arg);
      for (std::string name; names >> name;) want.push_back(name);
      for (const auto& entry : fs::directory_iterator(dir_.path()))
        have.push_back(entry.path().filename().string());
      std::sort(want.begin(), want.end());
      std::sort(have.begin(), have.end());
      EXPECT_EQ(have, want) << "the files of the working directory";
      return true;
    }
    throw std::invalid_argument("unknown step " + verb);
  }

  // Waits for the screen to become the expected one instead of comparing once, as the program may
  // still be drawing.
  bool expectScreen(const std::string& name) {
    // One folder of expected screens for every test. Updating writes only a
    // screen that is not there yet: the in-process tests own the others.
    const std::string path = kData + "/golden/" + name + ".screen";
    if (updating() && !fs::exists(path)) {
      // There is no expected screen to wait for yet, so the program gets a fixed time to finish
      // drawing before its screen is recorded.
      session_->waitUntil([] { return false; }, milliseconds(300));
      test::writeFile(path, dump(pictureOf(*session_)));
      return true;
    }
    const Picture wanted = parseDump(test::readFile(path));
    std::string diff;
    const bool same = session_->waitUntil(
        [&] {
          // Kept outside the lambda, so that after a timeout the message shows the last difference
          // seen.
          diff = difference(wanted, pictureOf(*session_));
          return diff.empty();
        },
        kWaitTimeout);
    if (!same) ADD_FAILURE() << "the terminal does not show " << path << ":\n" << diff << where();
    return same;
  }

  // Compares a file of the run with an expected one after masking what may vary. It reads just
  // once, so the case must first wait until the program has written the file.
  void expectText(const std::string& actualPath, const std::string& expectedPath,
                  bool utf8 = false) {
    const std::string bytes = test::readFile(actualPath);
    const std::string got = bytes == "<missing>" ? bytes + "\n" : maskedLines(bytes, utf8);
    if (updating()) {
      // Overwrites an expected file that exists, unlike expectScreen, which writes only new ones.
      test::writeFile(expectedPath, got);
      return;
    }
    const std::string want = test::readFile(expectedPath);
    const std::string diff = test::lineDiff(want, got);
    EXPECT_TRUE(diff.empty()) << actualPath << " differs from " << expectedPath << ":\n"
                              << diff << "whole file:\n"
                              << got;
  }

  // Waits a moment for the processes of the program to be gone: its process
  // group, and the browser's process and process group.
  void expectNothingLeft() {
    // Ends only this function; the step still counts as done and the case goes on.
    ASSERT_FALSE(session_->running()) << "gone: the program has not ended";
    std::vector<std::pair<std::string, pid_t>> watched{
        {"the program's process group", -session_->pid()}};
    const std::string recorded = test::readFile(dir_ / "browser.pid");
    if (recorded != "<missing>") {
      // Present only with the browser scripts that write their process id; the line break after
      // the number is ignored by std::stoi.
      const pid_t browser = std::stoi(recorded);
      watched.emplace_back("the browser", browser);
      watched.emplace_back("the browser's process group", -browser);
    }
    for (const auto& entry : watched) {
      const std::string& what = entry.first;
      const pid_t target = entry.second;
      // Signal 0 sends nothing and only asks whether the target exists. Other errors do not count
      // as gone: EPERM, for one, means that it is there but belongs to someone else.
      const auto isGone = [target] { return ::kill(target, 0) != 0 && errno == ESRCH; };
      // Set anew for each target, so with a browser the step can take up to three times 8 seconds.
      const auto deadline = PtySession::Clock::now() + kWaitTimeout;
      while (!isGone() && PtySession::Clock::now() < deadline) ::usleep(10'000);
      // Asked once more, because the loop also ends when the time runs out.
      const bool gone = isGone();
      EXPECT_TRUE(gone) << what << " (" << target << ") is still there";
      if (!gone) ::kill(target, SIGKILL);  // nothing of a failed case lingers
    }
  }

  // The terminal must be as it was before the start whenever someone else may use it, which is
  // after the program has ended and also while it is stopped. While it runs its own modes are in
  // force, so the check would mean nothing.
  void expectSane() {
    ASSERT_TRUE(!session_->running() || session_->stopped())
        << "sane: the program has neither ended nor stopped";
    EXPECT_EQ(modeDifferences(session_->initialModes(), session_->modes()), "")
        << "the terminal's modes differ from those before the start";
    EXPECT_TRUE(session_->cursorVisible()) << "the cursor is left hidden";
    EXPECT_FALSE(session_->altScreen()) << "the alternate screen is left on";
    if (windowsProgram().empty()) {
      EXPECT_TRUE(session_->penIsDefault()) << "colours or attributes are left set";
    } else {
      // What the terminal read is Wine's idea of the colours (see
      // SessionOptions::wineConsole); the bytes it wrote end with a reset.
      EXPECT_TRUE(endsWithReset(session_->output())) << "colours or attributes are left set";
    }
    const std::string& out = session_->output();
    // Terminals without this capability have no keypad mode to leave, and searching for an empty
    // string would find one everywhere.
    if (const std::string smkx = kind_.get("smkx"); !smkx.empty()) {
      const auto on = out.rfind(smkx);
      const auto off = out.rfind(kind_.get("rmkx"));
      // Only the last of each counts, since the mode may be switched on and off several times, as
      // around a browser: on, off, on fails, while on, off, on, off passes.
      EXPECT_TRUE(on == std::string::npos || (off != std::string::npos && off > on))
          << "the keypad is left in its application mode";
    }
  }

  const Case& case_;
  const TerminalKind& kind_;
  std::string value_;
  // Declared before session_ and so destroyed after it: the directory is still there while the
  // session ends.
  test::TempDir dir_;
  test::TempDir data_;  // the launcher's XDG_DATA_HOME
  std::unique_ptr<PtySession> session_;
  std::size_t typedAt_ = 0;  // the length of the output when keys were last typed
  // Starts as the time of construction, so a `took` without a `paste` before it measures from
  // there.
  PtySession::Clock::time_point pastedAt_ = PtySession::Clock::now();
};

// Empty, as the state of a run lives in CaseRun.
class EndToEnd : public ::testing::TestWithParam<Run> {};

TEST_P(EndToEnd, Case) {
  const Case c = readCase(GetParam().file);
#ifdef PLOVENKA_SANITIZED
  // The sanitizers reserve far more address space than any such limit allows.
  for (const auto& [name, value] : c.limits) {
    // Only the address-space limit is a reason to skip; a case with just a file-size limit still
    // runs.
    if (name == "as") GTEST_SKIP() << "an address-space limit in a sanitizer build";
  }
#endif
  // A negative account means that the case names none. Changing owners and starting the program as
  // another account need root, so this is checked before the constructor tries either.
  if ((c.account >= 0 || !c.arrange.empty()) && ::geteuid() != 0)
    GTEST_SKIP() << "the case's files and the program's account need root";
  // The temporary lives to the end of this statement, so the session and the directories go before
  // the case they refer to.
  CaseRun(c, GetParam().term, GetParam().value).run();
}

// The list is made when the tests are registered, so the environment variables for Wine have to be
// set before the test program starts.
INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(allRuns()), runName);

}  // namespace
}  // namespace plovenka::e2e
