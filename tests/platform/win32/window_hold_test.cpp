// When the last message waits for a key before the console window closes.

#include "platform/win32/window_hold.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace plovenka::term {
namespace {

struct HoldCase {
  const char* name;
  EndReason reason;
  ConsoleAtEnd console;
  bool waits;
};

void PrintTo(const HoldCase& c, std::ostream* out) {
  *out << c.name;
}

const HoldCase kCases[] = {
    {"DoubleClickedFailure", EndReason::Failure, {1, true, true}, true},
    {"FromACommandPrompt", EndReason::Failure, {2, true, true}, false},
    {"UnderABatchFileInACommandPrompt", EndReason::Failure, {3, true, true}, false},
    // A failed GetConsoleProcessList counts none: no console to wait on.
    {"NoConsole", EndReason::Failure, {0, false, false}, false},
    {"InputRedirected", EndReason::Failure, {1, false, true}, false},
    {"OutputRedirected", EndReason::Failure, {1, true, false}, false},
    // The user ended the program (Konec, the break key): nothing is left to read.
    {"DoubleClickedNormalEnd", EndReason::Normal, {1, true, true}, false},
};

class WindowHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(WindowHold, WaitsOnlyWhereTheWindowClosesWithAMessageUnread) {
  EXPECT_EQ(waitsForKeyAtEnd(GetParam().reason, GetParam().console), GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(Ends, WindowHold, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace plovenka::term
