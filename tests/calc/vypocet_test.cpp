// The calculation's derivation in the run log and its stored results.

#include "calc/vypocet.h"

#include <gtest/gtest.h>

#include "support/calc_run.h"
#include "text/number_text.h"

namespace plovenka::test {
namespace {

// The run is checked twice, by its log and by the fields it stored. In the number form a positive
// number has a space where a negative one has its minus sign, and a value that fits in seven
// decimals is written plainly. So the volume of one leg, 1.424680E-02 in seven digits, becomes
// .0142468, while the neck's area stays 1.130973E-02.
TEST(Vypocet, WorkedExampleLineForLine) {
  CalcRun c;
  workedExample(c.p);
  Vypocet(c.app);
  // Later lines build on earlier results, so the first line that differs points at the wrong step.
  // The five parts .0075, .001130973, .042, .007506513 and .0284936 add up to .0866311, which the
  // buoyancy line then takes as 998.2 * 9.81 * .0866311 = 848.3214.
  expectLines(
      c.log(),
      {
          "Procedura - Výpočet",
          "Plocha hlavy = šířka hlavy * délka hlavy = .15 * .2 = .03 ",
          "Objem hlavy = plocha hlavy * výška hlavy = .03 * .25 = .0075 ",
          "Plocha krku = 1.130973E-02 ",
          "Objem krku = ploch krku * výška krku = 1.130973E-02 * .1 = 1.130973E-03 ",
          "Objem těla = výška těla * šířka těla * hloubka těla =  .6 * .35 * .2 = .042 ",
          "Plocha dlaně = šířka dlaně * délka dlaně = .09 * .18 = .0162 ",
          "(Největší průměr ruky + nejmenší průměr ruky) /2 = ( .1 + .06 )/2 = .08 ",
          "Plocha ruky = 5.026549E-03 ",
          "Objem 1 ruky  = (plocha ruky * délka ruky) + (plocha dlaně * výška dlaně) = ( "
          "5.026549E-03 * .65 ) + ( .0162 * .03 ) = 3.753257E-03 ",
          "Objem rukou= objem 1 ruky * 2 = 3.753257E-03 * 2 = 7.506513E-03 ",
          "(Největší průměr nohy + nejmenší průměr nohy) /2 = ( .18 + .09 )/2 = .135 ",
          "Plocha nohy = 1.431388E-02 ",
          "Plocha chodidla = šířka chodidla * délka chodidla = .1 * .26 = .026 ",
          "Objem 1 nohy = (plocha nohy * délka nohy) + (plocha chodidla * výška chodidla) = ( "
          "1.431388E-02 * .85 ) + ( .026 * .08 ) = .0142468 ",
          "Objem nohou = objem 1 nohy * 2 = .0142468 * 2 = .0284936 ",
          "Objem člověka = objem hlavy + objem krku+ objem tela + objem rukou + objem nohou = "
          ".0075 + 1.130973E-03 + .042 + 7.506513E-03 + .0284936 = .0866311 ",
          "Výška člověka = výška hlavy + výška krku + výška těla + délka nohy + výška chodidla =  "
          ".25 + .1 + .6 + .85 + .08 ",
          "Gravitační síla = hmotnost člověka * g =  70 * 9.81 = 686.7 ",
          "Vztlaková síla = hustota kapaliny * g * objem člověka =  998.2 * 9.81 * .0866311 = "
          "848.3214 ",
          "Rozdíl sil = Fg - Fvz = 686.7 - 848.3214 =-161.6213 ",
          "Hustota člověka = Hmotnost člověka : Objem člověka =  70 : .0866311 =  808.0239 ",
      });
  EXPECT_EQ(numberText(c.p.objemCloveka), " .0866311 ");
  // The log line of the height ends with its five terms and gives no sum, so 1.88 (.25 + .1 + .6 +
  // .85 + .08) can be checked in the field alone.
  EXPECT_EQ(numberText(c.p.vyskaCloveka), " 1.88 ");
  EXPECT_EQ(numberText(c.p.silaGravitacni), " 686.7 ");
  EXPECT_EQ(numberText(c.p.silaVztlakova), " 848.3214 ");
  EXPECT_EQ(numberText(c.p.rozdilSil), "-161.6213 ");
  EXPECT_EQ(numberText(c.p.hustotaCloveka), " 808.0239 ");
  EXPECT_TRUE(c.codes.empty());
}

// The lines every calculation writes when the measurements are all zero.
const std::vector<std::string> kZeroParts = {
    "Procedura - Výpočet",
    "Plocha hlavy = šířka hlavy * délka hlavy = 0 * 0 = 0 ",
    "Objem hlavy = plocha hlavy * výška hlavy = 0 * 0 = 0 ",
    "Plocha krku = 0 ",
    "Objem krku = ploch krku * výška krku = 0 * 0 = 0 ",
    "Objem těla = výška těla * šířka těla * hloubka těla =  0 * 0 * 0 = 0 ",
    "Plocha dlaně = šířka dlaně * délka dlaně = 0 * 0 = 0 ",
    "(Největší průměr ruky + nejmenší průměr ruky) /2 = ( 0 + 0 )/2 = 0 ",
    "Plocha ruky = 0 ",
    "Objem 1 ruky  = (plocha ruky * délka ruky) + (plocha dlaně * výška dlaně) = ( 0 * 0 ) + "
    "( 0 * 0 ) = 0 ",
    "Objem rukou= objem 1 ruky * 2 = 0 * 2 = 0 ",
    "(Největší průměr nohy + nejmenší průměr nohy) /2 = ( 0 + 0 )/2 = 0 ",
    "Plocha nohy = 0 ",
    "Plocha chodidla = šířka chodidla * délka chodidla = 0 * 0 = 0 ",
    "Objem 1 nohy = (plocha nohy * délka nohy) + (plocha chodidla * výška chodidla) = ( 0 * 0 ) "
    "+ ( 0 * 0 ) = 0 ",
    "Objem nohou = objem 1 nohy * 2 = 0 * 2 = 0 ",
};

// With vlastniObjem set to 1 the volume in objemCloveka is taken as given. The parts of the body
// are still computed and logged, here as zeros, but the line that adds them up is missing and
// their sum of 0 must not replace the .07.
TEST(Vypocet, DirectVolumeKeepsItAndSkipsTheSum) {
  CalcRun c;
  c.p.vlastniObjem = 1, c.p.objemCloveka = 0.07f;
  // Numbers chosen so that the forces balance: 70 * 10 = 700 and 1000 * 10 * .07 = 700, which
  // makes the difference 0 and the density 70 : .07 = 1000, that of the liquid.
  c.p.hmotnost = 70, c.p.gravitacniZrychleni = 10, c.p.hustotaVody = 1000;
  Vypocet(c.app);
  expectLines(c.log(),
              kZeroParts + std::vector<std::string>{
                               "Výška člověka = výška hlavy + výška krku + výška těla + délka nohy "
                               "+ výška chodidla =  0 + 0 + 0 + 0 + 0 ",
                               "Gravitační síla = hmotnost člověka * g =  70 * 10 = 700 ",
                               "Vztlaková síla = hustota kapaliny * g * objem člověka =  1000 * 10 "
                               "* .07 = 700 ",
                               "Rozdíl sil = Fg - Fvz = 700 - 700 = 0 ",
                               "Hustota člověka = Hmotnost člověka : Objem člověka =  70 : .07 =  "
                               "1000 ",
                           });
  EXPECT_EQ(c.p.objemCloveka, 0.07f);
}

// A zero volume, computed from zero measurements or typed in (minus zero
// too), leaves the density as it was and says so.
TEST(Vypocet, ZeroVolumeWritesNoDensity) {
  struct Case {
    float vlastniObjem, objemCloveka;
  };
  // In the first case the volume is computed, so the 5 left in the field must be overwritten by
  // the sum 0. The other two keep the typed value, and minus zero has to be logged as a plain 0
  // and count as zero.
  for (const Case& k : {Case{0, 5}, Case{1, 0}, Case{1, -0.0f}}) {
    SCOPED_TRACE(k.objemCloveka);
    CalcRun c;
    c.p.vlastniObjem = k.vlastniObjem, c.p.objemCloveka = k.objemCloveka;
    c.p.hmotnost = 70, c.p.gravitacniZrychleni = 9.81f, c.p.hustotaVody = 998.2f;
    // A mark no calculation here would give, so an unchanged 123 proves that the density was not
    // written.
    c.p.hustotaCloveka = 123;
    Vypocet(c.app);
    const auto log = c.log();
    // Without three lines the iterators below would point before the start of the log, so the test
    // stops here instead.
    ASSERT_GE(log.size(), 3u);
    expectLines({log.end() - 3, log.end()},
                {"Vztlaková síla = hustota kapaliny * g * objem člověka =  998.2 * 9.81 * 0 = 0 ",
                 "Rozdíl sil = Fg - Fvz = 686.7 - 0 = 686.7 ", "Objem člověka 0"});
    EXPECT_EQ(c.p.hustotaCloveka, 123);
    // Minus zero compares equal to 0, so this holds for all three cases.
    EXPECT_EQ(c.p.objemCloveka, 0);
  }
}

// The area depends on the square of the diameter, so the sign is lost there but stays in the mean:
// (-.1 + -.06) / 2 = -.08 gives the same 5.026549E-03 as .08 in the worked example.
TEST(Vypocet, NegativeDiametersGiveTheAreasOfTheirSizes) {
  CalcRun c;
  workedExample(c.p);
  c.p.prumerKrku = cm(-12);
  c.p.prumerRukyMax = cm(-10), c.p.prumerRukyMin = cm(-6);
  Vypocet(c.app);
  const auto log = c.log();
  ASSERT_GE(log.size(), 10u);
  EXPECT_EQ(log[3], "Plocha krku = 1.130973E-02 ");
  EXPECT_EQ(log[7], "(Největší průměr ruky + nejmenší průměr ruky) /2 = (-.1 +-.06 )/2 =-.08 ");
  EXPECT_EQ(log[8], "Plocha ruky = 5.026549E-03 ");
}

// An overflow goes to the handler as code 6; after skip the field keeps its
// old value, its line is still written and later steps use the old value.
TEST(Vypocet, OverflowSkippedKeepsTheFieldAndGoesOn) {
  CalcRun c;
  c.p.vlastniObjem = 1, c.p.objemCloveka = 1;
  // 3E+38 still fits in a float, whose largest value is about 3.4E+38, but ten times as much does
  // not. The other steps stay in range, since the density divides by a volume of 1.
  c.p.hmotnost = 3e38f, c.p.gravitacniZrychleni = 10, c.p.hustotaVody = 1;
  // The old value that must survive the failed step. It shows up as the result in the line of the
  // gravitational force and again in the difference, 5 - 10 = -5.
  c.p.silaGravitacni = 5;
  Vypocet(c.app);
  EXPECT_EQ(c.codes, std::vector<int>{6});
  const auto log = c.log();
  ASSERT_GE(log.size(), 4u);
  expectLines({log.end() - 4, log.end()},
              {"Gravitační síla = hmotnost člověka * g =  3E+38 * 10 = 5 ",
               "Vztlaková síla = hustota kapaliny * g * objem člověka =  1 * 10 * 1 = 10 ",
               "Rozdíl sil = Fg - Fvz = 5 - 10 =-5 ",
               "Hustota člověka = Hmotnost člověka : Objem člověka =  3E+38 : 1 =  3E+38 "});
}

}  // namespace
}  // namespace plovenka::test
