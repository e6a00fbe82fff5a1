// How the ncursesw backend treats each POSIX signal (see terminal_tables.h).

#include <csignal>

#include "platform/terminal_tables.h"

namespace plovenka::term {

namespace {

constexpr SignalEntry kSignalUses[] = {
    {SIGINT, SignalUse::Break},
    {SIGTERM, SignalUse::End},
    {SIGHUP, SignalUse::End},
    {SIGTSTP, SignalUse::Suspend},
    {SIGCONT, SignalUse::Continue},
    {SIGPIPE, SignalUse::Ignore},
    {SIGXFSZ, SignalUse::Ignore},
    // Faults first, then every other signal whose default ends the process.
    {SIGSEGV, SignalUse::Fatal},
    {SIGBUS, SignalUse::Fatal},
    {SIGFPE, SignalUse::Fatal},
    {SIGILL, SignalUse::Fatal},
    {SIGABRT, SignalUse::Fatal},
    {SIGQUIT, SignalUse::Fatal},
    {SIGTRAP, SignalUse::Fatal},
    {SIGSYS, SignalUse::Fatal},
    {SIGUSR1, SignalUse::Fatal},
    {SIGUSR2, SignalUse::Fatal},
    {SIGALRM, SignalUse::Fatal},
    {SIGVTALRM, SignalUse::Fatal},
    {SIGPROF, SignalUse::Fatal},
    {SIGXCPU, SignalUse::Fatal},
    {SIGIO, SignalUse::Fatal},
    {SIGSTKFLT, SignalUse::Fatal},
    {SIGPWR, SignalUse::Fatal},
};

}  // namespace

std::span<const SignalEntry> signalUses() {
  return kSignalUses;
}

}  // namespace plovenka::term
