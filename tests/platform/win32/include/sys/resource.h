#pragma once
// File size limits, which Windows does not have: the calls fail and change
// nothing; tests that need the limit skip on Windows (see windows_skip.h).

#include <errno.h>
#include <signal.h>

using rlim_t = unsigned long long;
struct rlimit {
  rlim_t rlim_cur;
  rlim_t rlim_max;
};
inline constexpr int RLIMIT_FSIZE = 1;
inline constexpr int SIGXFSZ = SIGTERM;  // a signal the C runtime knows
using sighandler_t = void (*)(int);

inline int getrlimit(int, rlimit*) {
  errno = ENOSYS;
  return -1;
}
inline int setrlimit(int, const rlimit*) {
  errno = ENOSYS;
  return -1;
}
