// Whole-program runs of start-up, the fixed screens and the normal end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "support/platform.h"
#include "support/program_run.h"

namespace plovenka::test {
namespace {

const std::vector<std::string> kTapeta = {"Procedura - Tapeta", "Začátek - tapeta",
                                          "Konec - tapeta"};

std::vector<std::string> keyWait(int code) {
  return {"Procedura - Stisk libovolné klávesy", "Začátek - Stisk klávesy",
          "Stisk klávesy - ASCII kód: " + std::to_string(code) + " ", "Konec - Stisk klávesy"};
}

const std::vector<std::string> kStartBanner = {
    "* * * Start aplikace * * * ", "Aplikace Plovenka verze 1.0.0",
    "Datum spuštění: 12-22-2026 / Čas spuštění: 14:05:09"};
const std::vector<std::string> kNulovani = {"Procedura - Nulování", "Začátek - Nulování proměn",
                                            "Konec - Nulování proměn"};
const std::vector<std::string> kEndBanner = {"* * * Konec aplikace * * *",
                                             "Datum ukončení: 12-22-2026 / Čas ukončení: 14:05:09",
                                             std::string(69, '='), ""};

TEST(StartAndEnd, ChoosingFourAtOnceDrawsEveryScreenAndLogsTheWholeRun) {
  ProgramRun run("<Snap>x<Snap>4<Enter><Snap><F1>");
  EXPECT_EQ(run.run(), "");
  ASSERT_EQ(run.snaps().size(), 3u);
  expectScreen(run.snaps()[0], "splash");
  expectScreen(run.snaps()[1], "main_menu");
  expectScreen(run.snaps()[2], "end_screen");
  expectLines(
      run.log(),
      kStartBanner + kTapeta +
          std::vector<std::string>{"Procedura - Splash screen", "Začátek - Splash screen"} +
          kTapeta + std::vector<std::string>{"Konec - Splash screen"} + keyWait('x') + kNulovani +
          std::vector<std::string>{"Nový projekt"} + kTapeta +
          std::vector<std::string>{"Začátek - Menu nový projekt",
                                   "Menu nový projekt - Konec aplikace", "Procedura - Konec"} +
          kTapeta + keyWait(0) + kEndBanner);
}

TEST(StartAndEnd, AboutScreenThenWrongChoiceThenEnd) {
  ProgramRun run("x3<Enter><Snap> 01<Enter>4<Enter>y");
  run.run();
  ASSERT_EQ(run.snaps().size(), 1u);
  expectScreen(run.snaps()[0], "about");
  const auto log = run.log();
  const auto about = std::find(log.begin(), log.end(), "Procedura - About");
  ASSERT_NE(about, log.end());
  expectLines(
      std::vector<std::string>(about, log.end()),
      std::vector<std::string>{"Procedura - About"} + kTapeta + keyWait(' ') + kNulovani +
          std::vector<std::string>{"Nový projekt"} + kTapeta +
          std::vector<std::string>{"Začátek - Menu nový projekt",
                                   "Menu nový projekt - Špatná volba"} +
          kNulovani + std::vector<std::string>{"Nový projekt"} + kTapeta +
          std::vector<std::string>{"Začátek - Menu nový projekt",
                                   "Menu nový projekt - Konec aplikace", "Procedura - Konec"} +
          kTapeta + keyWait('y') + kEndBanner);
}

TEST(StartAndEnd, AConfigurationFileOrRunLogThatIsNoFileAsksForAnotherName) {
  SKIP_ON_WINDOWS("Windows has no FIFOs or device files to link to");
  // A folder, a FIFO (opened as it is, it would wait for a writer or reader
  // for ever) and a device: each is refused with 54, whose handler asks for a
  // new name before the run log is open, and the run goes on with that file.
  struct Case {
    const char* what;
    const char* name;
    const char* other;  // the name the user types
    bool (*make)(const char* name);
  };
  const auto folder = +[](const char* name) { return ::mkdir(name, 0777) == 0; };
  const auto fifo = +[](const char* name) { return ::mkfifo(name, 0666) == 0; };
  const auto device = +[](const char* name) {
    std::error_code failed;
    std::filesystem::create_symlink("/dev/null", name, failed);
    return !failed;
  };
  const Case cases[] = {
      {"configuration file a folder", "plovenka.cfg", "jiny.cfg", folder},
      {"configuration file a FIFO", "plovenka.cfg", "jiny.cfg", fifo},
      {"configuration file a device", "plovenka.cfg", "jiny.cfg", device},
      {"run log a folder", "plovenka.log", "jiny.log", folder},
      {"run log a FIFO", "plovenka.log", "jiny.log", fifo},
      {"run log a device", "plovenka.log", "jiny.log", device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool cfg = std::string_view(c.name) == "plovenka.cfg";
    ProgramRun run("<Snap>" + std::string(c.other) + "<Enter>x4<Enter>y", cfg ? "" : kDefaultCfg);
    if (cfg) writeFile(c.other, kDefaultCfg);
    ASSERT_TRUE(c.make(c.name));
    EXPECT_EQ(run.run(), "");
    ASSERT_EQ(run.snaps().size(), 1u);
    expectScreen(run.snaps()[0], cfg ? "cfg_not_a_file_handler" : "log_not_a_file_handler");
    // Nothing reached the log before it was open; then the whole run did.
    const auto log = linesOf(readFile(cfg ? "plovenka.log" : c.other));
    ASSERT_GE(log.size(), kStartBanner.size());
    expectLines(std::vector<std::string>(log.begin(), log.begin() + 3), kStartBanner);
    EXPECT_EQ(log.back(), "");
  }
}

}  // namespace
}  // namespace plovenka::test
