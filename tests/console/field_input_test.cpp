// The file field input, read through a channel from real files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "console/channels.h"
#include "support/failure_code.h"
#include "support/temp_dir.h"

namespace plovenka {
namespace {

using test::TempDir;

using test::failureCode;

// Writes given bytes to a file in a temporary directory, opens it as channel 101 and reads it back
// field by field as text or numbers. Most tests walk a table of cases: each case reopens the
// channel on new bytes, reads the fields it expects, then reads once more to see failure 62 at the
// end of the data. That last read shows that no field was left over. Text and number reads move
// one shared position in the file.
class FieldInputTest : public ::testing::Test {
 protected:
  void openWith(std::string_view bytes) {
    // Lets a loop call this once per case; on the first call the channel has not been opened yet.
    channels.close(101);
    dir.write("f.txt", bytes);
    channels.open(dir / "f.txt", 101, FileMode::Input);
  }
  // Declared before channels, so it is destroyed after it and the directory outlives the channels
  // that use its file.
  TempDir dir;
  Channels channels;
};

TEST_F(FieldInputTest, TextFieldsThenEndOfFile) {
  // A closing quote ends the value, and the blanks and comma after it are skipped; without one the
  // field runs to the end of the data, line ends included. The Ctrl+Z literal is split in two
  // because \x1a followed by b would be read as one longer hex escape.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> fields;  // all of them: one more read gives 62
  } cases[] = {
      {"configuration file",
       "pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n",
       {"pathtmp=standard", "backup=1", "deltmp=0"}},
      {"lines ended by LF alone",
       "pathtmp=standard\nbackup=1\ndeltmp=0\n",
       {"pathtmp=standard", "backup=1", "deltmp=0"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"leading blanks and trailing spaces",
       "  \t pathtmp=C:\\TEMP\\  \r\n",
       {"pathtmp=C:\\TEMP\\"}},
      {"spaces inside stay", "moje  soubory \r\n", {"moje  soubory"}},
      {"comma ends the field", "pathtmp=a,b\r\nbackup=1\r\n", {"pathtmp=a", "b", "backup=1"}},
      {"quoted field", "\"a, b \"  ,next\r\n\" x\"\r\n", {"a, b ", "next", " x"}},
      {"quoted field without its closing quote",
       "\"open, to the end\r\n",
       {"open, to the end\r\n"}},
      {"empty line", "\r\nx\r\n", {"", "x"}},
      {"no line end at the end", "abc", {"abc"}},
      {"Ctrl+Z ends the data",
       "a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"only blanks", "   ", {}},
      {"empty file", "", {}},
  };
  // The cases with no fields skip the inner loop, so their very first read must already give 62.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openWith(c.bytes);
    for (const auto& expected : c.fields) EXPECT_EQ(channels.readTextField(101), expected);
    EXPECT_EQ(failureCode([&] { channels.readTextField(101); }), 62);
  }
}

TEST_F(FieldInputTest, NumberFieldsThenEndOfFile) {
  // Text that is no number reads as 0, and so does an empty field: a comma and a line end alone
  // make two. In "70   ,8" the spaces and the comma end one field together, or a stray 0 would
  // come before the 8. The NUL case gives its length, 5, so that the string does not stop at the
  // NUL.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<float> fields;
  } cases[] = {
      {"blank-framed number then the next line", " 70 \r\n12\r\n", {70, 12}},
      {"lines ended by LF alone", "1\n2\n", {1, 2}},
      {"commas", "1.5,abc,7", {1.5f, 0, 7}},
      {"spaces then a comma belong to the field", "70   ,8\r\n", {70, 8}},
      {"a space ends the field before the next", "70 8", {70, 8}},
      {"empty fields", ",\r\n", {0, 0}},
      {"NUL bytes dropped",
       std::string("7\0"
                   "0\r\n",
                   5),
       {70}},
      {"Ctrl+Z ends the data",
       "5\x1a"
       "6\r\n",
       {5}},
      {"spaces before the end", "1   ", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openWith(c.bytes);
    for (float expected : c.fields) EXPECT_EQ(channels.readNumberField(101), expected);
    EXPECT_EQ(failureCode([&] { channels.readNumberField(101); }), 62);
  }
}

TEST_F(FieldInputTest, NumberAndTextFieldsShareTheReadPosition) {
  openWith(" 70 \r\nJan Novák, 1.5\r\n");
  // The number read takes its line end with it, so the text starts at "Jan"; the text read takes
  // the comma, so the next number starts at " 1.5".
  EXPECT_EQ(channels.readNumberField(101), 70);
  EXPECT_EQ(channels.readTextField(101), "Jan Novák");
  EXPECT_EQ(channels.readNumberField(101), 1.5f);
  EXPECT_EQ(failureCode([&] { channels.readTextField(101); }), 62);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(101); }), 62);
}

// Long fields read as the short ones do: the value of the whole field, not of
// a part of it, whatever the pieces it is read in.
TEST_F(FieldInputTest, LongNumberFieldsGiveTheValueOfTheWholeField) {
  const std::string zeros(100000, '0');
  const std::string nines(100000, '9');
  // In the halfway case the value is 16777217 plus a tiny rest. A float can hold 16777216 or
  // 16777218 there, and an exact tie would go to the even 16777216; only the last digit, 100000
  // zeros later, tips it to 16777218. A reader that cut the digits short would get it wrong.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> codes;     // each read: 0 or the failure code
    std::vector<float> values;  // the value of each read that gave 0
  } cases[] = {
      {"leading zeros", zeros + "1.5\r\n", {0, 62}, {1.5f}},
      {"a long whole number", "1" + zeros + "\r\n7", {6, 0, 62}, {7}},
      {"a long whole number brought back by its exponent",
       "1" + zeros + "E-100000\r\n",
       {0, 62},
       {1}},
      {"a long fraction",
       "." + zeros + "1," + "0." + std::string(100000, '3'),
       {0, 0, 62},
       {0, 1.0f / 3}},
      {"nines that round up", "." + nines + "\r\n-" + nines + "E-100000", {0, 0, 62}, {1, -1}},
      {"digits past the first 200 decide a halfway case",
       "16777217" + std::string(100000, '0') + "1E-100001\r\n",
       {0, 62},
       {16777218.0f}},
      {"tabs and NUL bytes inside",
       "7" + std::string(100000, '\t') + std::string(100000, '\0') + "0\r\n",
       {0, 62},
       {70}},
      {"the rest of the field is ignored", "2.5x" + nines + "," + "3", {0, 0, 62}, {2.5f, 3}},
      {"spaces before and after",
       std::string(100000, ' ') + "4" + std::string(100000, ' ') + ",5\r\n",
       {0, 0, 62},
       {4, 5}},
      {"a long octal form", "&O" + std::string(100000, '7') + "\r\n", {6, 62}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openWith(c.bytes);
    // Indexes values apart from codes, since a failed read has no entry there: codes {6, 0, 62} go
    // with the single value 7.
    std::size_t next = 0;
    for (int code : c.codes) {
      // No case expects -42, so a read that gives no value cannot pass for a correct one, as a
      // starting 0 could in the long fraction case.
      float value = -42;
      EXPECT_EQ(failureCode([&] { value = channels.readNumberField(101); }), code);
      if (code == 0 && next < c.values.size()) {
        EXPECT_EQ(value, c.values[next++]);
      }
      // An overflowing field stays next in line, so reading alone would never get past it. giveUp
      // drops it, and the following read gets the 7 in the whole number case or 62 in the octal
      // one.
      if (code != 6) continue;
      EXPECT_EQ(failureCode([&] { channels.readNumberField(101); }), 6) << "a retry reads it again";
      channels.giveUp(101);
    }
  }
}

TEST_F(FieldInputTest, LongTextFieldsKeepTheirFirst32767Bytes) {
  const std::string a(10000, 'a');
  const std::string b(32767, 'b');
  // Blanks before a field do not count towards the 32767 bytes. Whether spaces at the cut are kept
  // depends on what follows it: 32760 letters and 100000 spaces give 32760 bytes, but with a q
  // after them the spaces are inner ones and 7 are kept to fill 32767. The z cases show that the
  // next read starts after the dropped rest.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> fields;  // all of them: one more read gives 62
  } cases[] = {
      {"a long field", a + "\r\n" + a + "," + a, {a, a, a}},
      {"long runs of blanks around it",
       std::string(100000, '\t') + a + std::string(100000, ' ') + ",x",
       {a, "x"}},
      {"spaces inside stay",
       a + std::string(5000, ' ') + a + "\r\n",
       {a + std::string(5000, ' ') + a}},
      {"quoted",
       "\"" + a + ",\r\n" + a + "\"" + std::string(100000, ' ') + ",y",
       {a + ",\r\n" + a, "y"}},
      {"without its closing quote", "\"" + a + "\r\n" + a, {a + "\r\n" + a}},
      // Beyond 32767 bytes the rest of the field is read and dropped.
      {"longer than kept", b + "cc" + b + "\r\nz", {b, "z"}},
      {"kept to its last byte", b + "\r\n", {b}},
      {"trailing spaces of what is kept go when the field has no more",
       std::string(32760, 'b') + std::string(100000, ' ') + "\r\nz",
       {std::string(32760, 'b'), "z"}},
      {"spaces that are kept when more follows",
       std::string(32760, 'b') + std::string(100000, ' ') + "q\r\n",
       {std::string(32760, 'b') + std::string(7, ' ')}},
      {"quoted, longer than kept", "\"" + b + b + "\"\r\nz", {b, "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openWith(c.bytes);
    for (const auto& expected : c.fields) EXPECT_EQ(channels.readTextField(101), expected);
    EXPECT_EQ(failureCode([&] { channels.readTextField(101); }), 62);
  }
}

}  // namespace
}  // namespace plovenka
