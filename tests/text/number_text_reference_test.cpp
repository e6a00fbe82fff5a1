#include "text/number_text_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace plovenka::test {
namespace {

void expectClean(const PatternReport& r) {
  EXPECT_EQ(r.mismatches, 0u);
  for (const auto& m : r.mismatchSamples) {
    ADD_FAILURE() << std::hex << m.bits << ": \"" << m.got << "\", expected \"" << m.want << '"';
  }
  EXPECT_EQ(r.readFaults, 0u);
  EXPECT_EQ(r.readBackDiffers, 0u);
  for (const auto& t : r.roundTrips) {
    EXPECT_TRUE(isKnownRoundTripException(t.text))
        << std::hex << t.bits << ": \"" << t.text << "\" reads back as \"" << t.back << '"';
  }
}

// Every finite single is checked by the exhaustive test (ctest -L exhaustive);
// this is its sample for every run.
TEST(NumberTextReference, AgreesAtEveryBoundaryOfTheTextForm) {
  PatternChecker checker;
  for (std::uint32_t bits : boundaryPatterns()) checker.check(bits);
  const PatternReport& r = checker.report;
  expectClean(r);
  // The round trips that change a text are the four singles above each of
  // 1E-38 and 1E+28 that print as it, and their negatives: 16 in all.
  std::set<std::string> texts;
  for (const auto& t : r.roundTrips) texts.insert(t.text);
  EXPECT_EQ(texts, (std::set<std::string>{" 1E-38 ", "-1E-38 ", " 1E+28 ", "-1E+28 "}));
  EXPECT_EQ(r.roundTripFailures, 16u);
}

TEST(NumberTextReference, AgreesOnRandomSingles) {
#ifdef NDEBUG
  constexpr int kSamples = 1'000'000;
#else
  constexpr int kSamples = 200'000;  // unoptimised and sanitised builds
#endif
  std::mt19937 random(4852);
  PatternChecker checker;
  for (int i = 0; i < kSamples; ++i) {
    const std::uint32_t bits = random() & 0x7FFF'FFFFu;
    if (bits < 0x7F80'0000u) checker.check(bits);
  }
  expectClean(checker.report);
}

TEST(NumberTextReference, LaysOutTheRuleItself) {
  // The reference on its own, for the examples of the rule and its edges.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {0.12890625f, " .1289063 "},
      {0.07123456f, " 7.123456E-02 "},
      {10000000.0f, " 1E+07 "},
      {0.0000001f, " .0000001 "},
      {0.00000001f, " 1E-08 "},
      {0x1.fffffep0f, " 2 "},
      {16777216.0f, " 1.677722E+07 "},
  };
  for (const auto& c : cases) EXPECT_EQ(referenceNumberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace plovenka::test
