// The wide format against the x87 long double it stands for, bit for bit:
// every operation and conversion the program uses, on random operands of the
// shapes that find rounding faults, on the edges of the format, and in the
// expressions of the calculation.

#include "text/wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/wide_bits.h"
#include "text/arithmetic.h"

namespace plovenka::test {
namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

std::string describe(const Wide& w) {
  char text[64];
  std::snprintf(text, sizeof text, "%c%04X:%016llX (%La)", w.negative() ? '-' : '+', w.exponent(),
                static_cast<unsigned long long>(w.significand()), longDoubleOf(w));
  return text;
}

// The same bits, or NaN both.
::testing::AssertionResult same(const Wide& got, long double expected) {
  const Wide want = wideOf(expected);
  if ((got.isNaN() && want.isNaN()) ||
      (got.negative() == want.negative() && got.exponent() == want.exponent() &&
       got.significand() == want.significand())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << describe(got) << " where x87 gives " << describe(want);
}

::testing::AssertionResult sameFloat(float got, float expected) {
  std::uint32_t g = 0, e = 0;
  std::memcpy(&g, &got, sizeof g);
  std::memcpy(&e, &expected, sizeof e);
  if (g == e || (std::isnan(got) && std::isnan(expected))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << got << " where x87 gives " << expected;
}

float floatOf(std::uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Operands: significands of random bits, of runs of ones and zeros, of single
// bits and of all ones; exponents anywhere, near both ends and near 1, or
// close to another operand's so that sums cancel and round at every place.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t below(std::uint64_t n) { return random_() % n; }

  std::uint64_t pattern() {
    switch (below(5)) {
      case 0:
        return random_();
      case 1: {  // a run of ones among zeros, or the reverse
        const auto from = static_cast<int>(below(64));
        const auto length = static_cast<int>(below(64 - static_cast<std::uint64_t>(from)) + 1);
        const std::uint64_t run =
            (length == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << length) - 1)) << from;
        return below(2) != 0 ? run : ~run;
      }
      case 2:
        return std::uint64_t{1} << below(64);
      case 3:
        return ~std::uint64_t{0};
      default:  // few bits set
        return std::uint64_t{1} << below(64) | std::uint64_t{1} << below(64) |
               std::uint64_t{1} << below(64);
    }
  }

  std::uint16_t exponentNear(int centre, int reach) {
    const auto width = static_cast<std::uint64_t>(2 * reach) + 1;
    const int e = centre - reach + static_cast<int>(below(width));
    return static_cast<std::uint16_t>(std::clamp(e, 1, Wide::kMaxExponent - 1));
  }

  Wide finite() {
    const bool negative = below(2) != 0;
    switch (below(8)) {
      case 0:  // a denormal
        return Wide::fromParts(negative, 0, pattern() >> (1 + below(63)));
      case 1:
        return Wide::fromParts(negative, exponentNear(1, 70), kTopBit | pattern());
      case 2:
        return Wide::fromParts(negative, exponentNear(Wide::kMaxExponent - 1, 70),
                               kTopBit | pattern());
      case 3:
        return Wide::fromParts(negative, static_cast<std::uint16_t>(1 + below(0x7FFE)),
                               kTopBit | pattern());
      case 4:  // a single, as the program's operands are
        return Wide(floatOf(static_cast<std::uint32_t>(random_()) & 0xFF7F'FFFFu));
      default:
        return Wide::fromParts(negative, exponentNear(Wide::kBias, 80), kTopBit | pattern());
    }
  }

  // Now and then a zero, an infinity or a NaN.
  Wide any() {
    switch (below(40)) {
      case 0:
        return Wide::fromParts(below(2) != 0, 0, 0);
      case 1:
        return Wide::fromParts(below(2) != 0, Wide::kMaxExponent, kTopBit);
      case 2:
        return Wide::fromParts(below(2) != 0, Wide::kMaxExponent,
                               kTopBit | (kTopBit >> 1) | pattern() >> 2);
      default:
        return finite();
    }
  }

  // An operand whose scale lies within 70 binary places of a's.
  Wide near(const Wide& a) {
    if (a.exponent() == 0 || a.exponent() == Wide::kMaxExponent || below(4) == 0) return any();
    return Wide::fromParts(below(2) != 0, exponentNear(a.exponent(), 70), kTopBit | pattern());
  }

 private:
  std::mt19937_64 random_;
};

class WideAgainstX87 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!longDoubleIsX87()) GTEST_SKIP() << "long double is not the x87 format";
  }
};

TEST_F(WideAgainstX87, FourOperationsOnRandomAndEdgeOperands) {
  Operands operands(18);
  int failures = 0;
  for (int i = 0; i < 400'000 && failures < 10; ++i) {
    const Wide a = operands.any();
    const Wide b = i % 2 == 0 ? operands.near(a) : operands.any();
    const long double x = longDoubleOf(a), y = longDoubleOf(b);
    const auto check = [&](const char* op, const Wide& got, long double want) {
      const auto result = same(got, want);
      if (!result) {
        ++failures;
        ADD_FAILURE() << describe(a) << " " << op << " " << describe(b) << ": " << result.message();
      }
    };
    check("+", a + b, x + y);
    check("-", a - b, x - y);
    check("*", a * b, x * y);
    check("/", a / b, x / y);
  }
}

TEST_F(WideAgainstX87, ComparisonsOnRandomEqualAndSpecialOperands) {
  Operands operands(19);
  for (int i = 0; i < 200'000; ++i) {
    const Wide a = operands.any();
    Wide b = operands.near(a);
    if (i % 5 == 0) b = a;
    if (i % 7 == 0) b = -a;  // minus zero against zero among them
    const long double x = longDoubleOf(a), y = longDoubleOf(b);
    ASSERT_EQ(a == b, x == y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a < b, x < y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a > b, x > y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a <= b, x <= y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a >= b, x >= y) << describe(a) << " " << describe(b);
  }
}

TEST_F(WideAgainstX87, ConversionsFromSinglesAndWholeNumbers) {
  // Every exponent of a single with several significands, and all specials.
  for (std::uint32_t field = 0; field <= 0xFF; ++field) {
    for (std::uint32_t fraction : {0u, 1u, 2u, 0x40'0000u, 0x7F'FFFFu, 0x12'3456u, 0x55'5555u}) {
      for (std::uint32_t sign : {0u, 0x8000'0000u}) {
        const float f = floatOf(sign | field << 23 | fraction);
        ASSERT_TRUE(same(Wide(f), static_cast<long double>(f)));
      }
    }
  }
  std::mt19937_64 random(20);
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t bits = random() >> (random() % 64);
    const auto s = static_cast<std::int64_t>(i % 2 == 0 ? bits : 0 - bits);
    ASSERT_TRUE(same(Wide(bits), static_cast<long double>(bits)));
    ASSERT_TRUE(same(Wide(s), static_cast<long double>(s)));
  }
  for (std::int64_t n : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                         std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
    ASSERT_TRUE(same(Wide(n), static_cast<long double>(n)));
  }
  ASSERT_TRUE(same(Wide(std::numeric_limits<std::uint64_t>::max()),
                   static_cast<long double>(std::numeric_limits<std::uint64_t>::max())));
  ASSERT_TRUE(same(Wide(std::int16_t{-32768}), -32768.0L));
  ASSERT_TRUE(same(Wide(std::size_t{79}), 79.0L));
}

TEST_F(WideAgainstX87, ToSingleAndTruncationOnRandomValues) {
  Operands operands(21);
  for (int i = 0; i < 300'000; ++i) {
    // Values of every scale, most near the singles' range.
    Wide w = operands.any();
    if (i % 2 == 0 && w.exponent() != 0 && w.exponent() != Wide::kMaxExponent) {
      w = Wide::fromParts(w.negative(), operands.exponentNear(Wide::kBias, 200), w.significand());
    }
    const long double x = longDoubleOf(w);
    ASSERT_TRUE(sameFloat(w.toFloat(), static_cast<float>(x))) << describe(w);
    if (std::fabs(x) < 0x1p63L) {
      ASSERT_EQ(w.truncated(), static_cast<std::int64_t>(x)) << describe(w);
    }
  }
}

// The halfway cases, built: the exact result lies midway between two wide
// values (or one bit beyond), so ties to even decide, in every operation.
TEST_F(WideAgainstX87, HalfwayResultsRoundToEven) {
  const Wide one = 1, three = 3;
  const Wide half = Wide::fromParts(false, Wide::kBias - 64, kTopBit);  // half the unit of 1
  const Wide odd = Wide::fromParts(false, Wide::kBias, kTopBit | 1);    // 1 + one unit
  const Wide tiny = Wide::fromParts(false, 0, 1);                       // the least denormal
  const Wide least = Wide::fromParts(false, 1, kTopBit);                // the least normal
  const Wide big = Wide::fromParts(false, Wide::kMaxExponent - 1, ~std::uint64_t{0});
  const Wide cases[][2] = {
      {one, half},
      {odd, half},
      {-odd, half},
      {one, -half},
      {odd, tiny},
      {tiny, tiny},
      {least, tiny},
      {least, -tiny},
      {big, big},
      {big, -big},
      {three, half},
      {Wide::fromParts(false, Wide::kBias + 63, ~std::uint64_t{0}), Wide(1) / 2},
      {Wide(std::uint64_t{0xFFFF'FFFF'FFFF'FFFFu}), Wide(std::uint64_t{0xFFFF'FFFF'FFFF'FFFFu})},
      {Wide::fromParts(false, 0x4000, 0xC000'0000'0000'0001u),
       Wide::fromParts(false, 0x4000, 0xAAAA'AAAA'AAAA'AAABu)},
  };
  for (const auto& c : cases) {
    const long double x = longDoubleOf(c[0]), y = longDoubleOf(c[1]);
    EXPECT_TRUE(same(c[0] + c[1], x + y)) << describe(c[0]) << " + " << describe(c[1]);
    EXPECT_TRUE(same(c[0] - c[1], x - y)) << describe(c[0]) << " - " << describe(c[1]);
    EXPECT_TRUE(same(c[0] * c[1], x * y)) << describe(c[0]) << " * " << describe(c[1]);
    EXPECT_TRUE(same(c[0] / c[1], x / y)) << describe(c[0]) << " / " << describe(c[1]);
  }
  // A product of two 33-bit numbers ending in ...1 * ...1 is odd with 65 or 66
  // bits: its last bit is half a unit, or a quarter beyond it.
  std::mt19937_64 random(22);
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t p = (random() >> 31) | 1, q = (random() >> 31) | 1;
    const Wide a(p), b(q);
    ASSERT_TRUE(same(a * b, static_cast<long double>(p) * static_cast<long double>(q)));
  }
  // The minus zero rules of a sum.
  const Wide zero = 0;
  EXPECT_TRUE(same(-zero + -zero, -0.0L));
  EXPECT_TRUE(same(-zero - zero, -0.0L));
  EXPECT_TRUE(same(zero + -zero, 0.0L));
  EXPECT_TRUE(same(odd - odd, 0.0L));
  EXPECT_TRUE(same(-odd + odd, 0.0L));
}

// The calculation's expressions on singles, as it writes them, with each
// result compared before and after its store to single.
TEST_F(WideAgainstX87, TheCalculationsExpressionsOnSingles) {
  std::mt19937_64 random(23);
  std::uniform_real_distribution<float> typed(0.0f, 200.0f);
  const auto single = [&](int i) {
    if (i % 3 != 0) return typed(random);
    // Any finite single, of either sign.
    return floatOf(static_cast<std::uint32_t>(random()) & 0xFF7F'FFFFu);
  };
  const float pi = 3.141593f;
  const Wide piWide = pi;
  int failures = 0;
  for (int i = 0; i < 200'000 && failures < 10; ++i) {
    const float a = single(i), b = single(i / 2), c = single(i / 3), d = single(i), e = single(i);
    const long double la = a, lb = b, lc = c, ld = d, le = e;
    const Wide wa = a;
    const struct {
      const char* shape;
      Wide got;
      long double want;
    } results[] = {
        {"a*b", wa * b, la * lb},
        {"a*b*c", wa * b * c, la * lb * lc},
        {"a^2*pi/4", square(a) * piWide / 4, la * la * pi / 4},
        {"(a+b)/2", (wa + b) / 2, (la + lb) / 2},
        {"a*b+c*d", wa * b + Wide{c} * d, la * lb + lc * ld},
        {"a+b+c+d+e", wa + b + c + d + e, la + lb + lc + ld + le},
        {"a*2", wa * 2, la * 2},
        {"a-b", wa - b, la - lb},
        {"a/b", wa / b, la / lb},
        {"a*100", wa * 100, la * 100},
        {"a/100", wa / 100, la / 100},
        {"100000*a", Wide{100000.0f} * a, 100000.0L * la},
        {"a/100000", wa / 100000.0f, la / 100000.0f},
    };
    for (const auto& r : results) {
      const auto bits = same(r.got, r.want);
      const auto stored = sameFloat(r.got.toFloat(), static_cast<float>(r.want));
      if (!bits || !stored) {
        ++failures;
        ADD_FAILURE() << r.shape << " of " << std::hexfloat << a << " " << b << " " << c << " " << d
                      << " " << e << ": " << bits.message() << stored.message();
      }
    }
  }
}

}  // namespace
}  // namespace plovenka::test
