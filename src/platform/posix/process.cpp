// Opening a viewer on a POSIX system: posix_spawn; a viewer that keeps the
// terminal runs as a job of the program's (its own process group in the
// terminal's foreground) and is waited for; a desktop viewer is started by a
// watched double fork.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "base/failure.h"
#include "platform/process.h"

extern char** environ;

namespace plovenka {

namespace {

using Clock = std::chrono::steady_clock;

// Where the kernel cannot tell of a child's end through a descriptor, the
// wait looks again this often.
constexpr auto kPause = std::chrono::milliseconds(20);
// A viewer that fails within this time did not open the document (xdg-open
// that finds no browser, a browser that cannot reach the display); one that
// runs longer was used, whatever its exit status.
constexpr auto kFailingTime = std::chrono::seconds(1);
// How long a viewer has to end after the hang-up that the program's end
// sends it, before it is killed.
constexpr auto kHangUpGrace = std::chrono::milliseconds(500);

// Browsers that run in the terminal, by the base name of the program.
constexpr std::array<std::string_view, 5> kTerminalBrowsers{"lynx", "w3m", "links", "elinks",
                                                            "www-browser"};

bool graphicalSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

bool terminalBrowser(std::string_view program) {
  const std::size_t slash = program.rfind('/');
  const std::string_view base =
      slash == std::string_view::npos ? program : program.substr(slash + 1);
  return std::ranges::find(kTerminalBrowsers, base) != kTerminalBrowsers.end();
}

enum class Start : char { Done = 'd', Failed = 'f', NoMemory = 'm' };

Start spawnFailure(int error) {
  return error == ENOMEM || error == EAGAIN ? Start::NoMemory : Start::Failed;
}

// Where a viewer starts: in the program's own process group, in a process
// group of its own, or in a session of its own.
enum class Place : std::uint8_t { ProgramGroup, OwnGroup, OwnSession };

// How every viewer starts: the program may ignore or block signals for itself
// (the break key while it waits, SIGPIPE); the viewer gets the defaults.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(Place place) {
    if (posix_spawnattr_init(&attr_) != 0) throw Failure{FailureCode::OutOfMemory};
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (place == Place::OwnSession) flags |= POSIX_SPAWN_SETSID;
    if (place == Place::OwnGroup) {
      flags |= POSIX_SPAWN_SETPGROUP;
      posix_spawnattr_setpgroup(&attr_, 0);
    }
    posix_spawnattr_setflags(&attr_, flags);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
};

// What a viewer in a process group of its own does before it runs: it makes
// its group the terminal's foreground, so that it reads the keys from its
// first instruction on.
class SpawnActions {
 public:
  explicit SpawnActions(bool foreground) {
    if (posix_spawn_file_actions_init(&actions_) != 0) throw Failure{FailureCode::OutOfMemory};
    if (foreground && posix_spawn_file_actions_addtcsetpgrp_np(&actions_, STDIN_FILENO) != 0) {
      posix_spawn_file_actions_destroy(&actions_);
      throw Failure{FailureCode::OutOfMemory};
    }
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

std::vector<char*> argumentsOf(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// Whether a viewer that ended with `status` failed. The break key's signals
// end a terminal browser at the user's wish: no failure.
bool failedStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status) != 0;
  if (WIFSIGNALED(status)) return WTERMSIG(status) != SIGINT && WTERMSIG(status) != SIGQUIT;
  return false;
}

// Sleeps until `fd` (-1: none) is readable, a signal comes or `deadline`
// passes, or for kPause at most where `poll` is set. The signals are held
// from before the caller's last look at its flags (see SignalsHeld) until the
// sleep lets them in, so that none comes unseen in between.
void sleepUntil(int fd, std::optional<Clock::time_point> deadline, bool poll,
                const sigset_t& open) {
  std::optional<Clock::duration> wait;
  if (deadline) wait = std::max(*deadline - Clock::now(), Clock::duration::zero());
  if (poll) wait = wait ? std::min(*wait, Clock::duration(kPause)) : Clock::duration(kPause);
  timespec timeout{};
  if (wait) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait).count();
    timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  }
  pollfd readable{fd, POLLIN, 0};
  ::ppoll(fd >= 0 ? &readable : nullptr, fd >= 0 ? 1 : 0, wait ? &timeout : nullptr, &open);
}

// Holds every signal for its life; `open` is the mask to sleep with.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &open);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &open, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  sigset_t open{};
};

// Waits for `pid` to end (or, with `stops`, to stop), asleep until it does or
// a signal comes, so that a hang-up meanwhile ends the wait at once: its
// status, or nullopt when it still runs at `deadline` or `stop` said so. A
// child that is gone already counts as ended well.
std::optional<int> waitFor(pid_t pid, std::optional<Clock::time_point> deadline,
                           const std::function<bool()>& stop, bool stops = false) {
  // The child's end makes this descriptor readable; a kernel without it is
  // asked again every kPause.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{ended};
  for (;;) {
    const SignalsHeld held;
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG | (stops ? WUNTRACED : 0));
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    if (stop && stop()) return std::nullopt;
    if (deadline && Clock::now() >= *deadline) return std::nullopt;
    sleepUntil(ended, deadline, ended < 0, held.open);
  }
}

// While it lives the break key and SIGQUIT go to the viewer alone, as while
// system(3) waits; a hang-up or SIGTERM still reaches the program.
class BreakKeyIgnored {
 public:
  BreakKeyIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~BreakKeyIgnored() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  BreakKeyIgnored(const BreakKeyIgnored&) = delete;
  BreakKeyIgnored& operator=(const BreakKeyIgnored&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

extern "C" void onViewerChanged(int /*signal*/) {}

// Gives the terminal's foreground to `group`. From a process group in the
// background this would stop the program with SIGTTOU, which is held.
void giveTerminal(pid_t group) {
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetpgrp(STDIN_FILENO, group);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Whether the program's process group is the foreground of the terminal on
// standard input, as a job of a shell is: then it can hand the terminal to a
// process group of the viewer's and take it back.
bool leadsTerminal() {
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground > 0 && foreground == ::getpgrp();
}

// A viewer on the terminal, in a process group of its own when the program
// has the terminal's foreground to give: it is the program's job, as the
// program is its shell's.
class TerminalViewer {
 public:
  TerminalViewer(pid_t pid, bool ownGroup) : pid_(pid), ownGroup_(ownGroup) {
    haveModes_ = ::tcgetattr(STDIN_FILENO, &handedModes_) == 0;
    // A stop of the viewer makes no descriptor readable: SIGCHLD wakes the wait.
    struct sigaction child {};
    child.sa_handler = onViewerChanged;
    sigemptyset(&child.sa_mask);
    sigaction(SIGCHLD, &child, &previousChild_);
  }
  ~TerminalViewer() { sigaction(SIGCHLD, &previousChild_, nullptr); }
  TerminalViewer(const TerminalViewer&) = delete;
  TerminalViewer& operator=(const TerminalViewer&) = delete;

  // Waits until it ends: its status, or nullopt when `stop` said so first.
  std::optional<int> wait(const std::function<bool()>& stop) {
    // At every wake-up: a program that was stopped itself (SIGTSTP from
    // outside) finds the terminal its own again after the shell's fg, and
    // gives it back to the viewer.
    const auto lookedAt = [&] {
      if (ownGroup_ && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) continueIt();
      return stop && stop();
    };
    for (;;) {
      const std::optional<int> status = waitFor(pid_, std::nullopt, lookedAt, ownGroup_);
      if (!status || !WIFSTOPPED(*status)) return status;
      // A viewer that met the terminal in another's hands meanwhile (it
      // stopped at a read or a change of modes) only goes on.
      const int signal = WSTOPSIG(*status);
      if (signal == SIGTTIN || signal == SIGTTOU) {
        continueIt();
      } else {
        stopWithIt();
      }
    }
  }

  // Ends what is left of it: a hang-up (and SIGCONT, should it be stopped),
  // then SIGKILL to whatever is still there after a moment; reaps it.
  void end() {
    const pid_t target = ownGroup_ ? -pid_ : pid_;
    ::kill(target, SIGHUP);
    ::kill(target, SIGCONT);
    const auto deadline = Clock::now() + kHangUpGrace;
    bool reaped = waitFor(pid_, deadline, {}).has_value();
    // Members of its group that outlive it get the rest of the moment.
    while (reaped && ownGroup_ && ::kill(target, 0) == 0 && Clock::now() < deadline) {
      const SignalsHeld held;
      sleepUntil(-1, deadline, true, held.open);
    }
    ::kill(target, SIGKILL);
    int status = 0;
    while (!reaped && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }

  // The terminal back to the program, once the viewer has ended.
  void takeTerminalBack() const {
    if (ownGroup_) giveTerminal(::getpgrp());
  }

 private:
  // Ctrl+Z stopped the viewer (the terminal sends SIGTSTP to its group alone):
  // as a shell does with a stopped job, the program takes the terminal back
  // in the modes it handed over, and stops itself for its own shell where
  // there is job control; once continued it gives the viewer the terminal in
  // the viewer's own modes again and continues it.
  void stopWithIt() {
    termios viewerModes{};
    const bool saved = ::tcgetattr(STDIN_FILENO, &viewerModes) == 0;
    giveTerminal(::getpgrp());
    if (haveModes_) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &handedModes_);
    struct sigaction tstp {};
    sigaction(SIGTSTP, nullptr, &tstp);
    if (tstp.sa_handler == SIG_DFL) ::kill(0, SIGTSTP);  // stopped here until continued
    if (saved) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &viewerModes);
    continueIt();
  }

  void continueIt() {
    giveTerminal(pid_);
    ::kill(-pid_, SIGCONT);
  }

  pid_t pid_;
  bool ownGroup_;
  bool haveModes_ = false;
  termios handedModes_{};
  struct sigaction previousChild_ {};
};

Start runKeepingTerminal(const std::vector<std::string>& argv, const ViewerHooks& hooks) {
  const bool ownGroup = leadsTerminal();
  const SpawnAttributes attr(ownGroup ? Place::OwnGroup : Place::ProgramGroup);
  const SpawnActions actions(ownGroup);
  std::vector<char*> args = argumentsOf(argv);
  const BreakKeyIgnored ignored;
  if (hooks.handOver) hooks.handOver();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], actions.get(), attr.get(), args.data(), environ);
  if (error != 0) {
    if (ownGroup) giveTerminal(::getpgrp());
    return spawnFailure(error);
  }
  const Clock::time_point started = Clock::now();
  TerminalViewer viewer(pid, ownGroup);
  const std::optional<int> status = viewer.wait(hooks.stop);
  if (!status) viewer.end();  // the program is ending: nothing of the viewer stays
  viewer.takeTerminalBack();
  if (status && failedStatus(*status) && Clock::now() - started < kFailingTime)
    return Start::Failed;
  return Start::Done;
}

// The middle process of a desktop viewer: out of the program's session, it
// starts the viewer with nothing of the terminal, watches it for the time in
// which it may fail, reports on `report` and ends. The viewer is then no
// child of the program's, so none is left unreaped.
[[noreturn]] void startDetached(std::vector<char*>& args, const SpawnAttributes& attr, int report) {
  ::setsid();
  Start result = Start::Failed;
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
    if (null > STDERR_FILENO) ::close(null);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], nullptr, attr.get(), args.data(), environ);
    if (error != 0) {
      result = spawnFailure(error);
    } else {
      const std::optional<int> status = waitFor(pid, Clock::now() + kFailingTime, {});
      result = status && failedStatus(*status) ? Start::Failed : Start::Done;
    }
  }
  const char byte = static_cast<char>(result);
  while (::write(report, &byte, 1) < 0 && errno == EINTR) {
  }
  ::_exit(0);
}

Start runDetached(const std::vector<std::string>& argv, const ViewerHooks& hooks) {
  const SpawnAttributes attr(Place::OwnSession);
  std::vector<char*> args = argumentsOf(argv);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return spawnFailure(errno);
  const pid_t middle = ::fork();
  if (middle < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return spawnFailure(error);
  }
  if (middle == 0) {
    ::close(report[0]);
    startDetached(args, attr, report[1]);
  }
  ::close(report[1]);
  char byte = static_cast<char>(Start::Failed);
  bool stopped = false;
  for (;;) {
    const SignalsHeld held;
    pollfd fd{report[0], POLLIN, 0};
    const int n = ::poll(&fd, 1, 0);
    if (n > 0) {
      const ssize_t got = ::read(report[0], &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got != 1) byte = static_cast<char>(Start::Failed);  // it ended without a word
      break;
    }
    if (n < 0 && errno != EINTR) break;
    if (hooks.stop && hooks.stop()) {
      stopped = true;
      byte = static_cast<char>(Start::Done);
      break;
    }
    sleepUntil(report[0], std::nullopt, false, held.open);
  }
  ::close(report[0]);
  // The middle process ends once it has reported. A program that is ending
  // does not wait for it.
  int status = 0;
  while (::waitpid(middle, &status, stopped ? WNOHANG : 0) < 0 && errno == EINTR) {
  }
  return static_cast<Start>(byte);
}

}  // namespace

void openViewer(const std::vector<std::vector<std::string>>& commands, const ViewerHooks& hooks) {
  const bool desktop = graphicalSession();
  for (const auto& argv : commands) {
    if (argv.empty()) continue;
    const Start result = desktop && !terminalBrowser(argv[0]) ? runDetached(argv, hooks)
                                                              : runKeepingTerminal(argv, hooks);
    if (result == Start::Done) return;
    if (result == Start::NoMemory) throw Failure{FailureCode::OutOfMemory};
    if (hooks.stop && hooks.stop()) return;  // the program is ending: no other viewer
  }
  throw Failure{FailureCode::IllegalFunctionCall};
}

std::string_view defaultViewer() {
  return "xdg-open";
}

}  // namespace plovenka
