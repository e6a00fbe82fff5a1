#pragma once
// What the tests do differently on Windows: the tests that need a fault only a
// POSIX system can make skip there with the reason, and a viewer that does
// nothing is a program that Windows has.

#include <string_view>

namespace plovenka::test {

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

// A BROWSER that starts, takes the report's name and ends at once.
inline constexpr std::string_view kQuietViewer = kOnWindows ? "cmd /c rem" : "true";

}  // namespace plovenka::test

// Skips the test on Windows, saying why.
#define SKIP_ON_WINDOWS(reason) \
  if (::plovenka::test::kOnWindows) GTEST_SKIP() << "on Windows: " << (reason)
