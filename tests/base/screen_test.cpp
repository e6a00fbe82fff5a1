/*
 * Checks how the cursor wraps and scrolls. Wrapping is deferred: a character in column 80 leaves
 * the cursor at column 81, and the next one starts a new row. Scrolling moves rows 1 to 24 and
 * leaves row 25 alone.
 */
#include "base/screen.h"

#include <gtest/gtest.h>

namespace plovenka {
namespace {

TEST(Screen, RowFilledToColumn80ThenNewlineLeavesNoEmptyRow) {
  Screen s;
  for (int i = 0; i < 80; ++i) s.put('=');
  EXPECT_EQ(s.col(), 81);
  EXPECT_EQ(s.row(), 1);
  s.newline();
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 1);
}

TEST(Screen, CharacterAfterColumn80WrapsToNextRow) {
  Screen s;
  for (int i = 0; i < 81; ++i) s.put('x');
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 2);
  EXPECT_EQ(s.at(2, 1).ch, 'x');
}

TEST(Screen, NewlineOnRow24ScrollsRows1To24AndLeavesRow25) {
  Screen s;
  s.setColours(7, 1);
  s.clear();
  s.at(25, 1).ch = 'Z';
  s.moveTo(1, 1);
  s.put('A');
  s.moveTo(2, 1);
  s.put('B');
  s.moveTo(24, 1);
  s.put('C');
  s.setColours(7, 4);
  s.newline();
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(s.at(1, 1).ch, 'B');
  EXPECT_EQ(s.at(23, 1).ch, 'C');
  EXPECT_EQ(s.at(24, 1).ch, ' ');
  // The row scrolled in takes the current background, 4, not the 1 used by clear().
  EXPECT_EQ(s.at(24, 1).bg, 4);
  EXPECT_EQ(s.at(25, 1).ch, 'Z');
  s.moveTo(25, 5);
  s.newline();
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.at(25, 1).ch, 'Z');
}

}  // namespace
}  // namespace plovenka
