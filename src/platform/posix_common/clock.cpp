// The local time on a POSIX system, and in the browser through Emscripten's C
// library.

#include <sys/time.h>

#include <ctime>

#include "platform/clock.h"

namespace plovenka {

LocalTime systemTime() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  localtime_r(&tv.tv_sec, &tm);
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int>(tv.tv_usec / 10000)};
}

}  // namespace plovenka
