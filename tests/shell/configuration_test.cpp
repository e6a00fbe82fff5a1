// plovenka.cfg through the real start-up: which texts are damaged, and what
// a sound one sets (the run log's directory, the backup and log deletion
// flags) and where the run log then goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/cp852.h"
#include "console/channels.h"
#include "shell/shell.h"
#include "support/program_run.h"

namespace plovenka::test {
namespace {

struct CfgCase {
  const char* name;
  std::string_view cfg;
  bool damaged = false;
  std::string cestaTmp{};  // as the record holds it; created before the start
  float zaloha = 1;
  float mazatLog = 0;
};

void PrintTo(const CfgCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr std::string_view kDamaged =
    "Soubor plovenka.cfg je poškozen\nProveďte novou instalaci aplikace!\n";

const CfgCase kCases[] = {
    {.name = "TypicalFile", .cfg = "pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n"},
    {.name = "NoBackupAndLogDeleted",
     .cfg = "pathtmp=standard\r\nbackup=0\r\ndeltmp=1\r\n",
     .zaloha = 0,
     .mazatLog = 1},
    {.name = "LineFeedsOnlyAndNoLastLineEnd",
     .cfg = "pathtmp=standard\nbackup=0\ndeltmp=1",
     .zaloha = 0,
     .mazatLog = 1},
    {.name = "LinesAfterTheThirdAreIgnored",
     .cfg = "pathtmp=standard\r\nbackup=0\r\ndeltmp=1\r\nbackup=1\r\nnonsense\r\n",
     .zaloha = 0,
     .mazatLog = 1},
    // The field input drops the blanks around a field, ends it at a comma and
    // takes a quoted one whole: the prefixes and values are seen without them.
    {.name = "BlanksCommasAndQuotesAreTheFieldInputs",
     .cfg = "  pathtmp=standard  \r\n\"backup=0\"\r\ndeltmp=1,0\r\n",
     .zaloha = 0,
     .mazatLog = 1},
    {.name = "DirectoryGetsItsBackslash",
     .cfg = "pathtmp=logs\r\nbackup=1\r\ndeltmp=0\r\n",
     .cestaTmp = "logs\\"},
    {.name = "DirectoryKeepsItsOneBackslash",
     .cfg = "pathtmp=logs\\\r\nbackup=1\r\ndeltmp=0\r\n",
     .cestaTmp = "logs\\"},
    {.name = "NestedDirectory",
     .cfg = "pathtmp=var\\logs\r\nbackup=1\r\ndeltmp=0\r\n",
     .cestaTmp = "var\\logs\\"},
    {.name = "StandardWithACapitalIsADirectory",
     .cfg = "pathtmp=Standard\r\nbackup=1\r\ndeltmp=0\r\n",
     .cestaTmp = "Standard\\"},
    {.name = "StandardWithMoreIsADirectory",
     .cfg = "pathtmp=standards\r\nbackup=1\r\ndeltmp=0\r\n",
     .cestaTmp = "standards\\"},
    // Only the whole field "backup=0" turns the backup off and only
    // "deltmp=1" turns deletion on.
    {.name = "BackupOtherThanZeroIsOn",
     .cfg = "pathtmp=standard\r\nbackup=00\r\ndeltmp=10\r\n",
     .zaloha = 1,
     .mazatLog = 0},
    {.name = "EmptyValuesAreBackupOnDeletionOff",
     .cfg = "pathtmp=standard\r\nbackup=\r\ndeltmp=\r\n",
     .zaloha = 1,
     .mazatLog = 0},
    {.name = "WordsAreBackupOnDeletionOff",
     .cfg = "pathtmp=standard\r\nbackup=no\r\ndeltmp=yes\r\n",
     .zaloha = 1,
     .mazatLog = 0},
    // Each prefix is exact, with its "=", and in its own line.
    {.name = "PathWithoutItsEquals", .cfg = "pathtmp\r\nbackup=1\r\ndeltmp=0\r\n", .damaged = true},
    {.name = "PathWithABlankForItsEquals",
     .cfg = "pathtmp standard\r\nbackup=1\r\ndeltmp=0\r\n",
     .damaged = true},
    {.name = "PathInCapitals",
     .cfg = "PATHTMP=standard\r\nbackup=1\r\ndeltmp=0\r\n",
     .damaged = true},
    {.name = "BackupWithoutItsEquals",
     .cfg = "pathtmp=standard\r\nbackup\r\ndeltmp=0\r\n",
     .damaged = true},
    {.name = "BackupWithAColonForItsEquals",
     .cfg = "pathtmp=standard\r\nbackup:0\r\ndeltmp=0\r\n",
     .damaged = true},
    {.name = "BackupWithACapital",
     .cfg = "pathtmp=standard\r\nBackup=0\r\ndeltmp=0\r\n",
     .damaged = true},
    {.name = "DeleteWithoutItsEquals",
     .cfg = "pathtmp=standard\r\nbackup=1\r\ndeltmp\r\n",
     .damaged = true},
    {.name = "DeleteWithADigitForItsEquals",
     .cfg = "pathtmp=standard\r\nbackup=1\r\ndeltmp1\r\n",
     .damaged = true},
    {.name = "FieldsInTheWrongOrder",
     .cfg = "backup=1\r\npathtmp=standard\r\ndeltmp=0\r\n",
     .damaged = true},
    // A comma ends a field: what follows it in the line is the next one.
    {.name = "AFieldAfterACommaIsTheNextOne",
     .cfg = "pathtmp=standard,deltmp=0\r\nbackup=1\r\ndeltmp=0\r\n",
     .damaged = true},
};

class ConfigurationText : public ::testing::TestWithParam<CfgCase> {};

TEST_P(ConfigurationText, StartUpReadsIt) {
  const CfgCase& c = GetParam();
  ProgramRun run("", c.cfg);
  const std::string logName = c.cestaTmp + "plovenka.log";
  if (!c.cestaTmp.empty()) std::filesystem::create_directories(systemPath(c.cestaTmp));
  bool ended = false;
  try {
    startUp(run.app);
  } catch (const ProgramEnd& end) {
    ended = true;
    EXPECT_EQ(cp852::toUtf8(end.farewell), kDamaged);
  }
  EXPECT_EQ(ended, c.damaged);
  if (c.damaged) {
    EXPECT_EQ(run.screenText(), kDamaged);
    EXPECT_FALSE(fileExists("plovenka.log"));
    return;
  }
  EXPECT_EQ(run.screenText(), "");
  EXPECT_EQ(run.projekt.cestaTmp, c.cestaTmp);
  EXPECT_EQ(run.projekt.zaloha, c.zaloha);
  EXPECT_EQ(run.projekt.mazatLog, c.mazatLog);
  EXPECT_EQ(run.projekt.nazevSouboru, logName);
  EXPECT_TRUE(readFile(systemPath(logName)).starts_with("* * * Start aplikace * * * \r\n"))
      << "no run log at " << systemPath(logName);
  if (!c.cestaTmp.empty()) {
    EXPECT_FALSE(fileExists("plovenka.log"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cfg, ConfigurationText, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Not run whole: the log would go to the root directory.
TEST(ConfigurationFields, AnEmptyDirectoryIsTheRoot) {
  for (const char* path : {"pathtmp=", "pathtmp=\\"}) {
    const Configuration cfg{{path, "backup=1", "deltmp=0"}};
    EXPECT_FALSE(cfg.damaged()) << path;
    EXPECT_EQ(cfg.cestaTmp(), "\\") << path;
  }
}

}  // namespace
}  // namespace plovenka::test
