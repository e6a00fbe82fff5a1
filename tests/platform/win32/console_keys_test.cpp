// Key events of the Win32 console as the program's keys: the PC's codes,
// written out here by hand.

#include "platform/win32/console_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace plovenka::term {
namespace {

// Checks how a console key event becomes a key of the program, and which events may open an escape
// sequence. In the table, cursor and function keys are known by their virtual key, letters and
// digits by their character, and a modifier pressed alone gives an empty optional. The
// parameterised test compares keyForConsoleEvent with each row. The last test calls
// startsEscapeSequence directly, with events chosen at the edges of its rule.
constexpr std::uint32_t kCtrl = control::kLeftCtrl;
constexpr std::uint32_t kAlt = control::kLeftAlt;
// Both bits matter: with kAlt the X key gives the extended code 45, while with this pair the V key
// must give its character @.
constexpr std::uint32_t kAltGr = control::kRightAlt | control::kLeftCtrl;

// The event's values are the virtual key, the control key state and the character, in that order;
// a character of 0 means that the console gave none.
struct EventCase {
  const char* name;
  ConsoleKeyEvent event;
  std::optional<Key> key;
};

void PrintTo(const EventCase& c, std::ostream* out) {
  *out << c.name;
}

// F10 is kF1 + 9 and its code 59 + 9 = 68, but F11 leaves the run and is 133. Virtual keys of
// letters and digits equal the ASCII capital or digit, so 0x5A is Z whatever the layout types.
const EventCase kCases[] = {
    {"Up", {vk::kUp, 0, 0}, Key::extended(72)},
    {"Down", {vk::kDown, 0, 0}, Key::extended(80)},
    {"Left", {vk::kLeft, 0, 0}, Key::extended(75)},
    {"Right", {vk::kRight, 0, 0}, Key::extended(77)},
    {"Home", {vk::kHome, 0, 0}, Key::extended(71)},
    {"End", {vk::kEnd, 0, 0}, Key::extended(79)},
    {"PageUp", {vk::kPrior, 0, 0}, Key::extended(73)},
    {"PageDown", {vk::kNext, 0, 0}, Key::extended(81)},
    {"Insert", {vk::kInsert, 0, 0}, Key::extended(82)},
    {"Delete", {vk::kDelete, 0, 0}, Key::extended(83)},
    {"F1", {vk::kF1, 0, 0}, Key::extended(59)},
    {"F10", {vk::kF1 + 9, 0, 0}, Key::extended(68)},
    {"F11", {vk::kF1 + 10, 0, 0}, Key::extended(133)},
    {"F12", {vk::kF1 + 11, 0, 0}, Key::extended(134)},
    {"CtrlEnd", {vk::kEnd, kCtrl, 0}, Key::extended(117)},
    {"CtrlHome", {vk::kHome, kCtrl, 0}, Key::extended(119)},
    {"CtrlLeft", {vk::kLeft, kCtrl, 0}, Key::extended(115)},
    {"CtrlRight", {vk::kRight, kCtrl, 0}, Key::extended(116)},
    {"CtrlUpIsUp", {vk::kUp, kCtrl, 0}, Key::extended(72)},
    // A cursor key's character (some consoles give one) does not make it a letter.
    {"HomeWithACharacter", {vk::kHome, 0, U'$'}, Key::extended(71)},
    {"Enter", {0x0D, 0, U'\r'}, Key::character(13)},
    {"Backspace", {0x08, 0, U'\b'}, Key::character(8)},
    {"LoneEscOfWine", {vk::kEscape, 0, 0}, Key::character(27)},
    {"Esc", {vk::kEscape, 0, 0x1B}, Key::character(27)},
    {"LetterA", {0x41, 0, U'a'}, Key::character('a')},
    {"CzechLetterZcaron", {0x5A, 0, U'ž'}, Key::character(0xA7)},  // CP852 of ž
    {"AltX", {0x58, kAlt, U'x'}, Key::extended(45)},
    {"AltDigit1", {0x31, kAlt, U'1'}, Key::extended(120)},
    // AltGr comes as Ctrl and right Alt: the character, as on a Czech keyboard.
    {"AltGrAt", {0x56, kAltGr, U'@'}, Key::character('@')},
    {"ShiftAlone", {0x10, 0, 0}, std::nullopt},
    {"CtrlAlone", {0x11, kCtrl, 0}, std::nullopt},
};

class ConsoleKeys : public ::testing::TestWithParam<EventCase> {};

TEST_P(ConsoleKeys, EachEventGivesThePcKey) {
  const auto key = keyForConsoleEvent(GetParam().event);
  // Must come before the comparison, which dereferences the wanted key.
  ASSERT_EQ(key.has_value(), GetParam().key.has_value());
  if (key) {
    EXPECT_TRUE(*key == *GetParam().key) << static_cast<int>(key->code);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleKeys, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The C1 controls are 0x80 to 0x9F, so 0xA0 is the first character past them. For Esc the virtual
// key and the character both count: Esc without a character is a whole key press, as in the table
// above, and Home stays Home even with the character 0x1B.
TEST(ConsoleKeys, OnlyTheCharacterEscOrAC1ControlMayBeginASequence) {
  EXPECT_TRUE(startsEscapeSequence({vk::kEscape, 0, 0x1B}));
  EXPECT_TRUE(startsEscapeSequence({0, 0, 0x9B}));  // CSI
  EXPECT_TRUE(startsEscapeSequence({0, 0, 0x9D}));  // OSC
  EXPECT_FALSE(startsEscapeSequence({0, 0, 0xA0}));
  EXPECT_FALSE(startsEscapeSequence({vk::kEscape, 0, 0}));
  EXPECT_FALSE(startsEscapeSequence({0x41, 0, U'a'}));
  EXPECT_FALSE(startsEscapeSequence({vk::kHome, 0, 0x1B}));
}

}  // namespace
}  // namespace plovenka::term
