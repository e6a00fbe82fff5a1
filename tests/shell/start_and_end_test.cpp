// Whole-program runs of start-up, the fixed screens and the normal end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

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

TEST(StartAndEnd, AConfigurationFileOrRunLogThatIsAFifoIsRefusedAtOnce) {
  SKIP_ON_WINDOWS("Windows has no FIFOs");
  // Opened as they are, both would wait for a writer or reader for ever.
  struct Case {
    const char* fifo;
    std::string_view cfg;
  };
  for (const Case& c : {Case{"plovenka.cfg", ""}, Case{"plovenka.log", kDefaultCfg}}) {
    SCOPED_TRACE(c.fifo);
    ProgramRun run("", c.cfg);
    ASSERT_EQ(::mkfifo(c.fifo, 0666), 0);
    // The handler asks for a new name, but its run-log line cannot be written.
    EXPECT_EQ(run.run(),
              "Plovenka: error 52 (bad file name or number) while handling error 54 (bad file "
              "mode); the program ends.\n");
    EXPECT_EQ(run.screenText(),
              "Číslo chyby:  54\nChybný typ souboru " + std::string(c.fifo) + "!\n");
  }
}

}  // namespace
}  // namespace plovenka::test
