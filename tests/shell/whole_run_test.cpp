// Whole-program runs through the main menu: typed inputs, the save question,
// the calculation and the results screen, the report, and a saved project
// opened again.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/platform.h"
#include "support/program_run.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

using Lines = std::vector<std::string>;

// The measurements of the worked example in centimetres, in the order asked.
constexpr const char* kWorkedMeasurements[] = {"20", "15", "25", "12", "10", "60", "35",
                                               "20", "10", "6",  "65", "18", "9",  "3",
                                               "18", "9",  "85", "26", "10", "8"};

// Splash key, main menu "new project", 70 kg, g 9.81, water 998.2, measurements.
std::string workedExampleKeys() {
  std::string keys = "s1<Enter>70<Enter>2<Enter>1<Enter>1<Enter>";
  for (const char* m : kWorkedMeasurements) keys += std::string(m) + "<Enter>";
  return keys;
}

const Lines kWorkedProjectFile = {" 70 ",  " 9.81 ", " 998.2 ", " .2 ",  " .15 ", " .25 ",
                                  " .12 ", " .1 ",   " .6 ",    " .35 ", " .2 ",  " .1 ",
                                  " .06 ", " .65 ",  " .18 ",   " .09 ", " .03 ", " .18 ",
                                  " .09 ", " .85 ",  " .26 ",   " .1 ",  " .08 ", " 0 "};

// Fails unless `wanted` appear in `log` in this order (other lines between them).
void expectInOrder(const Lines& log, const Lines& wanted) {
  auto at = log.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, log.end(), w);
    ASSERT_NE(at, log.end()) << "missing or out of order: [" << w << "]";
    ++at;
  }
}

TEST(WholeRun, WorkedExampleSavedReportedAndOpenedAgain) {
  const ScopedEnv browser("BROWSER", std::string(test::kQuietViewer));
  ProgramRun run(workedExampleKeys() +
                 "a<Enter>vzor<Enter>"        // save with the backup of the default settings
                 "<Snap>1<Enter>vzor<Enter>"  // the report
                 "2<Enter>"                   // a new input: back to the main menu
                 "2<Enter>vzor<Enter>"        // open the project saved above
                 "<Snap>3<Enter>k");
  run.run();
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(run.terminal.finished());
  ASSERT_EQ(run.snaps().size(), 2u);
  // The same screen as the calculation gives when called directly, both times.
  expectScreen(run.snaps()[0], "calc_results_worked");
  expectScreen(run.snaps()[1], "calc_results_worked");

  expectLines(linesOf(readFile("vzor.swi")), kWorkedProjectFile);
  EXPECT_EQ(readFile("vzor.bak"), readFile("vzor.swi"));
  EXPECT_EQ(utf8LinesOf(readFile("vzor.htm")).size(), 175u);

  expectInOrder(
      run.log(),
      {"Otázka uložit projekt - Ano", "Vytváření souboru vzor.swi",
       "Konec - zapisování do souboru vzor.swi", "Vytváření souboru vzor.bak",
       "Konec - zapisování do souboru vzor.bak", "Procedura - Výpočet",
       "Hustota člověka = Hmotnost člověka : Objem člověka =  70 : .0866311 =  808.0239 ",
       "Procedura - Zobrazit vypočtené a zadané hodnoty", "Menu Zobrazit - Export",
       "Procedura - Protokol", "Konec - ukládání do souboru vzor.htm",
       "Procedura - Zobrazit vypočtené a zadané hodnoty", "Procedura - Nulování",
       "Procedura - Načíst ze souboru", "Konec - Čtení ze souboru vzor.swi", "Procedura - Výpočet",
       "Hustota člověka = Hmotnost člověka : Objem člověka =  70 : .0866311 =  808.0239 ",
       "Menu Zobrazit - Konec", "* * * Konec aplikace * * *"});
}

TEST(WholeRun, DirectVolumeSurvivesSaveAndOpenWithoutBackup) {
  ProgramRun run(
      "s1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>"  // 80 kg, 9.81, 1000, 0.09 m3
      "a<Enter>obj<Enter><Snap>2<Enter>"
      "2<Enter>obj<Enter><Snap>3<Enter>k",
      "pathtmp=standard\r\nbackup=0\r\ndeltmp=0\r\n");
  run.run();
  EXPECT_TRUE(run.ended);
  ASSERT_EQ(run.snaps().size(), 2u);
  expectScreen(run.snaps()[0], "whole_direct_volume");
  expectScreen(run.snaps()[1], "whole_direct_volume");
  EXPECT_FALSE(fileExists("obj.bak"));
  const Lines file = linesOf(readFile("obj.swi"));
  ASSERT_EQ(file.size(), 24u);
  EXPECT_EQ(file.back(), " .09 ");
  EXPECT_EQ(std::count(file.begin() + 3, file.end() - 1, " 0 "), 20);
}

}  // namespace
}  // namespace plovenka::test
