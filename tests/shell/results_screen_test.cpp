// The results screen: its drawing, the verdict with its colours, the
// roundings in the run log, and its menu.

#include "shell/results_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "calc/vypocet.h"
#include "support/calc_run.h"
#include "support/platform.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

// Fills a record, runs Vypocet and then ZobrazitHodnoty on it, and compares the drawn screen, the
// verdict and the run log with expected values. The order is fixed: the screen shows and judges
// what the calculation left in the record. The keys are scripted before the calls, because the
// results menu takes its choices from them. Drawing also changes the record: the rounded volume is
// stored back, so a redraw logs other roundings than the first drawing did.
const std::vector<std::string> kTapeta = {"Procedura - Tapeta", "Začátek - tapeta",
                                          "Konec - tapeta"};
const std::vector<std::string> kDrawing =
    std::vector<std::string>{"Procedura - Zobrazit vypočtené a zadané hodnoty",
                             "Začátek - Vypočtené a zadané hodnoty"} +
    kTapeta;

// The four lines of one rounding, each value in its number text form.
std::vector<std::string> rounding(const std::string& entry, const std::string& times,
                                  const std::string& whole, const std::string& result) {
  return {"Zaokrouhlování = Proměná =" + entry, "Zaokrouhlování = Proměná *  100000  =" + times,
          "Zaokrouhlování = Proměná = funkce CINT =" + whole,
          "Zaokrouhlování = Proměná /  100000  =" + result};
}
const std::vector<std::string> kRefused = {"Nelze zaokrouhlit - nebezpečí přeteční zásobníku !"};
const std::vector<std::string> kZeroRounded = rounding(" 0 ", " 0 ", " 0 ", " 0 ");

struct ScreenCase {
  std::string name;  // also the golden file: calc_results_<name>
  std::function<void(Projekt&)> fill;
  std::string verdikt;
  float colour;
  std::string html;
  std::vector<std::string> roundings;  // volume, volume again, height
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase; failures then show the case name instead of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

// The measurements are left alone, so in these cases the height is 0 and its rounding is
// kZeroRounded.
void directVolume(Projekt& p, float volume, float mass, float g, float water) {
  p.vlastniObjem = 1, p.objemCloveka = volume;
  p.hmotnost = mass, p.gravitacniZrychleni = g, p.hustotaVody = water;
}

// The second rounding starts from the result of the first. The height is 1.88 m, and 1.88 * 100000
// = 188000 does not fit a 16-bit integer, so one refusal line stands in place of the four.
const std::vector<std::string> kWorkedVolume =
    rounding(" .0866311 ", " 8663.109 ", " 8663 ", " .08663 ") +
    rounding(" .08663 ", " 8663 ", " 8663 ", " .08663 ") + kRefused;

// In equal_forces the density is 70 / .07 = 1000, the same as the water's, so neither side wins.
// In unit_pushed the volume times 100000 is .3, which rounds to 0, and the second rounding then
// starts from 0.
const ScreenCase kScreenCases[] = {
    {"worked", workedExample, "PLAVE", 10, "lightgreen", kWorkedVolume},
    {"direct_volume", [](Projekt& p) { directVolume(p, 0.0712345678f, 60, 9.81f, 998.2f); },
     "PLAVE", 10, "lightgreen",
     rounding(" 7.123457E-02 ", " 7123.457 ", " 7123 ", " .07123 ") +
         rounding(" .07123 ", " 7123 ", " 7123 ", " .07123 ") + kZeroRounded},
    {"zero_measurements",
     [](Projekt& p) { p.hmotnost = 70, p.gravitacniZrychleni = 9.81f, p.hustotaVody = 998.2f; },
     "NELZE ZJISTIT", 14, "orange", kZeroRounded + kZeroRounded + kZeroRounded},
    {"equal_forces", [](Projekt& p) { directVolume(p, 0.07f, 70, 10, 1000); }, "NELZE ZJISTIT", 14,
     "orange",
     rounding(" .07 ", " 7000 ", " 7000 ", " .07 ") +
         rounding(" .07 ", " 7000 ", " 7000 ", " .07 ") + kZeroRounded},
    {"zero_mass",
     [](Projekt& p) {
       workedExample(p);
       // Set after workedExample, which would otherwise put 70 back.
       p.hmotnost = 0;
     },
     "NELZE ZJISTIT", 14, "orange", kWorkedVolume},
    {"negative_density",
     [](Projekt& p) {
       workedExample(p);
       // The density becomes about -808, below 998.2, and the negative gravity lies below the
       // positive buoyancy.
       p.hmotnost = -70;
     },
     "PLAVE", 10, "lightgreen", kWorkedVolume},
    {"neplave",
     [](Projekt& p) {
       workedExample(p);
       // 100 / .0866311 is about 1154, above the water's 998.2.
       p.hmotnost = 100;
     },
     "NEPLAVE", 12, "red", kWorkedVolume},
    // The density's 14 characters leave 5 columns of row 18, too few for its unit.
    {"unit_pushed", [](Projekt& p) { directVolume(p, 3e-6f, 70, 9.81f, 998.2f); }, "NELZE ZJISTIT",
     14, "orange", rounding(" .000003 ", " .3 ", " 0 ", " 0 ") + kZeroRounded + kZeroRounded},
};

class ResultsScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ResultsScreen, DrawsValuesAndVerdictAndLogsTheRoundings) {
  const ScreenCase& k = GetParam();
  // The snapshot is taken while the menu waits; 2 then leaves the screen.
  CalcRun c("<Snap>2<Enter>");
  k.fill(c.p);
  Vypocet(c.app);
  ZobrazitHodnoty(c.app);
  ASSERT_EQ(c.run.snaps().size(), 1u);
  expectScreen(c.run.snaps()[0], "calc_results_" + k.name);
  EXPECT_EQ(c.p.verdikt, k.verdikt);
  EXPECT_EQ(c.p.barvaVerdiktuKod, k.colour);
  EXPECT_EQ(c.p.barvaVerdiktu, k.html);
  expectLines(c.logFrom("Procedura - Zobrazit vypočtené a zadané hodnoty"), kDrawing + k.roundings);
  // The handler of CalcRun answers skip, so a failure would not stop the run; only the recorded
  // codes show it.
  EXPECT_TRUE(c.codes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultsScreen, ::testing::ValuesIn(kScreenCases),
                         [](const auto& test) { return test.param.name; });

// Buoyancy above gravity is not enough: with a negative g the density is
// above the water's, and nothing can be said.
TEST(ResultsVerdict, BuoyancyAboveGravityWithDensityNotBelowWaterCannotDecide) {
  CalcRun c("2<Enter>");
  directVolume(c.p, 0.07f, 80, -9.81f, 998.2f);
  Vypocet(c.app);
  // Checks that the case is the intended one: buoyancy is about -685.5 and gravity -784.8, while
  // the density of about 1143 is above 998.2.
  ASSERT_GT(c.p.silaVztlakova, c.p.silaGravitacni);
  ZobrazitHodnoty(c.app);
  EXPECT_EQ(c.p.verdikt, "NELZE ZJISTIT");
}

const std::vector<std::string> kRoundedAgain =
    rounding(" .08663 ", " 8663 ", " 8663 ", " .08663 ") +
    rounding(" .08663 ", " 8663 ", " 8663 ", " .08663 ") + kRefused;

// A wrong choice draws the screen again; "3" ends through the end screen.
TEST(ResultsMenu, WrongChoiceRedrawsAndThreeEndsTheProgram) {
  CalcRun c(" 01<Enter>3<Enter>k");
  workedExample(c.p);
  Vypocet(c.app);
  EXPECT_THROW(ZobrazitHodnoty(c.app), ProgramEnd);
  const auto log = c.logFrom("Procedura - Zobrazit vypočtené a zadané hodnoty");
  // Two drawings of 5 lines, two sets of roundings of 9, the wrong choice and the two closing
  // lines make 31; the check also guards the iterator arithmetic below.
  ASSERT_GE(log.size(), 31u);
  expectLines({log.begin(), log.begin() + 31},
              kDrawing + kWorkedVolume + std::vector<std::string>{"Menu Zobrazit - Špatná volba"} +
                  kDrawing + kRoundedAgain +
                  std::vector<std::string>{"Menu Zobrazit - Konec", "Procedura - Konec"});
  EXPECT_EQ(log.back(), "");  // the end banner closes the log
}

TEST(ResultsMenu, ReportChoiceLogsTheExportAndRedraws) {
  const ScopedEnv browser("BROWSER", std::string(test::kQuietViewer));
  CalcRun c("1<Enter>zprava<Enter>2<Enter>");
  workedExample(c.p);
  Vypocet(c.app);
  ZobrazitHodnoty(c.app);
  const auto log = c.logFrom("Menu Zobrazit - Export");
  ASSERT_FALSE(log.empty());
  // The log was cut at the export line, so this finds the second drawing and not the first.
  const auto redraw = std::find(log.begin(), log.end(), kDrawing[0]);
  expectLines({redraw, log.end()}, kDrawing + kRoundedAgain);
}

TEST(ResultsMenu, ChoiceTwoReturnsWithoutALogLine) {
  CalcRun c("2<Enter>");
  workedExample(c.p);
  Vypocet(c.app);
  ZobrazitHodnoty(c.app);
  const auto log = c.logFrom("Procedura - Zobrazit vypočtené a zadané hodnoty");
  expectLines(log, kDrawing + kWorkedVolume);
  // The rounded volume stays in the record, while the height, whose rounding was refused, keeps
  // its value.
  EXPECT_EQ(c.p.objemCloveka, 0.08663f);
  EXPECT_EQ(c.p.vyskaCloveka, 1.88f);
}

}  // namespace
}  // namespace plovenka::test
