// The console's print items, line input and key polling, on the scripted terminal.

#include "console/console.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "support/scripted_terminal.h"

namespace plovenka {
namespace {

struct ConsoleFixture : ::testing::Test {
  test::ScriptedTerminal terminal;
  LocalTime now{2004, 12, 3, 14, 5, 9, 0};
  Console con{terminal, [this] { return now; }};
  std::vector<int> codes;

  void SetUp() override {
    con.failures().install([this](Failure& failure) {
      codes.push_back(number(failure.code));
      return Answer::Skip;
    });
  }
  // The text comes with a newline after the last row, which is cut first; what follows the newline
  // before it is the row asked for: "a? 1\nb? 2\n" gives "b? 2". With a single row rfind finds
  // nothing, and npos + 1 wraps to 0, so the whole text is kept.
  std::string row(int r) const {
    std::string text = con.screen().text(r);
    text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }
};

TEST_F(ConsoleFixture, ItemThatDoesNotFitStartsOnTheNextRow) {
  con.printText(kConsole, std::string(74, 'a'));
  con.printNumber(kConsole, 1234.5f);  // " 1234.5 " needs 8 columns, 6 are left
  EXPECT_EQ(row(1), std::string(74, 'a'));
  EXPECT_EQ(row(2), " 1234.5");
  // Eight columns from column 1 lead to 9: the closing blank was printed, though row() does not
  // show it.
  EXPECT_EQ(con.screen().col(), 9);
  con.printText(kConsole, {});  // an empty item always fits
  EXPECT_EQ(con.screen().row(), 2);
}

TEST_F(ConsoleFixture, ItemLongerThanARowFromColumnOneWrapsInPlace) {
  con.printText(kConsole, std::string(85, 'b'));
  EXPECT_EQ(row(1), std::string(80, 'b'));
  EXPECT_EQ(row(2), std::string(5, 'b'));
}

TEST_F(ConsoleFixture, PrintZonePadsToTheNextZoneOrBreaksTheRow) {
  con.printText(kConsole, "abc");
  con.printZone(kConsole);
  EXPECT_EQ(con.screen().col(), 15);
  con.printZone(kConsole);  // from a zone start: a whole zone
  EXPECT_EQ(con.screen().col(), 29);
  // Zones are 14 columns wide and start at 1, 15, 29, 43, 57 and 71. From 60 the next start is 71,
  // where only 10 columns are left.
  con.moveCursor(1, 60);
  con.printZone(kConsole);  // 11 blanks and 14 more columns do not fit in 21
  EXPECT_EQ(con.screen().row(), 2);
  EXPECT_EQ(con.screen().col(), 1);
  con.printZone(kConsole);  // column 1: blanks, no newline
  EXPECT_EQ(con.screen().col(), 15);
}

TEST_F(ConsoleFixture, CursorAndColourRangesFailWithCodeFive) {
  con.moveCursor(25, 80);
  con.moveCursor(26, std::nullopt);
  con.moveCursor(std::nullopt, 0);
  con.setColours(15, 7);
  con.setColours(16, std::nullopt);
  con.setColours(std::nullopt, 8);
  con.moveCursor(2.5f, 3.5f);  // rounded half to even
  // The four fives come from row 26, column 0, first colour 16 and second colour 8. Both halves
  // then round to the even neighbour, 2.5 to 2 and 3.5 to 4.
  EXPECT_EQ(codes, (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(con.screen().row(), 2);
  EXPECT_EQ(con.screen().col(), 4);
  EXPECT_EQ(con.screen().fg(), 15);
}

struct EditCase {
  std::string keys;
  std::string text;
  // Members are initialised in order, so the default can copy `text`. It is given only where the
  // screen keeps what the result loses, as the leading blanks of "  1  ".
  std::string shown = text;  // what stays on the row after "? "
};

// A case by its keys, for the test lists: "abc<Left>X" is abcLeftX.
std::string keysName(const std::string& keys) {
  // GoogleTest allows only letters, digits and underscores in these names and needs them to
  // differ, so the angle brackets drop out and a blank is spelled: "  1  " becomes
  // SpaceSpace1SpaceSpace.
  std::string name;
  for (char c : keys) {
    if (c == ' ') {
      name += "Space";
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (c == '-') {
      name += '_';
    }
  }
  return name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase.
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.keys;
}

class LineEditing : public ConsoleFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditing, KeysGiveTheLine) {
  terminal.type(GetParam().keys + "<Enter>");
  EXPECT_EQ(con.inputText({}), GetParam().text);
  EXPECT_EQ(row(1), "? " + GetParam().shown);
  EXPECT_EQ(con.screen().row(), 2);
  EXPECT_EQ(con.screen().col(), 1);
}

// Typing inserts until <Ins> switches to overwriting, and a second <Ins> switches back: in
// "ab<Home><Ins>X<Ins>Y" the X replaces the a, then Y is inserted before the b, giving XYb.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(EditCase{"abc<Left><Left>X", "aXbc"}, EditCase{"abc<Home><Del>", "bc"},
                      EditCase{"abc<Left><BS><End>d", "acd"},
                      EditCase{"abcd<Home><Right><C-End>", "a"}, EditCase{"abc<Esc>xy", "xy"},
                      EditCase{"abcd<Home><Ins>XY", "XYcd"},
                      EditCase{"ab<Home><Ins>X<Ins>Y", "XYb"},
                      EditCase{"<BS><Del><Left>a<Right><Right>b", "ab"},
                      EditCase{"<F1><Up><Down>ok", "ok"}, EditCase{"  1  ", "1", "  1"}),
    [](const auto& test) { return keysName(test.param.keys); });

TEST_F(ConsoleFixture, EditingAWrappedLineRedrawsItsTail) {
  con.printText(kConsole, std::string(70, '-'));
  // After 70 dashes and "? " the first row has room for 8 characters, so 20 spread as 8 and 12.
  // With two deleted at the start, 18 must be redrawn as 8 and 10.
  terminal.type(std::string(20, 'x') + "<Home><Del><Del>" + "<Enter>");
  EXPECT_EQ(con.inputText({}), std::string(18, 'x'));
  EXPECT_EQ(row(1), std::string(70, '-') + "? " + std::string(8, 'x'));
  EXPECT_EQ(row(2), std::string(10, 'x'));
  EXPECT_EQ(con.screen().row(), 3);
}

TEST_F(ConsoleFixture, LineStopsAt255CharactersWithOneBeepForEachBurstOfRefusedKeys) {
  // The 256th 'z' and the euro sign come in one burst, "ř" past the limit
  // after a pause; the keys a burst refuses are dropped with one beep.
  terminal.type(std::string(300, 'z') + "€<Idle>ř<Idle><Enter>");
  const std::string line = con.inputText({});
  EXPECT_EQ(line, std::string(255, 'z'));
  EXPECT_EQ(terminal.beeps(), 2);
}

TEST_F(ConsoleFixture, CzechLettersArriveAsCodePage852) {
  terminal.type("řŠ<Enter>");
  // Code page 852 holds each letter in one byte, FD and E6, where the UTF-8 typed above takes two.
  EXPECT_EQ(con.inputText({}), "\xFD\xE6");
}

TEST_F(ConsoleFixture, BadTextEntryRedoesFromStart) {
  // A bare comma splits the entry into two items where one is wanted; inside quotes it is part of
  // the text, and the quotes are not returned.
  terminal.type("1,2<Enter>\"a,b\"<Enter>");
  con.printText(kConsole, "Volba");
  EXPECT_EQ(con.inputText({}), "a,b");
  EXPECT_EQ(con.screenText(), "Volba? 1,2\n\nRedo from start\n? \"a,b\"\n");
}

TEST_F(ConsoleFixture, NumberEntryDialoguesRedoOverflowAndTypeMismatch) {
  // One entry for each outcome: a decimal comma makes two items, 1E39 is beyond a float's largest
  // value of about 3.4E38, the % suffix does not go with a fraction, and an empty line counts as
  // 0.
  terminal.type("998,2<Enter>1E39<Enter>1.5%<Enter><Enter>");
  EXPECT_EQ(con.inputNumber("Zadejte objem [m3]:"), 0.0f);
  EXPECT_EQ(con.screenText(),
            "Zadejte objem [m3]:? 998,2\n\nRedo from start\n"
            "Zadejte objem [m3]:? 1E39\n\nOverflow\nRedo from start\n"
            "Zadejte objem [m3]:? 1.5%\n\nType mismatch\nRedo from start\n"
            "Zadejte objem [m3]:?\n");
}

TEST_F(ConsoleFixture, BreakKeyAtTheLineInputEndsTheProgram) {
  terminal.type("ab<Break>");
  // Caught by hand because the farewell in the exception is checked too.
  try {
    con.inputText({});
    FAIL() << "the break key did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.farewell, "*Break*\n");
  }
  EXPECT_EQ(con.screenText(), "? ab\n*Break*\n");
}

TEST_F(ConsoleFixture, EndOfInputAtTheLineInputEndsLikeTheBreakKey) {
  // No keys were typed, so the first read already meets the end of the script.
  EXPECT_THROW(con.inputNumber({}), ProgramEnd);
}

TEST_F(ConsoleFixture, PollKeyGivesNothingACharacterOrAScanCodeAndDropsBreak) {
  terminal.type("<Idle>x<Break><F1><Idle>");
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(con.pollKey(), "x");
  // The break between x and F1 takes up no poll. The length is spelled out because the text begins
  // with a NUL byte, at which a plain literal would end.
  EXPECT_EQ(con.pollKey(), std::string("\0\x3B", 2));
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_THROW(con.pollKey(), ProgramEnd);  // the keyboard is gone
}

TEST_F(ConsoleFixture, DateAndTimeTexts) {
  EXPECT_EQ(con.dateText(), "12-03-2004");
  EXPECT_EQ(con.timeText(), "14:05:09");
  // Hundredths round to the nearest second: 50 goes up and carries into the hour, 49 below goes
  // down, and 99 in the last second of the day wraps to midnight.
  now = {2026, 1, 9, 9, 59, 59, 50};
  EXPECT_EQ(con.dateText(), "01-09-2026");
  EXPECT_EQ(con.timeText(), "10:00:00");
  now = {2026, 1, 9, 23, 59, 59, 49};
  EXPECT_EQ(con.timeText(), "23:59:59");
  now.hundredths = 99;
  EXPECT_EQ(con.timeText(), "00:00:00");
}

TEST_F(ConsoleFixture, ScreenScrollsUnderALongDialogueAndRowTwentyFiveStays) {
  con.moveCursor(24, 1);
  terminal.type("1<Enter>2<Enter>");
  con.inputText("a");
  EXPECT_EQ(con.screen().row(), 24);
  con.inputText("b");
  // Each <Enter> on row 24 scrolls the rows above by one, so the first dialogue has moved up twice
  // and the second once.
  EXPECT_EQ(row(22), "a? 1");
  EXPECT_EQ(row(23), "b? 2");
  EXPECT_EQ(row(24), "");
}

}  // namespace
}  // namespace plovenka
