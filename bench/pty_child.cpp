/*
 * Starts a program on a pseudo-terminal of its own and measures it through the master side and
 * /proc. After the constructor has forked, a caller alternates send() or paste() with the waits,
 * and closeTerminal() comes last, since it gives up the master descriptor. Output is taken in only
 * by readFor(), which keeps out_, lastByte_ and hungUp_ current; the waits decide by these. reap()
 * collects the child once and stores its usage, and reaped_ then keeps the other methods from
 * waiting for or killing a process ID that is no longer theirs.
 */
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace plovenka::bench {

namespace {

// Shared by waitUntilWaiting() and waitForReaction(), which throw once it has passed.
constexpr int kSettleLimitMs = 10'000;

// System calls in which a program sits when it waits for the user.
bool waitsForInput(long number, unsigned long firstArgument) {
  switch (number) {
    case SYS_read:
      // The first argument of read is the descriptor, so a read from anything else, such as a
      // file, counts as work.
      return firstArgument == 0;  // standard input
    case SYS_poll:
    case SYS_ppoll:
    case SYS_select:
    case SYS_pselect6:
    case SYS_epoll_wait:
    case SYS_epoll_pwait:
      // The first argument is no input descriptor here, so any such call counts; the quiet output
      // has to supply the rest of the evidence.
      return true;
    default:
      return false;
  }
}

double toMs(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
}

// The kB figures of `fields` in /proc/PID/FILE, added up; 0 where the file
// cannot be read (the child is gone).
long procKiB(pid_t pid, const char* file, std::initializer_list<std::string_view> fields) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), file);
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return 0;
  long total = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    const std::string_view text(line);
    for (const std::string_view field : fields) {
      long kib = 0;
      // The colon must follow directly, so that a field does not match a longer name that begins
      // with it. Matching lines add up: Private_Clean 120 kB and Private_Dirty 300 kB give 420.
      if (text.size() > field.size() && text.substr(0, field.size()) == field &&
          text[field.size()] == ':' && std::sscanf(line + field.size() + 1, " %ld kB", &kib) == 1)
        total += kib;
    }
  }
  std::fclose(f);
  return total;
}

}  // namespace

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

PtyChild::PtyChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& dir) {
  // Everything the child needs is prepared before the fork.
  std::vector<char*> args, envs;
  // execve wants non-const pointers but does not write through them. They borrow from argv and
  // env, which outlive the constructor.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envs.push_back(const_cast<char*>(e.c_str()));
  envs.push_back(nullptr);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;

  // Taken before the fork, so start-up times include creating the process. lastByte_ needs a
  // starting value for a program that writes nothing.
  start_ = Clock::now();
  lastByte_ = start_;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The child leaves with _exit, because exit would flush its copy of the parent's stdio buffers
    // and run the parent's exit handlers.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envs.data());
    _exit(127);
  }
  // Lets readFor() drain the terminal until EAGAIN instead of blocking on the last read. Writes
  // can then fail with EAGAIN too, which send() and paste() allow for.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  out_.reserve(16 * 1024);
}

PtyChild::~PtyChild() {
  // Reached without closeTerminal() when a measurement throws; killing and reaping here leaves
  // neither a running program nor a zombie.
  if (!reaped_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
}

bool PtyChild::readFor(int timeoutMs) {
  if (hungUp_) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  // Stamped as poll returns, before the copying, so reading a large output does not make it look
  // later. Everything drained in this call shares the stamp.
  const auto seen = Clock::now();
  bool any = false;
  std::array<char, 8192> buf;
  for (;;) {
    const ssize_t n = read(master_, buf.data(), buf.size());
    if (n > 0) {
      out_.append(buf.data(), static_cast<std::size_t>(n));
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    hungUp_ = true;  // EIO: nobody has the terminal open any more
    break;
  }
  if (any) lastByte_ = seen;
  return any;
}

bool PtyChild::asleepWaitingForInput() const {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid_));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return true;  // no way to look: the quiet output must do
  long number = -1;
  unsigned long first = 0;
  // The file holds the call's number and its arguments in hexadecimal. For a process that is
  // running it holds a word instead, so nothing is parsed and the answer is false.
  const int got = std::fscanf(f, "%ld %lx", &number, &first);
  std::fclose(f);
  return got == 2 && waitsForInput(number, first);
}

double PtyChild::cpuSoFarMs() const {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid_));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return 0;
  unsigned long long ns = 0;
  // The first figure is the time spent on the CPU in nanoseconds: 2500000 gives 2.5 ms.
  const int got = std::fscanf(f, "%llu", &ns);
  std::fclose(f);
  return got == 1 ? static_cast<double>(ns) / 1e6 : 0;
}

long PtyChild::peakResidentKiB() const {
  return procKiB(pid_, "status", {"VmHWM"});
}

long PtyChild::residentNowKiB() const {
  return procKiB(pid_, "smaps_rollup", {"Rss"});
}

long PtyChild::privateNowKiB() const {
  return procKiB(pid_, "smaps_rollup", {"Private_Clean", "Private_Dirty"});
}

bool PtyChild::reap(bool block) {
  if (reaped_) return true;
  rusage usage{};
  // With WNOHANG, wait4 returns 0 while the child still runs, which gives false. Only the call
  // that collects the child fills in the usage figures.
  const pid_t r = wait4(pid_, &status_, block ? 0 : WNOHANG, &usage);
  if (r != pid_) return false;
  reaped_ = true;
  maxRssKiB_ = usage.ru_maxrss;
  cpuTotalMs_ = toMs(usage.ru_utime) + toMs(usage.ru_stime);
  return true;
}

Clock::time_point PtyChild::waitUntilWaiting() {
  const auto from = Clock::now();
  const auto limit = from + std::chrono::milliseconds(kSettleLimitMs);
  for (;;) {
    const auto now = Clock::now();
    if (now > limit) throw std::runtime_error("the program did not settle");
    // The quiet counts from this call at the earliest. After a send() the last byte may be long
    // past, and without `from` the wait could end before the program had reacted. A byte seen 20
    // ms ago leaves 40 of the 60 ms.
    const auto quietSince = std::max(lastByte_, from);
    const int left = kQuietMs - static_cast<int>(millisecondsBetween(quietSince, now));
    if (left > 0) {
      readFor(left);
    } else if (asleepWaitingForInput()) {
      return lastByte_;
    } else {
      // Quiet but still computing: look again shortly, and take in any output, which starts the
      // quiet period anew.
      readFor(2);
    }
    if (hungUp_ || reap(false)) throw std::runtime_error("the program ended");
  }
}

Clock::time_point PtyChild::waitForReaction() {
  const std::size_t before = out_.size();
  const auto limit = Clock::now() + std::chrono::milliseconds(kSettleLimitMs);
  while (Clock::now() < limit) {
    readFor(5);
    if (out_.size() > before) return lastByte_;
    // The end of the program counts as its reaction, with the present moment as its time.
    if (hungUp_ || reap(false)) return Clock::now();
  }
  throw std::runtime_error("no reaction");
}

void PtyChild::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) throw std::runtime_error("cannot write to the terminal");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyChild::paste(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN)
      throw std::runtime_error("cannot write to the terminal");
    // Waits for room or for output. A program blocked on writing its output would stop reading its
    // input, and neither side would get further. The limit of 100 ms lets the check below notice a
    // program that has ended.
    pollfd p{master_, POLLOUT | POLLIN, 0};
    poll(&p, 1, 100);
    if ((p.revents & POLLIN) != 0) readFor(0);
    if (hungUp_ || reap(false)) throw std::runtime_error("the program ended");
  }
}

ChildEnd PtyChild::closeTerminal() {
  ChildEnd end;
  end.endedBefore = reap(false);
  // These figures come from /proc, so they must be read before the process is reaped.
  const double cpuBefore = end.endedBefore ? 0 : cpuSoFarMs();
  end.rssWaitingKiB = end.endedBefore ? 0 : residentNowKiB();
  end.privateWaitingKiB = end.endedBefore ? 0 : privateNowKiB();
  const auto closed = Clock::now();
  // Closing the master side hangs up the terminal; the blocking reap() then lasts as long as the
  // program takes to end.
  close(master_);
  master_ = -1;
  reap(true);
  end.exitMs = end.endedBefore ? 0 : millisecondsBetween(closed, Clock::now());
  end.cpuTotalMs = cpuTotalMs_;
  end.cpuBeforeMs = cpuBefore;
  // The two CPU figures come from different kernel accounts and may disagree slightly: a total of
  // 12.0 after 12.3 before gives 0, not -0.3.
  end.cpuAfterMs = end.endedBefore ? 0 : std::max(0.0, cpuTotalMs_ - cpuBefore);
  end.maxRssKiB = maxRssKiB_;
  return end;
}

}  // namespace plovenka::bench
