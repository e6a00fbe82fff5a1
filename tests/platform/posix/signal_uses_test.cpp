// The ncursesw backend's table of the POSIX signals, against the kernel.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/terminal_tables.h"

namespace plovenka::term {
namespace {

// Every signal whose default action ends the process has its place in the
// table (the real-time ones are all fatal): asked of the kernel, one child
// per signal.
TEST(TerminalTables, EverySignalThatKillsIsInTheTable) {
  for (int sig = 1; sig < SIGRTMIN; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      raise(sig);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      continue;
    }
    if (!WIFSIGNALED(status)) continue;
    const auto uses = signalUses();
    const bool listed = std::any_of(uses.begin(), uses.end(),
                                    [sig](const SignalEntry& e) { return e.number == sig; });
    EXPECT_TRUE(listed) << strsignal(sig) << " kills, and the table lacks it";
  }
}

}  // namespace
}  // namespace plovenka::term
