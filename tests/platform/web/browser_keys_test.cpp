// Key events of the browser as the program's keys: the PC's codes, written
// out here by hand.

#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace plovenka::term {
namespace {

// One row of the table: a key press as the browser reports it and the key the program must get
// from it. Rows are built by position, so the order of the fields matters to each line of kCases.
struct EventCase {
  // Ends the test's name too, so it must be unique in the table and hold only letters, digits and
  // underscores, as GoogleTest demands.
  const char* name;
  BrowserKeyEvent event;
  // Empty when the event gives the program no key at all. That differs from Key::unmappable(),
  // which is still a key: "€" is typed but has no CP852 byte, while Shift alone types nothing.
  std::optional<Key> key;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EventCase; without it a failure would dump the row's bytes.
void PrintTo(const EventCase& c, std::ostream* out) {
  *out << c.name;
}

// Leaving out the code gives an empty one, so rows such as plain("ArrowUp") also require that the
// key's name alone is enough.
constexpr BrowserKeyEvent plain(std::string_view key, std::string_view code = {}) {
  return {key, code};
}
constexpr BrowserKeyEvent withCtrl(std::string_view key, std::string_view code = {}) {
  return {key, code, true};
}
// The code has no default here because letters and digits with Alt go by it: "≈" at KeyX must
// still give extended 45, the same as "x" there.
constexpr BrowserKeyEvent withAlt(std::string_view key, std::string_view code) {
  // Ctrl is spelled out as false, since Ctrl and Alt both true stand for AltGr and give the
  // character instead.
  return {key, code, false, true};
}

// Neighbouring rows pin down which rule wins. Ctrl with KeyC is the break key whatever letter the
// layout gives, yet adding Shift makes it no key, while Ctrl+Shift+Break still breaks. The
// extended codes are not one run: F1 to F10 are 59 to 68, but F11 jumps to 133.
const EventCase kCases[] = {
    {"Digit", plain("7", "Digit7"), Key::character('7')},
    {"Letter", plain("a", "KeyA"), Key::character('a')},
    {"ShiftedLetter", {"N", "KeyN", false, false, true}, Key::character('N')},
    {"DecimalPoint", plain(".", "Period"), Key::character('.')},
    {"Blank", plain(" ", "Space"), Key::character(' ')},
    // A Czech layout gives the letter itself; the key is its CP852 byte.
    {"CzechRcaron", plain("ř", "Digit5"), Key::character(0xFD)},
    {"CzechZcaron", plain("ž", "Digit6"), Key::character(0xA7)},
    {"CzechUring", plain("ů", "Semicolon"), Key::character(0x85)},
    {"CzechCapitalScaron", {"Š", "Digit3", false, false, true}, Key::character(0xE6)},
    {"NotInCodePage852", plain("€", "KeyE"), Key::unmappable()},
    {"Enter", plain("Enter", "Enter"), Key::character(13)},
    {"Backspace", plain("Backspace", "Backspace"), Key::character(8)},
    {"Esc", plain("Escape", "Escape"), Key::character(27)},
    {"Tab", plain("Tab", "Tab"), Key::character(9)},
    {"Up", plain("ArrowUp"), Key::extended(72)},
    {"Down", plain("ArrowDown"), Key::extended(80)},
    {"Left", plain("ArrowLeft"), Key::extended(75)},
    {"Right", plain("ArrowRight"), Key::extended(77)},
    {"Home", plain("Home"), Key::extended(71)},
    {"End", plain("End"), Key::extended(79)},
    {"PageUp", plain("PageUp"), Key::extended(73)},
    {"PageDown", plain("PageDown"), Key::extended(81)},
    {"Insert", plain("Insert"), Key::extended(82)},
    {"Delete", plain("Delete"), Key::extended(83)},
    {"CtrlEnd", withCtrl("End"), Key::extended(117)},
    {"CtrlHome", withCtrl("Home"), Key::extended(119)},
    {"CtrlLeft", withCtrl("ArrowLeft"), Key::extended(115)},
    {"CtrlRight", withCtrl("ArrowRight"), Key::extended(116)},
    {"CtrlUpIsUp", withCtrl("ArrowUp"), Key::extended(72)},
    // The function keys are the program's, F5 and F11 included.
    {"F1", plain("F1"), Key::extended(59)},
    {"F5", plain("F5"), Key::extended(63)},
    {"F10", plain("F10"), Key::extended(68)},
    {"F11", plain("F11"), Key::extended(133)},
    {"F12", plain("F12"), Key::extended(134)},
    {"CtrlC", withCtrl("c", "KeyC"), Key::breakKey()},
    {"CtrlCWithCapsLock", withCtrl("C", "KeyC"), Key::breakKey()},
    {"CtrlCOnAnotherLayout", withCtrl("с", "KeyC"), Key::breakKey()},
    // Ctrl+Pause (Ctrl+Break), as Windows and as other systems name it.
    {"CtrlBreak", withCtrl("Cancel", "Pause"), Key::breakKey()},
    {"CtrlPause", withCtrl("Pause", "Pause"), Key::breakKey()},
    {"CtrlShiftBreak", {"Cancel", "Pause", true, false, true}, Key::breakKey()},
    {"PauseAlone", plain("Pause", "Pause"), std::nullopt},
    {"AltGrPause", {"Pause", "Pause", true, true}, std::nullopt},
    {"AltX", withAlt("x", "KeyX"), Key::extended(45)},
    {"AltDigit1", withAlt("1", "Digit1"), Key::extended(120)},
    // Alt by the key's place: the Option key of a Mac makes other characters.
    {"AltOfAMac", withAlt("≈", "KeyX"), Key::extended(45)},
    {"AltCzechLetter", withAlt("ě", "Digit2"), Key::extended(121)},
    // AltGr comes as Ctrl and Alt: the character, as on a Czech keyboard.
    {"AltGrAt", {"@", "KeyV", true, true}, Key::character('@')},
    {"AltGrBackslash", {"\\", "KeyQ", true, true}, Key::character('\\')},
    // The browser's own keys and what types nothing.
    {"CtrlT", withCtrl("t", "KeyT"), std::nullopt},
    {"CtrlR", withCtrl("r", "KeyR"), std::nullopt},
    {"CtrlPlus", withCtrl("+", "Equal"), std::nullopt},
    {"CtrlMinus", withCtrl("-", "Minus"), std::nullopt},
    {"CtrlShiftC", {"C", "KeyC", true, false, true}, std::nullopt},
    {"CtrlPageDown", withCtrl("PageDown"), std::nullopt},
    {"CtrlF5", withCtrl("F5"), std::nullopt},
    {"CtrlTab", withCtrl("Tab"), std::nullopt},
    {"ShiftTab", {"Tab", "Tab", false, false, true}, std::nullopt},
    {"AltLeftIsBack", withAlt("ArrowLeft", "ArrowLeft"), std::nullopt},
    {"MetaLetter", {"c", "KeyC", false, false, false, true}, std::nullopt},
    {"ShiftAlone", plain("Shift", "ShiftLeft"), std::nullopt},
    {"ControlAlone", withCtrl("Control", "ControlLeft"), std::nullopt},
    {"DeadKey", plain("Dead", "Equal"), std::nullopt},
    {"InputMethod", plain("Unidentified"), std::nullopt},
    {"Composing", plain("Process"), std::nullopt},
};

class BrowserKeys : public ::testing::TestWithParam<EventCase> {};

TEST_P(BrowserKeys, EachEventGivesThePcKey) {
  const auto key = keyForBrowserEvent(GetParam().event);
  // Must be an ASSERT: it stops the test when only one side has a key, so the expected key can be
  // dereferenced below. When both are empty the test ends here, passed.
  ASSERT_EQ(key.has_value(), GetParam().key.has_value());
  if (key) {
    EXPECT_TRUE(*key == *GetParam().key)
        << static_cast<int>(key->kind) << " " << static_cast<int>(key->code);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BrowserKeys, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A plain TEST may share the name BrowserKeys because the table's tests run under the suite name
// Table/BrowserKeys; without that prefix two different fixtures would meet in one suite.
TEST(BrowserKeys, APackedKeyComesBackTheSame) {
  // 0xFD and 134 both lie above 127, so a packing that lost or sign-extended the top bit would
  // show. The end of input is tested only here, as no event in the table gives it.
  for (const Key key : {Key::character(0xFD), Key::extended(134), Key::breakKey(),
                        Key::endOfInput(), Key::unmappable()}) {
    EXPECT_TRUE(unpackKey(packKey(key)) == key);
  }
}

}  // namespace
}  // namespace plovenka::term
