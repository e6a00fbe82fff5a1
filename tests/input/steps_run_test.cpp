// Whole-program runs through the four input steps of a new calculation: the
// screens as drawn and the run log line for line.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/program_run.h"

namespace plovenka::test {
namespace {

using Lines = std::vector<std::string>;

const Lines kTapeta = {"Procedura - Tapeta", "Začátek - tapeta", "Konec - tapeta"};

// Every run first passes the splash screen's key wait with "s".

// The run log from the main menu's "new project" choice up to the save
// question that follows step 4 (its first line included).
Lines newProjectPass(const Lines& log) {
  const auto from = std::find(log.begin(), log.end(), "Menu nový projekt - Nové zadání");
  if (from == log.end()) return {"<no new project choice>"};
  auto to = std::find(from, log.end(), "Procedura - Uložit do souboru");
  if (to != log.end()) ++to;
  return Lines(from, to);
}

const Lines kSaveStart = {"Procedura - Uložit do souboru"};

const Lines kGravityStart = Lines{"Procedura - Gravitační zrychlení"} + kTapeta;
const Lines kDensityStart =
    Lines{"Procedura - hustotakapaliny"} + kTapeta + Lines{"Začátek - Nastavení hustoty kapaliny"};
const Lines kVolumeMenuStart =
    Lines{"Procedura - Menu objem"} + kTapeta + Lines{"Začátek - Menu objem člověka"};

// Typed values of the twenty measurements, in the order asked.
constexpr const char* kTypedMeasurements[] = {"20", "15", "25", "12", "10", "60", "35",
                                              "22", "10", "6",  "65", "18", "9",  "2.5",
                                              "18", "9",  "90", "26", "-4", "0"};

TEST(StepsRun, MeasurementsWithWrongChoicesAndOwnValues) {
  std::string keys = "s1<Enter>70.5<Snap><Enter>";
  keys += "x<Enter><Enter>6<Enter>9.7<Snap><Enter>";  // gravity: two wrong choices, then own
  keys += "01<Enter>5<Enter>1010.5<Snap><Enter>";     // density: a wrong choice, then own
  keys += "9<Enter>1<Snap><Enter>";                   // volume: a wrong choice, then measurements
  for (std::size_t i = 0; i < std::size(kTypedMeasurements); ++i) {
    keys += kTypedMeasurements[i];
    if (i + 1 == std::size(kTypedMeasurements)) keys += "<Snap>";
    keys += "<Enter>";
  }
  keys += "n<Enter>2<Enter>4<Enter>k";  // no save, results, back to the main menu, end
  ProgramRun run(keys);
  run.run();
  EXPECT_TRUE(run.ended);
  ASSERT_EQ(run.snaps().size(), 5u);
  expectScreen(run.snaps()[0], "steps_mass_prompt");
  expectScreen(run.snaps()[1], "steps_gravity_menu");
  expectScreen(run.snaps()[2], "steps_density_menu");
  expectScreen(run.snaps()[3], "steps_volume_menu");
  expectScreen(run.snaps()[4], "steps_measurements_scrolled");

  const std::string kVol = "Nastavení objemu člověka - ";
  expectLines(
      newProjectPass(run.log()),
      Lines{"Menu nový projekt - Nové zadání", "Procedura - Hmotnost člověka"} + kTapeta +
          Lines{"Nastavení hmotnosti = 70.5 "} + kGravityStart +
          Lines{"Nastavení gravitačního zrychlení - Špatná volba"} + kTapeta +
          Lines{"Nastavení gravitačního zrychlení - Špatná volba"} + kTapeta +
          Lines{"Nastavení gravitačního zrychlení - Vlastní:  9.7 "} + kDensityStart +
          Lines{"Nastavení hustoty vody - Špatná volba"} + kDensityStart +
          Lines{"Nastavení hustoty vody - Vlastní:  1010.5 "} + kVolumeMenuStart +
          Lines{"Menu objem člověka - Špatná volba"} + kVolumeMenuStart +
          Lines{"Procedura - Zadání hodnot objemu lidského těla"} + kTapeta +
          Lines{
              kVol + "Délka hlavy = 20 ",       kVol + "Délka hlavy - dělení 100 = .2 ",
              kVol + "Šířka hlavy = 15 ",       kVol + "Šířka hlavy - dělení 100= .15 ",
              kVol + "Výška hlavy = 25 ",       kVol + "Výška hlavy - dělení 100 = .25 ",
              kVol + "Průměr krku = 12 ",       kVol + "Průměr krku - dělení 100 = .12 ",
              kVol + "Výška krku = 10 ",        kVol + "Výška krku  - dělení 100= .1 ",
              kVol + "Výška těla = 60 ",        kVol + "Výška těla - dělení 100= .6 ",
              kVol + "Šířka těla = 35 ",        kVol + "Šířka těla - dělení 100 = .35 ",
              kVol + "Hloubka těla = 22 ",      kVol + "Hloubka těla - dělení 100 = .22 ",
              kVol + "Průměr ruky - Max = 10 ", kVol + "Průměr ruky - Max - dělení 100 = .1 ",
              kVol + "Průměr ruky - Min = 6 ",  kVol + "Průměr ruky - Min - dělení 100= .06 ",
              kVol + "Délka ruky  = 65 ",       kVol + "Délka ruky - dělení 100 = .65 ",
              kVol + "Délka dlaně  = 18 ",      kVol + "Délka dlaně - dělení 100 = .18 ",
              kVol + "Šířka dlaně  = 9 ",       kVol + "Šířka dlaně - dělení 100 = .09 ",
              kVol + "Výška dlaně  = 2.5 ",     kVol + "Výška dlaně - dělení 100  = .025 ",
              kVol + "Průměr nohy - Max = 18 ", kVol + "Průměr nohy - Max - dělení 100 = .18 ",
              kVol + "Průměr nohy - Min = 9 ",  kVol + "Průměr nohy - Min - dělení 100 = .09 ",
              kVol + "Délka nohy = 90 ",        kVol + "Délka nohy - dělení 100 = .9 ",
              kVol + "Délka chodidla = 26 ",    kVol + "Délka chodidla - dělení 100 = .26 ",
              kVol + "Šířka chodidla =-4 ",     kVol + "Šířka chodidla - dělení 100=-.04 ",
              kVol + "Výška chodidla = 0 ",     kVol + "Výška chodidla - dělení 100= 0 ",
          } +
          kSaveStart);
}

TEST(StepsRun, DirectVolumeWithWrongChoicesAndPresets) {
  ProgramRun run(
      "s1<Enter>80kg<Enter>80<Enter>"  // the line input asks again; the step logs once
      "01<Enter>1<Enter>"              // gravity: a wrong choice, then 9.806 65
      "<Enter>4<Enter>"                // density: an empty line is a wrong choice, then 1105,34
      "1.0<Enter>2<Enter>0.07<Snap><Enter>"  // volume: a wrong choice, then the direct volume
      "n<Enter>2<Enter>4<Enter>k");          // no save, results, back to the main menu, end
  run.run();
  EXPECT_TRUE(run.ended);
  ASSERT_EQ(run.snaps().size(), 1u);
  expectScreen(run.snaps()[0], "steps_direct_volume");
  expectLines(newProjectPass(run.log()),
              Lines{"Menu nový projekt - Nové zadání", "Procedura - Hmotnost člověka"} + kTapeta +
                  Lines{"Nastavení hmotnosti = 80 "} + kGravityStart +
                  Lines{"Nastavení gravitačního zrychlení - Špatná volba"} + kTapeta +
                  Lines{"Nastavení gravitačního zrychlení = 9.80665"} + kDensityStart +
                  Lines{"Nastavení hustoty vody - Špatná volba"} + kDensityStart +
                  Lines{"Nastavení hustoty vody - 1105,34"} + kVolumeMenuStart +
                  Lines{"Menu objem člověka - Špatná volba"} + kVolumeMenuStart +
                  Lines{"Menu objem člověka - Vlastní objem"} + kSaveStart);
}

// Konec in a step menu ends the program at once; what the earlier steps
// stored is still in the record, since no pass of the main menu follows.
TEST(StepsRun, KonecInEveryStepMenuEndsTheProgram) {
  struct Case {
    std::string keys;
    std::string logLine;
    float Projekt::*lastStored;
    float value;
  };
  const Case cases[] = {
      {"s1<Enter>70<Enter>7<Enter>k", "Nastavení gravitačního zrychlení - Konec aplikace",
       &Projekt::hmotnost, 70.0f},
      {"s1<Enter>70<Enter>1<Enter>6<Enter>k", "Nastavení hustoty vody - Konec aplikace",
       &Projekt::gravitacniZrychleni, 9.80665f},
      {"s1<Enter>70<Enter>1<Enter>1<Enter>3<Enter>k", "Menu objem člověka - Konec aplikace",
       &Projekt::hustotaVody, 998.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    ProgramRun run(c.keys);
    run.run();
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.terminal.finished());
    EXPECT_EQ(run.projekt.*c.lastStored, c.value);
    const Lines log = run.log();
    const auto at = std::find(log.begin(), log.end(), c.logLine);
    ASSERT_NE(at, log.end());
    ASSERT_LT(at + 1, log.end());
    EXPECT_EQ(at[1], "Procedura - Konec");
    EXPECT_EQ(log.end()[-4], "* * * Konec aplikace * * *");
  }
}

}  // namespace
}  // namespace plovenka::test
