// Whole runs in which a file cannot be opened and the user skips the open:
// the procedure goes on to its end without further questions, nothing is
// written under that name, and the run log says that the file was not
// written (or read).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

// Splash key, a new project of 80 kg, g 9.81, water 1000 and a volume of 0.09 m3 typed in.
constexpr std::string_view kDirectVolume = "s1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>";

// The names in the working directory besides the configuration and the run log.
std::vector<std::string> otherFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::erase(names, "plovenka.cfg");
  std::erase(names, "plovenka.log");
  return names;
}

// The run went on to its end: the one screen snapped is `screen`, no file was
// written, and the run log is the golden `log`.
void expectWentOn(ProgramRun& run, const std::string& screen, const std::string& log) {
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(run.terminal.finished());
  ASSERT_EQ(run.snaps().size(), 1u);
  expectScreen(run.snaps()[0], screen);
  EXPECT_EQ(otherFiles(), std::vector<std::string>{});
  expectLog(run.log(), log);
}

// 76 for the missing directory "d", then "2" (skip) at the retry menu.
constexpr std::string_view kSkipMissingPath = "d/x<Enter>2<Enter>";

TEST(UnwrittenFile, SaveUnderAMissingDirectoryGoesOnToTheResults) {
  ProgramRun run(std::string(kDirectVolume) + "a<Enter>" + std::string(kSkipMissingPath) +
                 "2<Enter>"  // the backup's open fails the same way
                 "<Snap>3<Enter>k");
  run.run();
  expectWentOn(run, "whole_direct_volume", "unwritten_save");
}

TEST(UnwrittenFile, ReportUnderAMissingDirectoryIsNotHandedToTheBrowser) {
  const ScopedEnv browser("BROWSER", "touch browser-started");
  ProgramRun run(std::string(kDirectVolume) + "n<Enter>1<Enter>" + std::string(kSkipMissingPath) +
                 "<Snap>3<Enter>k");
  run.run();
  expectWentOn(run, "whole_direct_volume", "unwritten_report");
  EXPECT_EQ(run.terminal.suspends(), 0) << "the terminal was handed over";
}

TEST(UnwrittenFile, OpenUnderAMissingDirectoryGoesOnWithTheZeroedRecord) {
  ProgramRun run("s2<Enter>" + std::string(kSkipMissingPath) + "<Snap>3<Enter>k");
  run.run();
  expectWentOn(run, "unwritten_open_results", "unwritten_open");
}

}  // namespace
}  // namespace plovenka::test
