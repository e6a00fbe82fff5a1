/*
 * Checks the narrowing of wide values to singles and to 16-bit whole numbers: rounding to nearest
 * with ties to even, and failure code 6 when the rounded result does not fit. Each case is a long
 * double whose bits wideOf carries over unchanged, so the shared fixture skips the tests where
 * long double has another layout.
 */
#include "text/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/failure.h"
#include "support/failure_code.h"
#include "support/wide_bits.h"

namespace plovenka {
namespace {

using test::failureCode;
using test::wideOf;

// The cases are written as x87 long doubles, the wide format's bits.
class X87Cases : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::longDoubleIsX87()) GTEST_SKIP() << "long double is not the x87 format";
  }
};
class ToSingle : public X87Cases {};
class RoundToInt16 : public X87Cases {};

TEST_F(ToSingle, RoundsToNearestTiesToEven) {
  const long double one = 1.0L;
  // Half this step makes a tie: 1 + 2^-24 lies midway between 1 and 1 + 2^-23 and goes to 1, whose
  // last significand bit is 0.
  const long double ulp = std::ldexp(1.0L, -23);  // of a single in [1, 2)
  const struct {
    long double value;
    float single;
  } cases[] = {
      {one + ulp / 2, 1.0f},                                  // tie, down to even
      {one + ulp * 3 / 2, 1.0f + 2 * std::ldexp(1.0f, -23)},  // tie, up to even
      {one + ulp / 2 + std::ldexp(1.0L, -60), std::nextafter(1.0f, 2.0f)},
      {-(one + ulp / 2), -1.0f},
      {0.1L, 0.1f},
      {static_cast<long double>(FLT_MAX) + std::ldexp(1.0L, 102), FLT_MAX},  // below the halfway
      {1e-50L, 0.0f},  // too small becomes zero
      {std::ldexp(1.0L, -149) * 0.75L, std::numeric_limits<float>::denorm_min()},
      {-0.0L, -0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(toSingle(wideOf(c.value)), c.single) << c.value;
}

TEST_F(ToSingle, TooLargeOrNotANumberFailsWithCode6) {
  // Singles just below FLT_MAX are 2^104 apart, so this is the midpoint between FLT_MAX and 2^128.
  // The tie goes to the even side, 2^128, which no single holds, so the midpoint itself already
  // fails.
  const long double halfway = static_cast<long double>(FLT_MAX) + std::ldexp(1.0L, 103);
  for (long double value : {halfway, -halfway, 1e39L, std::numeric_limits<long double>::infinity(),
                            -std::numeric_limits<long double>::infinity(),
                            std::numeric_limits<long double>::quiet_NaN()}) {
    EXPECT_EQ(failureCode([&] { toSingle(wideOf(value)); }), 6) << value;
  }
}

TEST_F(RoundToInt16, NearestTiesToEven) {
  const struct {
    long double value;
    std::int16_t whole;
  } cases[] = {
      {2.5L, 2},  {3.5L, 4},   {32.5L, 32},       {-2.5L, -2},         {40 - 15.0L / 2, 32},
      {0.5L, 0},  {-0.5L, 0},  {1.5L, 2},         {2.4999999L, 2},     {2.5000001L, 3},
      {-0.4L, 0}, {-0.6L, -1}, {32767.4L, 32767}, {-32768.5L, -32768}, {-1e-4000L, 0},
      {0.0L, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToInt16(wideOf(c.value)), c.whole) << c.value;
}

// Every half in and around the range, and the nearest values on either side
// of it, against the library's rounding to nearest (ties to even).
TEST_F(RoundToInt16, EveryHalfAndItsNeighboursAsTheLibraryRounds) {
  const long double inf = std::numeric_limits<long double>::infinity();
  int checked = 0;
  // Counting in whole steps and halving keeps each half exact. The values run from -32770 to
  // 32769, past both ends of the 16-bit range, so the failing branch is exercised too.
  for (int twice = -2 * 32770; twice <= 2 * 32769; ++twice) {
    const long double half = twice / 2.0L;
    for (long double value : {std::nextafter(half, -inf), half, std::nextafter(half, inf)}) {
      // nearbyint follows the current rounding mode, so this relies on the default one being in
      // force.
      const long double nearest = std::nearbyint(value);
      if (nearest >= -32768 && nearest <= 32767) {
        ASSERT_EQ(roundToInt16(wideOf(value)), static_cast<std::int16_t>(nearest)) << value;
      } else {
        ASSERT_EQ(failureCode([&] { roundToInt16(wideOf(value)); }), 6) << value;
      }
      ++checked;
    }
  }
  // twice takes 65540 + 65538 + 1 = 131079 values, which is 4 * 32769 + 3, with three neighbours
  // checked for each.
  EXPECT_EQ(checked, 3 * (4 * 32769 + 3));
}

TEST_F(RoundToInt16, OutsideTheRangeFailsWithCode6) {
  // The limits are uneven because of the ties: 32767.5 goes to the even 32768 and fails, while
  // -32768.5 goes to -32768 and fits, so the negative cases start at -32768.6. Values such as
  // 65536, whose low 16 bits are zero, would pass for 0 if the range were checked only after
  // truncation.
  for (long double value :
       {32767.5L, 32768.0L, -32768.6L, -32769.0L, 1e10L, 65535.5L, 65536.0L, -65536.5L,
        2147483648.0L, -2147483648.5L, 0x1p63L, -0x1p64L, std::numeric_limits<long double>::max(),
        std::numeric_limits<long double>::lowest(), std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN()}) {
    EXPECT_EQ(failureCode([&] { roundToInt16(wideOf(value)); }), 6) << value;
  }
}

}  // namespace
}  // namespace plovenka
