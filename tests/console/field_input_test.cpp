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

class FieldInputTest : public ::testing::Test {
 protected:
  void openWith(std::string_view bytes) {
    channels.close(101);
    dir.write("f.txt", bytes);
    channels.open(dir / "f.txt", 101, FileMode::Input);
  }
  TempDir dir;
  Channels channels;
};

TEST_F(FieldInputTest, TextFieldsThenEndOfFile) {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openWith(c.bytes);
    for (const auto& expected : c.fields) EXPECT_EQ(channels.readTextField(101), expected);
    EXPECT_EQ(failureCode([&] { channels.readTextField(101); }), 62);
  }
}

TEST_F(FieldInputTest, NumberFieldsThenEndOfFile) {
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
  EXPECT_EQ(channels.readNumberField(101), 70);
  EXPECT_EQ(channels.readTextField(101), "Jan Novák");
  EXPECT_EQ(channels.readNumberField(101), 1.5f);
  EXPECT_EQ(failureCode([&] { channels.readTextField(101); }), 62);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(101); }), 62);
}

}  // namespace
}  // namespace plovenka
