// Rounding to five decimal places through a 16-bit whole number.

#include "calc/zaokrouhleni.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "support/calc_run.h"

namespace plovenka::test {
namespace {

const std::string kRefusal = "Nelze zaokrouhlit - nebezpečí přeteční zásobníku !";

TEST(Zaokrouhleni, WritesItsFourSteps) {
  CalcRun c;
  c.p.zaokrouhlovana = 0.0866311f;
  Zaokrouhleni(c.app);
  EXPECT_EQ(c.p.zaokrouhlovana, 0.08663f);
  expectLines(c.log(), {"Zaokrouhlování = Proměná = .0866311 ",
                        "Zaokrouhlování = Proměná *  100000  = 8663.109 ",
                        "Zaokrouhlování = Proměná = funkce CINT = 8663 ",
                        "Zaokrouhlování = Proměná /  100000  = .08663 "});
}

TEST(Zaokrouhleni, EntryToReturn) {
  struct Case {
    float entry, result;
    std::size_t lines;  // 4 for a rounding, 1 for the refusal
  };
  const Case cases[] = {
      {0.123456f, 0.12346f, 4},
      {0.0712345678f, 0.07123f, 4},
      {0.000015f, 0.00002f, 4},  // 1.5 -> 2
      {0.000025f, 0.00002f, 4},  // 2.5 -> 2
      {0.000005f, 0, 4},         // 0.5 -> 0
      {0, 0, 4},
      {-0.0866311f, -0.08663f, 4},
      {0.3276699f, 0.32767f, 4},  // 32766.99 is below the limit
      {-0.3276849f, -0.32768f, 4},
      {0.32767f, 0.32767f, 1},  // 32767.0008 reaches the limit
      {1.88f, 1.88f, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.entry);
    CalcRun c;
    float field = k.entry;
    roundInPlace(c.app, field);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(field), std::bit_cast<std::uint32_t>(k.result));
    const auto log = c.log();
    EXPECT_EQ(log.size(), k.lines);
    if (k.lines == 1) {
      EXPECT_EQ(log[0], kRefusal);
    }
    // A rounded value stays as it is when rounded again.
    const float once = field;
    roundInPlace(c.app, field);
    EXPECT_EQ(field, once);
    EXPECT_TRUE(c.codes.empty());
  }
}

TEST(Zaokrouhleni, StepThreeShowsTheEntryInTheNumberForm) {
  CalcRun c;
  c.p.zaokrouhlovana = 0.0712345678f;
  Zaokrouhleni(c.app);
  ASSERT_FALSE(c.log().empty());
  EXPECT_EQ(c.log()[0], "Zaokrouhlování = Proměná = 7.123457E-02 ");
}

// Below -32768.5 the whole-number rounding fails with code 6; after skip the
// 100000-fold value is divided again, so the value comes back unrounded.
TEST(Zaokrouhleni, LargeNegativeFailsInTheRoundingAndComesBackAfterSkip) {
  CalcRun c;
  c.p.zaokrouhlovana = -0.33f;
  Zaokrouhleni(c.app);
  EXPECT_EQ(c.codes, std::vector<int>{6});
  EXPECT_EQ(c.p.zaokrouhlovana, -0.33f);
  expectLines(c.log(),
              {"Zaokrouhlování = Proměná =-.33 ", "Zaokrouhlování = Proměná *  100000  =-33000 ",
               "Zaokrouhlování = Proměná = funkce CINT =-33000 ",
               "Zaokrouhlování = Proměná /  100000  =-.33 "});
}

}  // namespace
}  // namespace plovenka::test
