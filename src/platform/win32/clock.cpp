// The local time on Windows.

#include <windows.h>

#include "platform/clock.h"

namespace plovenka {

LocalTime systemTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {
      now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

}  // namespace plovenka
