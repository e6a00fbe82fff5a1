/*
 * Pins down the exact text, blanks included, that numberText gives for singles and integerText for
 * 16-bit integers. Tables of value and expected text go through expectTexts, while infinities, NaN
 * and integers are compared directly. In the expected texts a blank stands where a minus would,
 * and a blank closes each one. The tables share no state, so the tests can run in any order.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace plovenka {
namespace {

struct TextCase {
  // Holds the nearest single, not the decimal as typed, so the expected text belongs to that
  // single: 9999999.5f is already 10000000 here.
  float value;
  const char* text;
};

// Takes a half-open range, so tables of different lengths share it. EXPECT_EQ carries on after a
// mismatch, so one run reports all the wrong rows.
void expectTexts(const TextCase* begin, const TextCase* end) {
  for (const TextCase* c = begin; c != end; ++c) {
    EXPECT_EQ(numberText(c->value), c->text) << "value " << std::hexfloat << c->value;
  }
}

TEST(NumberText, ExampleTable) {
  const TextCase cases[] = {
      {0.0f, " 0 "},
      {1.0f, " 1 "},
      {-1.0f, "-1 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {70.5f, " 70.5 "},
      {9.80665f, " 9.80665 "},
      {998.2f, " 998.2 "},
      {1105.34f, " 1105.34 "},
      {1000.0f, " 1000 "},
      {0.04725f, " .04725 "},
      {0.001234f, " .001234 "},
      {1.0f / 3, " .3333333 "},
      {2.0f / 3, " .6666667 "},
      {0.1234567f, " .1234567 "},
      {0.07123f, " .07123 "},
      {0.07123456f, " 7.123456E-02 "},
      {0.12890625f, " .1289063 "},
      {1000000.0f, " 1000000 "},
      {10000000.0f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.0000001f, " .0000001 "},
      {0.00000001f, " 1E-08 "},
      {0.00001234f, " 1.234E-05 "},
      {3.141593f, " 3.141593 "},
      {32767.0f, " 32767 "},
  };
  expectTexts(std::begin(cases), std::end(cases));
}

// A carry out of the first digit must also raise the exponent: 9.9999995E-17 rounds to
// 10.00000E-17, which prints as 1E-16.
TEST(NumberText, RoundsByTheEighthDigitAwayFromZero) {
  const TextCase cases[] = {
      {0.12890625f, " .1289063 "},   // exactly ...625: the 5 rounds up
      {-0.12890625f, "-.1289063 "},  // and away from zero for a negative value
      {1.23456745f, " 1.234567 "},   // 1.2345674037...: the 4 is dropped
      {0.3125f, " .3125 "},
      {8388607.5f, " 8388608 "},  // a half in the 8th digit
      {-8388607.5f, "-8388608 "},
      {0x1.fffffep0f, " 2 "},          // 1.99999988: the carry runs through six nines
      {0x1.cd2b28p-54f, " 1E-16 "},    // 9.9999995E-17: a carry adds a digit
      {-0x1.9f623cp-107f, "-1E-32 "},  // 9.9999995E-33
      {9999999.5f, " 1E+07 "},         // is 1E+07 as a single
      {9999999.0f, " 9999999 "},
  };
  expectTexts(std::begin(cases), std::end(cases));
}

// The rounded digits decide the form: 0.07123456 ends in the eighth decimal place and takes an
// exponent, though the smaller 0.0000012 ends in the seventh and stays plain.
TEST(NumberText, PlainFormOnlyWithinSevenDigitPlaces) {
  const TextCase cases[] = {
      {1234567.0f, " 1234567 "},   {100.0f, " 100 "},
      {123.456f, " 123.456 "},     {-0.07123456f, "-7.123456E-02 "},
      {0.0000012f, " .0000012 "},  {0.000001f, " .000001 "},
      {0.00000015f, " 1.5E-07 "},  // its last digit lies 8 places behind the point
      {-0.0000001f, "-.0000001 "}, {16777216.0f, " 1.677722E+07 "},
      {20000000.0f, " 2E+07 "},    {1e10f, " 1E+10 "},
      {1.5e-10f, " 1.5E-10 "},
  };
  expectTexts(std::begin(cases), std::end(cases));
}

// Negative zero prints without its minus, and denormals still get seven digits although they hold
// fewer significant bits.
TEST(NumberText, ExtremesOfTheSingleRange) {
  const TextCase cases[] = {
      {-0.0f, " 0 "},
      {FLT_MAX, " 3.402823E+38 "},
      {-FLT_MAX, "-3.402823E+38 "},
      {FLT_MIN, " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},
      {0x1.8p-140f, " 1.076197E-42 "},  // a denormal
  };
  expectTexts(std::begin(cases), std::end(cases));
}

TEST(NumberText, InfinityAndNanPrintSomethingReadable) {
  EXPECT_EQ(numberText(std::numeric_limits<float>::infinity()), " Inf ");
  EXPECT_EQ(numberText(-std::numeric_limits<float>::infinity()), "-Inf ");
  EXPECT_EQ(numberText(std::nanf("")), " NaN ");
}

// -32768 has no positive counterpart in 16 bits, so its digits can't come from a negation kept in
// that width.
TEST(IntegerText, SignPlaceDigitsAndTrailingBlank) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {
      {0, " 0 "}, {53, " 53 "}, {-1, "-1 "}, {32767, " 32767 "}, {-32768, "-32768 "},
  };
  for (const auto& c : cases) EXPECT_EQ(integerText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace plovenka
