/*
 * Runs a program on a pseudo-terminal and keeps the screen it draws in a libvterm emulator. The
 * constructor forks a small shell process, which forks the program; over one pipe the shell sends
 * back the program's pid and wait statuses, over another it takes commands. There is no reader
 * thread: pump() moves one chunk of output into output_ and the emulator, then lets reap() take in
 * new statuses, and the typing and waiting methods loop around it. What the cell, cursor and pen
 * readers return is therefore as fresh as the last pump.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "base/cp852.h"

namespace plovenka::e2e {

namespace {

// Output quiet for this long counts as a settled screen.
constexpr int kQuietMs = 15;

// PC colour numbers of the ANSI colours 0..7 (ANSI 1 is red, PC 1 is blue).
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Short writes are normal on a terminal, so the loop drops what was taken and goes on until
// nothing is left; errors other than EINTR and EAGAIN throw.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // while type() has the terminal in non-blocking mode
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 10);
        continue;
      }
      throw std::runtime_error(std::string("write to the terminal: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// libvterm takes plain C function pointers, so these are static and find their session through the
// user pointer given at registration.
struct SessionCallbacks {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
    return 1;
  }
  // Answers of the emulator (device reports) go back to the program.
  static void answer(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<PtySession*>(user);
    // closeTerminal() leaves the old number in master_, so masterOpen_ is what tells whether it
    // may still be written to.
    if (self->masterOpen_) writeAll(self->master_, std::string_view(bytes, length));
  }
};

namespace {
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, &SessionCallbacks::setTermProp, nullptr, nullptr, nullptr, nullptr,
};
}  // namespace

PtySession::PtySession(const SessionOptions& options)
    : options_(options), rows_(options.rows), cols_(options.cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &SessionCallbacks::answer, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so no change the program makes to the modes can be in it.
  tcgetattr(slave_, &initialModes_);

  // Stays -1 without separate input, which tells runShell() to use the terminal itself as standard
  // input.
  int inputSlave = -1;
  if (options_.separateInput) {
    if (openpty(&inputMaster_, &inputSlave, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    fcntl(inputMaster_, F_SETFD, FD_CLOEXEC);
    fcntl(inputSlave, F_SETFD, FD_CLOEXEC);
    // Keys arrive one by one, as on the terminal that curses sets up.
    termios raw{};
    tcgetattr(inputSlave, &raw);
    cfmakeraw(&raw);
    tcsetattr(inputSlave, TCSANOW, &raw);
  }

  // reports carries the program's pid first and then one int per change of state; commands carries
  // single letters, and its end of file tells the shell to finish.
  int reports[2], commands[2];
  if (pipe2(reports, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  shellPid_ = fork();
  if (shellPid_ < 0) throw std::runtime_error("fork failed");
  if (shellPid_ == 0) {
    ::close(master_);
    // The shell must not keep the test's ends: with its own copy of commands[1] open it would
    // never read end of file there.
    if (inputMaster_ >= 0) ::close(inputMaster_);
    ::close(reports[0]);
    ::close(commands[1]);
    runShell(inputSlave, reports[1], commands[0]);
  }
  ::close(reports[1]);
  ::close(commands[0]);
  reports_ = reports[0];
  commands_ = commands[1];
  // This read still blocks, so it waits for the shell's first report, the pid; a shell that ended
  // before sending it gives a short read and the throw.
  if (::read(reports_, &pid_, sizeof pid_) != static_cast<ssize_t>(sizeof pid_))
    throw std::runtime_error("the shell did not start the program");
  // From here on reap() must be able to find the pipe empty without waiting.
  fcntl(reports_, F_SETFL, O_NONBLOCK);
  inputSlave_ = inputSlave;
}

// The handler only sets this flag; the loop in runShell() does the actual passing on, at its next
// turn.
volatile sig_atomic_t gShellHungUp = 0;
extern "C" void onShellHangUp(int) {
  gShellHungUp = 1;
}

// The shell: leads the terminal's session, starts the program as its one job
// in the foreground, reports the program's every change of state, takes the
// terminal back when it stops and gives it again on "f". Passes a hang-up on
// to the job, as shells do. Never returns.
[[noreturn]] void PtySession::runShell(int inputSlave, int reports, int commands) {
  // Only a session leader without a controlling terminal can acquire one, so setsid() has to
  // precede TIOCSCTTY.
  setsid();
  ioctl(slave_, TIOCSCTTY, 0);
  // The shell calls tcsetpgrp() while it is itself in the background, which would stop it if
  // SIGTTOU were not ignored.
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) ::signal(sig, SIG_IGN);
  struct sigaction hup {};
  hup.sa_handler = onShellHangUp;
  sigemptyset(&hup.sa_mask);
  sigaction(SIGHUP, &hup, nullptr);

  const pid_t program = fork();
  if (program < 0) _exit(125);
  if (program == 0) {
    // Both the child and the shell set the process group and the foreground, so it holds whichever
    // of them runs first. The child does it before its signals go back to default, as SIGTTOU must
    // still be ignored for tcsetpgrp().
    setpgid(0, 0);
    tcsetpgrp(slave_, getpid());
    dup2(inputSlave >= 0 ? inputSlave : slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    // Runs after the dup2 calls, since slave_ and inputSlave are among the descriptors closed
    // here.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    sigset_t none;
    sigemptyset(&none);
    // A signal mask and ignored signals both survive exec, so the program would otherwise start
    // with the shell's ignored SIGINT, SIGTSTP and others.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Set while the process still has its first user id: raising a hard limit takes privileges
    // that the change of account below gives up.
    for (const auto& [resource, value] : options_.limits) {
      const rlimit limit{value, value};
      setrlimit(resource, &limit);
    }
    if (options_.account >= 0) {
      const auto id = static_cast<uid_t>(options_.account);
      // Groups go first and the user id last, because without root the process could no longer
      // change its groups.
      if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0)
        _exit(124);
    }
    // Done under the new account, so that account needs access to the directory. A failure before
    // the program runs shows as its exit code: 124 account, 126 directory, 127 exec.
    if (chdir(options_.workDir.c_str()) != 0) _exit(126);
    for (const char* name :
         {"LC_ALL", "LC_CTYPE", "LANGUAGE", "LINES", "COLUMNS", "ESCDELAY", "BROWSER", "TERMINFO",
          "NCURSES_NO_UTF8_ACS", "DISPLAY", "WAYLAND_DISPLAY"}) {
      unsetenv(name);
    }
    setenv("TERM", options_.term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    // Applied last, so a case can override TERM and LANG or bring back a variable removed above.
    for (const auto& [name, value] : options_.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(options_.binary.c_str())};
    for (const auto& arg : options_.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (options_.args.empty()) {
      execv(argv[0], argv.data());
    } else {
      execvp(argv[0], argv.data());
    }
    _exit(127);
  }
  setpgid(program, program);
  tcsetpgrp(slave_, program);
  auto report = [&](const void* data, std::size_t size) {
    if (::write(reports, data, size) != static_cast<ssize_t>(size)) _exit(125);
  };
  report(&program, sizeof program);
  for (;;) {
    // The flag is cleared before the signals go out, so a hang-up arriving meanwhile is handled on
    // the next turn. SIGCONT follows because a stopped job acts on SIGHUP only once it continues.
    if (gShellHungUp) {
      gShellHungUp = 0;
      ::kill(-program, SIGHUP);
      ::kill(-program, SIGCONT);
    }
    int status = 0;
    // WNOHANG keeps the loop free to serve commands; the other two flags make stops and continues
    // show up as well as the end.
    const pid_t changed = waitpid(program, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (changed == program) {
      report(&status, sizeof status);
      if (WIFSTOPPED(status)) tcsetpgrp(slave_, getpgrp());
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
    pollfd fd{commands, POLLIN, 0};
    // The 5 ms timeout also paces the loop, so a change of state is noticed within about that
    // time.
    if (::poll(&fd, 1, 5) > 0) {
      char command = 0;
      const ssize_t n = ::read(commands, &command, 1);
      if (n == 0) {
        // The test is gone: so is its program.
        ::kill(-program, SIGKILL);
        waitpid(program, &status, 0);
        _exit(0);
      }
      if (n == 1 && command == 'f') {
        // The terminal is handed over before SIGCONT; a program resumed in the background could be
        // stopped again as soon as it reads the terminal.
        tcsetpgrp(slave_, program);
        ::kill(-program, SIGCONT);
      }
    }
  }
}

// commands_ is closed before the waitpid(), since its end of file is what makes a shell still in
// its loop kill the job and exit.
PtySession::~PtySession() {
  if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
  ::close(commands_);  // the shell then ends too
  if (shellPid_ > 0) {
    int status = 0;
    waitpid(shellPid_, &status, 0);
  }
  ::close(reports_);
  if (masterOpen_) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (inputMaster_ >= 0) ::close(inputMaster_);
  if (inputSlave_ >= 0) ::close(inputSlave_);
  vterm_free(vt_);
}

void PtySession::type(std::string_view bytes) {
  const int fd = options_.separateInput ? inputMaster_ : master_;
  if (options_.separateInput && inputMaster_ < 0)
    throw std::runtime_error("standard input is closed");
  if (!options_.separateInput && !masterOpen_) throw std::runtime_error("the terminal is closed");
  // Non-blocking, because a blocking write could wait for a program that is itself stuck writing
  // output nobody reads. The old flags are put back on the way out.
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // If the program ends midway, the remaining bytes are dropped without an error.
  while (!bytes.empty() && running()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      fcntl(fd, F_SETFL, flags);
      throw std::runtime_error(std::string("write to the terminal: ") + std::strerror(errno));
    }
    // The program has not read what came before: read what it wrote, then
    // look again.
    const short events = fd == master_ ? POLLOUT | POLLIN : POLLOUT;
    // The second entry counts only when input has a pseudo-terminal of its own and the screen's
    // one is still open; otherwise the first covers both directions or is all there is.
    pollfd fds[2] = {{fd, events, 0}, {master_, POLLIN, 0}};
    ::poll(fds, fd == master_ || !masterOpen_ ? 1 : 2, 10);
    drainQuietly();
    reap();
  }
  fcntl(fd, F_SETFL, flags);
}

PtySession::Usage PtySession::usage() const {
  Usage out;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the name (which may hold blanks) in parentheses.
  const auto close = text.rfind(')');
  // No stat text, as when the process is gone, leaves both numbers 0.
  if (close == std::string::npos) return out;
  // Skips the parenthesis and the blank after it, so the first word read is field 3; user and
  // system time are fields 14 and 15.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  // Clock ticks to milliseconds: at 100 ticks a second, 12 + 3 ticks give 150 ms.
  out.cpuMs = (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // 24 is the length of the label with its colon. Matching at the line's start keeps the
    // nonvoluntary count out.
    if (line.starts_with("voluntary_ctxt_switches:")) out.wakeups = std::stol(line.substr(24));
  }
  return out;
}

// Takes every status waiting in the pipe, in order, and stops when it is empty. One that is
// neither a stop nor a continue is final: it fills status_, which turns running() false and ends
// all further reading.
void PtySession::reap() {
  int status = 0;
  while (!status_ && ::read(reports_, &status, sizeof status) == sizeof status) {
    if (WIFSTOPPED(status)) {
      stopped_ = true;
    } else if (WIFCONTINUED(status)) {
      stopped_ = false;
    } else {
      stopped_ = false;
      status_ = status;
    }
  }
}

// Only sends the request; stopped() changes later, when the shell's report of the continue has
// been read by reap().
void PtySession::foreground() {
  if (::write(commands_, "f", 1) != 1) throw std::runtime_error("the shell is gone");
}

void PtySession::scribble(std::string_view bytes) {
  // Written on the slave side, so the bytes come back through the master like the program's own
  // output and land in output_ and the emulator.
  writeAll(slave_, bytes);
}

// Wine's ESC [ m is foreground 7 and no more (see SessionOptions).
std::string PtySession::wineAttributes(std::string_view bytes) {
  constexpr std::string_view kReset = "\x1b[m";
  // Puts what the last call held back in front. A chunk ending in "x ESC [" yields "x" and holds
  // "ESC ["; if the next starts with "m", the whole sequence is found and becomes ESC [ 39 m,
  // which resets the foreground alone.
  std::string in = std::exchange(wineHeld_, {}) + std::string(bytes);
  std::string out;
  for (std::size_t at = 0; at < in.size();) {
    const auto found = in.find(kReset, at);
    if (found == std::string::npos) {
      // A cut-off ESC or ESC [ at the end waits for the next read.
      std::size_t keep = 0;
      // Tries the sequence's first one and two bytes against the end of the input; the longest
      // match is kept.
      for (std::size_t n = 1; n < kReset.size() && n <= in.size() - at; ++n) {
        if (in.compare(in.size() - n, n, kReset.substr(0, n)) == 0) keep = n;
      }
      out.append(in, at, in.size() - at - keep);
      wineHeld_ = in.substr(in.size() - keep);
      break;
    }
    out.append(in, at, found - at);
    out += "\x1b[39m";
    at = found + kReset.size();
  }
  return out;
}

// Reads for at most `timeoutMs` (returning as soon as one chunk came).
void PtySession::pump(int timeoutMs) {
  if (!masterOpen_) {
    reap();
    return;
  }
  pollfd fd{master_, POLLIN, 0};
  const int n = ::poll(&fd, 1, timeoutMs);
  if (n > 0 && (fd.revents & POLLIN)) {
    char buf[65536];
    const ssize_t got = ::read(master_, buf, sizeof buf);
    if (got > 0) {
      // output_ gets the bytes as they were read; only the emulator sees the Wine translation.
      output_.append(buf, static_cast<std::size_t>(got));
      std::string bytes(buf, static_cast<std::size_t>(got));
      if (options_.wineConsole) bytes = wineAttributes(bytes);
      vterm_input_write(vt_, bytes.data(), bytes.size());
      vterm_screen_flush_damage(screen_);
    }
  }
  reap();
}

void PtySession::drainQuietly() {
  if (!masterOpen_) return;
  for (;;) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN)) return;
    const std::size_t before = output_.size();
    pump(0);
    // No growth means the read brought nothing, so going on could loop without end.
    if (output_.size() == before) return;
  }
}

int PtySession::unreadKeys() const {
  int waiting = 0;
  // Asks the slave side, where typed bytes queue for the program. A failure gives -1, which
  // waitForKeysRead() does not take for "all read".
  if (ioctl(options_.separateInput ? inputSlave_ : slave_, FIONREAD, &waiting) != 0) return -1;
  return waiting;
}

bool PtySession::waitForKeysRead(std::chrono::milliseconds timeout) {
  // The program's end also counts as success, even with keys left unread.
  return waitUntil([&] { return !running() || unreadKeys() == 0; }, timeout);
}

bool PtySession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::size_t before = output_.size();
    pump(kQuietMs);
    // Quiet means that one pump of kQuietMs added nothing, so `done` is normally not asked about a
    // half-drawn screen.
    const bool quiet = output_.size() == before;
    if (quiet && done()) return true;
    // An ended program will draw nothing more, so the answer after a last drain is final and the
    // timeout need not run out.
    if (quiet && !running()) {
      drainQuietly();
      return done();
    }
    // Output that never pauses ends here, with `done` checked once on whatever the screen shows.
    if (Clock::now() >= deadline) return done();
  }
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running() && Clock::now() < deadline) pump(10);
  // Output written just before the end may still be queued; this brings it to the screen before
  // the caller looks.
  drainQuietly();
  return status_;
}

void PtySession::resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  // The emulator changes size before the kernel is told, so the redraw that SIGWINCH sets off
  // meets a screen of the new size.
  vterm_set_size(vt_, rows_, cols_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  // The kernel tells the program's process group with SIGWINCH.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::signal(int sig) {
  if (running()) ::kill(pid_, sig);
}

void PtySession::closeInput() {
  if (!options_.separateInput) {
    closeTerminal();
    return;
  }
  if (inputMaster_ >= 0) ::close(inputMaster_);
  // Marks the input as closed: type() then throws, and the destructor does not close it twice.
  inputMaster_ = -1;
}

void PtySession::closeTerminal() {
  if (!masterOpen_) return;
  // Output still unread would be lost with the master.
  drainQuietly();
  ::close(master_);
  masterOpen_ = false;
}

ShownCell PtySession::cell(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  ShownCell out;
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  // Turns an emulator colour into a PC number, or -1 for direct colours and indexes from 16 up.
  // Bold red with boldIsBright: ANSI 1 becomes 9, then PC 4 + 8 = 12.
  auto pc = [&](const VTermColor& colour, bool isFg) {
    if (isFg && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!isFg && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
    int index = colour.indexed.idx;
    if (isFg && index < 8 && c.attrs.bold && options_.boldIsBright) index += 8;
    if (index >= 16) return -1;
    return kPcOfAnsi[index % 8] + (index >= 8 ? 8 : 0);
  };
  out.fg = pc(c.fg, true);
  out.bg = pc(c.bg, false);
  // Swapped after conversion, so default colours in reverse read as 0 on 7.
  if (c.attrs.reverse) std::swap(out.fg, out.bg);
  return out;
}

std::pair<int, int> PtySession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

bool PtySession::penIsDefault() const {
  VTermState* state = vterm_obtain_state(vt_);
  VTermValue v{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  // Tests the emulator's mark for "default", not the colour's value.
  if (!VTERM_COLOR_IS_DEFAULT_FG(&v.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&v.color)) return false;
  for (VTermAttr attr :
       {VTERM_ATTR_BOLD, VTERM_ATTR_REVERSE, VTERM_ATTR_BLINK, VTERM_ATTR_ITALIC}) {
    vterm_state_get_penattr(state, attr, &v);
    if (v.boolean) return false;
  }
  // Underline is a number, not a boolean, since it has several styles; 0 is none.
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
  return v.number == 0;
}

std::string PtySession::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line;
    for (int c = 1; c <= cols_; ++c) cp852::appendUtf8(line, cell(r, c).ch);
    // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

termios PtySession::modes() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

}  // namespace plovenka::e2e
