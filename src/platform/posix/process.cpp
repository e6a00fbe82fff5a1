// Running a program on a POSIX system: posix_spawn and a polled wait.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <ctime>

#include "base/failure.h"
#include "platform/process.h"

extern char** environ;

namespace plovenka {

void runProgram(const std::vector<std::string>& argv, const std::function<bool()>& stop) {
  if (argv.empty()) throw Failure{FailureCode::IllegalFunctionCall};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The program may ignore or block signals for itself (the break key, SIGPIPE);
  // the child starts with the defaults.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) throw Failure{FailureCode::OutOfMemory};
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0)
    throw Failure{error == ENOMEM ? FailureCode::OutOfMemory : FailureCode::IllegalFunctionCall};
  // Polled, so that a break key or a hang-up meanwhile ends the wait at once.
  constexpr timespec kPause{0, 20'000'000};
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    if (stop && stop()) return;
    ::nanosleep(&kPause, nullptr);
  }
}

std::string_view defaultViewer() {
  return "xdg-open";
}

}  // namespace plovenka
