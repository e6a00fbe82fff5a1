// The wide format against the x87 long double it stands for, bit for bit:
// every operation and conversion the program uses, on random operands of the
// shapes that find rounding faults, on the edges of the format, and in the
// expressions of the calculation. Where long double is another format, the
// results x87 gave on an x86-64 host, recorded in tests/text/wide_x87.txt,
// stand in for it.

#include "text/wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "support/diff.h"
#include "support/failure_code.h"
#include "support/files.h"
#include "support/wide_bits.h"
#include "text/arithmetic.h"

namespace plovenka::test {
namespace {

// The format keeps the leading bit of a significand explicitly, so a normal value needs this bit
// set. With exponent Wide::kBias and no other bit it is 1, which the table writes as
// +3FFF:8000000000000000.
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Shows the raw fields in hex, so that two values one unit apart stay distinct, and the value
// itself as a hexadecimal float in brackets.
std::string describe(const Wide& w) {
  char text[64];
  std::snprintf(text, sizeof text, "%c%04X:%016llX (%La)", w.negative() ? '-' : '+', w.exponent(),
                static_cast<unsigned long long>(w.significand()), longDoubleOf(w));
  return text;
}

// The same bits, or NaN both.
::testing::AssertionResult same(const Wide& got, long double expected) {
  // Compares fields rather than using ==, because == would take -0 for +0 and would never match a
  // NaN with a NaN. The sign and payload of a NaN are left out of the comparison.
  const Wide want = wideOf(expected);
  if ((got.isNaN() && want.isNaN()) ||
      (got.negative() == want.negative() && got.exponent() == want.exponent() &&
       got.significand() == want.significand())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << describe(got) << " where x87 gives " << describe(want);
}

::testing::AssertionResult sameFloat(float got, float expected) {
  // As with the wide values, bits are compared so that the sign of a zero counts, while a NaN
  // matches a NaN with another payload.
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
  // The tests pass fixed seeds, so each run sees the same operands. recordedTable draws from this
  // class too: changing the number or order of draws in a method it uses changes the table, which
  // must then be written again.
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  // Gives 0 to n - 1, so n must not be 0. The switches below rely on that range to weight their
  // cases.
  std::uint64_t below(std::uint64_t n) { return random_() % n; }

  std::uint64_t pattern() {
    switch (below(5)) {
      case 0:
        return random_();
      case 1: {  // a run of ones among zeros, or the reverse
        const auto from = static_cast<int>(below(64));
        const auto length = static_cast<int>(below(64 - static_cast<std::uint64_t>(from)) + 1);
        // With from = 4 and length = 3 the run is 0x7 << 4 = 0x70. from + length is at most 64, so
        // the run never leaves the word. A length of 64, possible when from is 0, needs its own
        // branch because shifting a 64-bit value by 64 is undefined.
        const std::uint64_t run =
            (length == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << length) - 1)) << from;
        return below(2) != 0 ? run : ~run;
      }
      case 2:
        return std::uint64_t{1} << below(64);
      case 3:
        return ~std::uint64_t{0};
      default:  // few bits set
        // The shifts bind tighter than the ors. The three positions are drawn independently and
        // may coincide, so one to three bits are set.
        return std::uint64_t{1} << below(64) | std::uint64_t{1} << below(64) |
               std::uint64_t{1} << below(64);
    }
  }

  // Draws evenly from centre - reach to centre + reach, then clamps to the exponents of normal
  // values, leaving out 0 (zeros and denormals) and kMaxExponent (infinities and NaNs). Clamping
  // piles draws up at an end: exponentNear(1, 70) draws -69 to 71, and 71 of those 141 values
  // become 1, the least normal exponent.
  std::uint16_t exponentNear(int centre, int reach) {
    const auto width = static_cast<std::uint64_t>(2 * reach) + 1;
    const int e = centre - reach + static_cast<int>(below(width));
    return static_cast<std::uint16_t>(std::clamp(e, 1, Wide::kMaxExponent - 1));
  }

  Wide finite() {
    const bool negative = below(2) != 0;
    // The default takes three draws in eight, so scales near 1 are the most frequent and each
    // other shape gets one in eight.
    switch (below(8)) {
      case 0:  // a denormal
        // The shift of 1 to 63 places clears the top bit, as exponent 0 needs for a denormal, and
        // varies the number of leading zeros. A pattern with few bits can be shifted out
        // altogether, which leaves a zero.
        return Wide::fromParts(negative, 0, pattern() >> (1 + below(63)));
      case 1:
        // Setting the top bit keeps the value a proper normal: x87 treats a non-zero exponent with
        // that bit clear as an invalid operand.
        return Wide::fromParts(negative, exponentNear(1, 70), kTopBit | pattern());
      case 2:
        return Wide::fromParts(negative, exponentNear(Wide::kMaxExponent - 1, 70),
                               kTopBit | pattern());
      case 3:
        return Wide::fromParts(negative, static_cast<std::uint16_t>(1 + below(0x7FFE)),
                               kTopBit | pattern());
      case 4:  // a single, as the program's operands are
        // The mask clears the lowest exponent bit of the single, so the exponent field cannot be
        // 255 and no infinity or NaN comes out. For example 0x7F800000, infinity, becomes
        // 0x7F000000, which is 2^127.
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
        // An infinity is the greatest exponent with nothing but the top bit in the significand;
        // further bits would make it a NaN.
        return Wide::fromParts(below(2) != 0, Wide::kMaxExponent, kTopBit);
      case 2:
        // The two top bits are both set, which makes the NaN a quiet one. The pattern is moved
        // down two places so that it fills only the payload.
        return Wide::fromParts(below(2) != 0, Wide::kMaxExponent,
                               kTopBit | (kTopBit >> 1) | pattern() >> 2);
      default:
        return finite();
    }
  }

  // An operand whose scale lies within 70 binary places of a's.
  Wide near(const Wide& a) {
    // Zeros, denormals, infinities and NaNs have no exponent to centre on, so they get an
    // unrelated partner, as does one in four of the rest. For the others a reach of 70 exceeds the
    // 64 bits of a significand, so the smaller operand can also lie wholly below the last bit of
    // the larger and matter only for rounding.
    if (a.exponent() == 0 || a.exponent() == Wide::kMaxExponent || below(4) == 0) return any();
    return Wide::fromParts(below(2) != 0, exponentNear(a.exponent(), 70), kTopBit | pattern());
  }

 private:
  std::mt19937_64 random_;
};

class WideAgainstX87 : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running. The tests outside this fixture need no x87
    // host and still run.
    if (!longDoubleIsX87()) GTEST_SKIP() << "long double is not the x87 format";
  }
};

TEST_F(WideAgainstX87, FourOperationsOnRandomAndEdgeOperands) {
  Operands operands(18);
  int failures = 0;
  // The limit is tested once per pair, and a pair makes four checks, so at most 13 failures are
  // reported before the loop ends.
  for (int i = 0; i < 400'000 && failures < 10; ++i) {
    const Wide a = operands.any();
    // Partners of similar scale make sums cancel and round; the unrelated ones in the odd rounds
    // bring in wide gaps, overflow and underflow.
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
    // This comes after the copy above and wins where both apply, as at i = 35, where b ends as -a.
    if (i % 7 == 0) b = -a;  // minus zero against zero among them
    const long double x = longDoubleOf(a), y = longDoubleOf(b);
    // Each operator is checked by itself, because with a NaN none follows from another: a <= b is
    // false there although a > b is false too.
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
    // With field 0 these fractions give zero and denormals, and with field 255 infinity and NaNs,
    // so the specials need no cases of their own.
    for (std::uint32_t fraction : {0u, 1u, 2u, 0x40'0000u, 0x7F'FFFFu, 0x12'3456u, 0x55'5555u}) {
      for (std::uint32_t sign : {0u, 0x8000'0000u}) {
        const float f = floatOf(sign | field << 23 | fraction);
        ASSERT_TRUE(same(Wide(f), static_cast<long double>(f)));
      }
    }
  }
  std::mt19937_64 random(20);
  for (int i = 0; i < 100'000; ++i) {
    // The second draw shifts by 0 to 63 places, so that numbers of every bit length turn up.
    // Without it nearly all would be close to 64 bits long.
    const std::uint64_t bits = random() >> (random() % 64);
    // The negation is done on the unsigned value, where it wraps modulo 2^64 instead of
    // overflowing: 5 becomes 0xFFFFFFFFFFFFFFFB, which is -5 as a signed number.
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
    // Moves half of the normal values to within 200 binary places of 1, which spans the singles'
    // range, about 2^-149 to 2^128, and goes past both ends. Exponents 0 and kMaxExponent stay as
    // they are: a denormal has no top bit to be normal with, and an infinity or NaN would lose its
    // meaning.
    if (i % 2 == 0 && w.exponent() != 0 && w.exponent() != Wide::kMaxExponent) {
      w = Wide::fromParts(w.negative(), operands.exponentNear(Wide::kBias, 200), w.significand());
    }
    const long double x = longDoubleOf(w);
    ASSERT_TRUE(sameFloat(w.toFloat(), static_cast<float>(x))) << describe(w);
    // Beyond this bound the cast from long double is undefined, so there would be nothing to
    // compare with. A NaN fails the comparison and is left out as well. The bound also drops
    // -2^63, which WideTruncated covers.
    if (std::fabs(x) < 0x1p63L) {
      ASSERT_EQ(w.truncated(), static_cast<std::int64_t>(x)) << describe(w);
    }
  }
}

// Pairs of operands whose exact sum, difference, product or quotient lies
// midway between two wide values (or one bit beyond), so that ties to even
// decide.
std::vector<std::pair<Wide, Wide>> halfwayPairs() {
  const Wide one = 1, three = 3;
  // One unit in the last place of 1 is 2^-63, so this is 2^-64. Added to 1 it gives a tie that
  // goes down to 1, whose last bit is even; added to the odd value below it gives a tie that goes
  // up to 1 + 2^-62.
  const Wide half = Wide::fromParts(false, Wide::kBias - 64, kTopBit);  // half the unit of 1
  const Wide odd = Wide::fromParts(false, Wide::kBias, kTopBit | 1);    // 1 + one unit
  const Wide tiny = Wide::fromParts(false, 0, 1);                       // the least denormal
  const Wide least = Wide::fromParts(false, 1, kTopBit);                // the least normal
  const Wide big = Wide::fromParts(false, Wide::kMaxExponent - 1, ~std::uint64_t{0});
  // The pair of 2^64 - 1, all 64 bits set, and 1/2 makes a tie whose rounding carries through the
  // whole significand to 2^64. The pair of big with itself overflows when added and cancels to
  // zero when subtracted. These pairs also feed recordedTable, so a change here changes the
  // recorded table.
  return {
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
}

// The halfway cases, built: the exact result lies midway between two wide
// values (or one bit beyond), so ties to even decide, in every operation.
TEST_F(WideAgainstX87, HalfwayResultsRoundToEven) {
  const Wide odd = Wide::fromParts(false, Wide::kBias, kTopBit | 1);
  for (const auto& [a, b] : halfwayPairs()) {
    const long double x = longDoubleOf(a), y = longDoubleOf(b);
    EXPECT_TRUE(same(a + b, x + y)) << describe(a) << " + " << describe(b);
    EXPECT_TRUE(same(a - b, x - y)) << describe(a) << " - " << describe(b);
    EXPECT_TRUE(same(a * b, x * y)) << describe(a) << " * " << describe(b);
    EXPECT_TRUE(same(a / b, x / y)) << describe(a) << " / " << describe(b);
  }
  // A product of two 33-bit numbers ending in ...1 * ...1 is odd with 65 or 66
  // bits: its last bit is half a unit, or a quarter beyond it.
  std::mt19937_64 random(22);
  for (int i = 0; i < 100'000; ++i) {
    // The shift leaves 33 bits and the or makes the number odd. Both factors convert exactly, so
    // the product is the only step that can round.
    const std::uint64_t p = (random() >> 31) | 1, q = (random() >> 31) | 1;
    const Wide a(p), b(q);
    ASSERT_TRUE(same(a * b, static_cast<long double>(p) * static_cast<long double>(q)));
  }
  // The minus zero rules of a sum.
  const Wide zero = 0;
  // In rounding to nearest, a sum of two zeros is minus zero only if both are negative. Opposite
  // zeros, and equal values that cancel, give plus zero.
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
    // The divided indices vary which operands come from the full range of singles. At i = 9, a, c,
    // d and e do, while b, with index 4, is an ordinary number up to 200.
    const float a = single(i), b = single(i / 2), c = single(i / 3), d = single(i), e = single(i);
    // Widening the operands first makes the expected expressions run in long double, so no
    // intermediate result is rounded to single.
    const long double la = a, lb = b, lc = c, ld = d, le = e;
    // One wide operand on the left is enough to make a chain of operations wide. Where a product
    // starts afresh, as c * d does below, it needs its own Wide{c}, or it would be computed as a
    // product of two floats.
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

// The results x87 gives, recorded: one operation, comparison or conversion a
// line, each wide value written as sign, biased exponent and significand
// ("+3FFF:8000000000000000" is 1). On an x87 host the test below writes the
// table again and compares it whole; everywhere the next one checks the wide
// format against every line.
const std::string kRecordedPath = std::string(PLOVENKA_TEST_DATA) + "/text/wide_x87.txt";

// Fills the text from the last digit backwards, so it has exactly `digits` characters with leading
// zeros: hex(0x1F, 4) is 001F. Higher digits that do not fit are dropped.
std::string hex(std::uint64_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (auto i = static_cast<std::size_t>(digits); i-- > 0; value >>= 4) {
    text[i] = "0123456789ABCDEF"[value & 15];
  }
  return text;
}

// The result is 22 characters: a sign, four digits, a colon and sixteen digits. readWide tests for
// exactly this shape, so the two must change together.
std::string wideText(const Wide& w) {
  return (w.negative() ? "-" : "+") + hex(w.exponent(), 4) + ":" + hex(w.significand(), 16);
}

std::uint32_t bitsOf(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Writes the lines of the table, computing with long double.
class Recorder {
 public:
  // Records the operation and returns its result, so that calls can be nested and each inner step
  // gets a line of its own. Any operator other than +, - and * is taken as a division.
  long double operation(char op, long double x, long double y) {
    long double r = 0;
    switch (op) {
      case '+':
        r = x + y;
        break;
      case '-':
        r = x - y;
        break;
      case '*':
        r = x * y;
        break;
      default:
        r = x / y;
        break;
    }
    line(std::string(1, op) + " " + text(x) + " " + text(y) + " " + text(r));
    return r;
  }
  void allFour(long double x, long double y) {
    for (char op : {'+', '-', '*', '/'}) operation(op, x, y);
  }
  void comparison(long double x, long double y) {
    // When all three comparisons are false an operand is a NaN, and the pair is recorded as
    // unordered.
    const char* order = x < y ? "<" : x > y ? ">" : x == y ? "=" : "u";
    line("cmp " + text(x) + " " + text(y) + " " + order);
  }
  void fromSingle(float f) { line("single " + hex(bitsOf(f), 8) + " " + text(f)); }
  void fromInteger(std::int64_t n) {
    line("int " + std::to_string(n) + " " + text(static_cast<long double>(n)));
  }
  void fromUnsigned(std::uint64_t n) {
    line("uint " + std::to_string(n) + " " + text(static_cast<long double>(n)));
  }
  // The nearest single; toSingle fails where it is an infinity or NaN.
  void store(long double x) {
    line("store " + text(x) + " " + hex(bitsOf(static_cast<float>(x)), 8));
  }
  void truncation(long double x) {
    // The caller must pass a value whose whole part fits in 64 signed bits, since the cast is
    // undefined otherwise.
    line("trunc " + text(x) + " " + std::to_string(static_cast<std::int64_t>(x)));
  }
  void rounding(long double x) {
    // In the default rounding mode nearbyint takes ties to even, so 2.5 gives 2. The range is
    // tested after rounding: -32768.5 becomes -32768 and fits, while 32767.5 becomes 32768 and is
    // recorded as fail. A NaN fails both comparisons, so the cast to int is not reached with it.
    const long double nearest = std::nearbyint(x);
    const bool within = nearest >= -32768 && nearest <= 32767;
    line("round " + text(x) + " " +
         (within ? std::to_string(static_cast<int>(nearest)) : std::string("fail")));
  }
  void comment(const std::string& c) { text_ += "# " + c + "\n"; }
  const std::string& table() const { return text_; }

 private:
  static std::string text(long double x) { return wideText(wideOf(x)); }
  void line(const std::string& l) { text_ += l + "\n"; }
  std::string text_;
};

// The text must come out the same on each run, because the test compares it whole with the stored
// table. Both generators are seeded, and a draw added or removed in the middle changes the lines
// after it.
std::string recordedTable() {
  Recorder r;
  r.comment("The wide format's results as x87 gives them, recorded on an x86-64 host by");
  r.comment("WideAgainstX87.RecordedResultsAreX87s (PLOVENKA_UPDATE_GOLDEN=1 writes it again).");
  r.comment("A wide value: sign, biased exponent and significand in hex.");
  r.comment("Operations: op a b result. cmp a b < > = or u (unordered). single bits wide.");
  r.comment("int / uint n wide. store wide single-bits. trunc wide n. round wide n or fail.");
  Operands operands(24);
  const auto L = [](const Wide& w) { return longDoubleOf(w); };

  r.comment("The four operations on random operands of every shape and scale");
  for (int i = 0; i < 300; ++i) {
    const Wide a = operands.any();
    r.allFour(L(a), L(i % 2 == 0 ? operands.near(a) : operands.any()));
  }
  r.comment("Results among and next to the denormals");
  for (int i = 0; i < 60; ++i) {
    // A denormal every third time, else a small normal.
    const Wide a = i % 3 == 0 ? Wide::fromParts(i % 2 != 0, 0, operands.pattern() >> (1 + i % 5))
                              : Wide::fromParts(i % 2 != 0, operands.exponentNear(1, 40),
                                                kTopBit | operands.pattern());
    // This operand lies within 40 binary places of 1, so products and quotients with the small
    // first operand stay near the bottom of the range, where the result loses bits to denormal
    // form.
    const Wide b = Wide::fromParts(i % 4 != 0, operands.exponentNear(Wide::kBias, 40),
                                   kTopBit | operands.pattern());
    r.allFour(L(a), L(b));
  }
  r.comment("Halfway results: ties to even");
  for (const auto& [a, b] : halfwayPairs()) r.allFour(L(a), L(b));
  std::mt19937_64 random(25);
  for (int i = 0; i < 40; ++i) {
    const std::uint64_t p = (random() >> 31) | 1, q = (random() >> 31) | 1;
    r.operation('*', static_cast<long double>(p), static_cast<long double>(q));
  }
  r.comment("The signs of zero sums");
  const long double odd = L(Wide::fromParts(false, Wide::kBias, kTopBit | 1));
  r.operation('+', -0.0L, -0.0L);
  r.operation('-', -0.0L, 0.0L);
  r.operation('+', 0.0L, -0.0L);
  r.operation('-', odd, odd);
  r.operation('+', -odd, odd);

  r.comment("Double rounding: a sum rounds in the wide format onto a single's midpoint,");
  r.comment("which its store then rounds to even; normal and denormal singles");
  for (int i = 0; i < 48; ++i) {
    // The first 40 rounds take normal singles with exponent fields 1 to 253, which leaves room for
    // rounding up without reaching infinity. The last eight take field 0, the denormals.
    const auto field = static_cast<std::uint32_t>(i < 40 ? 1 + random() % 253 : 0);
    const auto fraction = static_cast<std::uint32_t>(random() & 0x7F'FFFF);
    const float s = floatOf((i % 2 != 0 ? 0x8000'0000u : 0) | field << 23 | fraction);
    // The power of two of the single's last bit: field 127, the singles from 1 up to 2, gives -23.
    // Denormals share the fixed -149.
    const int scale = field == 0 ? -149 : static_cast<int>(field) - 150;
    // Half a unit is added away from zero. For s = 1 this is 1 + 2^-24, which a long double holds
    // exactly.
    const long double midpoint = s + std::copysign(std::ldexp(1.0L, scale - 1), s);
    const long double unit = std::ldexp(1.0L, std::ilogb(midpoint) - 63);
    // A quarter of a wide unit is lost when the sum rounds, so the sum is the midpoint itself and
    // the store goes to even, whichever side the exact sum was on. A whole unit survives the sum
    // and decides the store.
    for (long double beyond : {unit / 4, -unit / 4, unit, -unit}) {
      r.store(r.operation('+', midpoint, s < 0 ? -beyond : beyond));
    }
  }

  r.comment("Comparisons");
  for (int i = 0; i < 200; ++i) {
    const Wide a = operands.any();
    Wide b = operands.near(a);
    if (i % 5 == 0) b = a;
    if (i % 7 == 0) b = -a;
    r.comparison(L(a), L(b));
  }

  r.comment("Conversions from singles and whole numbers");
  for (std::uint32_t field = 0; field <= 0xFF; ++field) {
    const bool edge = field <= 1 || field >= 0xFE;
    for (std::uint32_t fraction : {0u, 1u, 0x7F'FFFFu, static_cast<std::uint32_t>(random())}) {
      if (!edge && fraction != 0 && fraction != 1) continue;
      // Away from the ends of the exponent range each field gets one line: fraction 1 for an even
      // field, 0 for an odd one. The fields 0, 1, 0xFE and 0xFF keep all four fractions.
      if (!edge && (fraction == 1) != (field % 2 == 0)) continue;
      r.fromSingle(
          floatOf((field % 3 == 0 ? 0x8000'0000u : 0) | field << 23 | (fraction & 0x7F'FFFFu)));
    }
  }
  for (int i = 0; i < 40; ++i) {
    const std::uint64_t bits = random() >> (random() % 64);
    r.fromInteger(static_cast<std::int64_t>(i % 2 == 0 ? bits : 0 - bits));
    if (i % 4 == 0) r.fromUnsigned(bits);
  }
  for (std::int64_t n : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                         std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
    r.fromInteger(n);
  }
  r.fromUnsigned(std::numeric_limits<std::uint64_t>::max());

  r.comment("Stores to single and whole parts");
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double flt = FLT_MAX, least = std::ldexp(1.0L, -149);
  // The first value is a tie that goes down to 1, the second a tie that goes up to 1 + 2^-22.
  // FLT_MAX + 2^103 is the midpoint between FLT_MAX and 2^128 and goes to infinity, while 2^64
  // less still gives FLT_MAX. Half the least denormal goes to zero, and one wide unit more gives
  // the least denormal.
  for (long double x : {1 + std::ldexp(1.0L, -24),
                        1 + 3 * std::ldexp(1.0L, -24),
                        1 + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60),
                        -(1 + std::ldexp(1.0L, -24)),
                        0.1L,
                        flt + std::ldexp(1.0L, 102),
                        flt + std::ldexp(1.0L, 103),
                        -(flt + std::ldexp(1.0L, 103)),
                        flt + std::ldexp(1.0L, 103) - std::ldexp(1.0L, 64),
                        1e39L,
                        1e-50L,
                        least / 2,
                        least / 2 * (1 + std::ldexp(1.0L, -63)),
                        least * 0.75L,
                        least * 1.5L,
                        least * 2.5L,
                        FLT_MIN - least / 2,
                        -0.0L,
                        inf,
                        -inf,
                        std::numeric_limits<long double>::quiet_NaN()}) {
    r.store(x);
  }
  for (int i = 0; i < 300; ++i) {
    Wide w = operands.any();
    if (i % 2 == 0 && w.exponent() != 0 && w.exponent() != Wide::kMaxExponent) {
      w = Wide::fromParts(w.negative(), operands.exponentNear(Wide::kBias, 200), w.significand());
    }
    r.store(L(w));
    if (std::fabs(L(w)) < 0x1p63L) r.truncation(L(w));
  }
  // -2^63 is the one value of that magnitude a signed 64-bit number holds, so it is recorded here
  // by hand; the bound in the loop above leaves it out.
  for (long double x : {-0x1p63L, 0x1p63L - 1, -(0x1p63L - 1), 0.75L, -0.75L, -1.5L}) {
    r.truncation(x);
  }

  r.comment("Rounding to a whole number: halves and their neighbours at zero and at the ends");
  for (int twice : {-65540, -65539, -65538, -65537, -65536, -65535, -65534, -8,   -5,
                    -4,     -3,     -2,     -1,     0,      1,      2,      3,    4,
                    5,      8,      65532,  65533,  65534,  65535,  65536,  65537}) {
    const long double half = twice / 2.0L;
    // The nearest wide values on both sides show that only the exact half is a tie. At 32767.5 the
    // value just below still rounds to 32767, while the half itself goes to 32768 and fails.
    for (long double x : {std::nextafter(half, -inf), half, std::nextafter(half, inf)}) {
      r.rounding(x);
    }
  }
  for (long double x :
       {2.4999999L, 2.5000001L, 32.5L, 40 - 15.0L / 2, -1e-4000L, 1e10L, 65535.5L, -65536.5L,
        2147483648.0L, -2147483648.5L, 0x1p63L, -0x1p64L, std::numeric_limits<long double>::max(),
        std::numeric_limits<long double>::lowest(), inf, -inf,
        std::numeric_limits<long double>::quiet_NaN()}) {
    r.rounding(x);
  }

  r.comment("The calculation's expressions on singles");
  // The float literal is widened, so this is the single nearest 3.141593 and not the closer long
  // double.
  const long double pi = 3.141593f;
  for (int i = 0; i < 30; ++i) {
    long double v[5];
    for (long double& x : v) {
      // Whole thousandths from 0 to 199.999, rounded to single. They come from the generator's
      // integers alone, since the standard fixes the output of mt19937_64 but not that of its
      // distributions.
      x = i % 3 != 0 ? static_cast<float>(random() % 200'000) / 1000.0f
                     : floatOf(static_cast<std::uint32_t>(random()) & 0xFF7F'FFFFu);
    }
    const auto [a, b, c, d, e] = v;
    // Nested calls write the inner operations before the outer one, so a fault in a long
    // expression shows at the step where it arises.
    const auto op = [&](char o, long double x, long double y) { return r.operation(o, x, y); };
    for (long double result : {
             op('*', a, b),
             op('*', op('*', a, b), c),
             op('/', op('*', op('*', a, a), pi), 4),
             op('/', op('+', a, b), 2),
             op('+', op('*', a, b), op('*', c, d)),
             op('+', op('+', op('+', op('+', a, b), c), d), e),
             op('-', a, b),
             op('/', a, b),
             op('*', a, 100),
             op('/', a, 100000.0f),
         }) {
      r.store(result);
    }
  }
  return r.table();
}

TEST_F(WideAgainstX87, RecordedResultsAreX87s) {
  const std::string table = recordedTable();
  // With the variable set to a text starting with 1 the table is written and nothing is compared.
  // It takes an x87 host to get here, so the table cannot be written from another long double.
  if (const char* update = std::getenv("PLOVENKA_UPDATE_GOLDEN"); update && *update == '1') {
    writeFile(kRecordedPath, table);
    return;
  }
  const std::string recorded = readFile(kRecordedPath);
  // The comparison is made inside EXPECT_TRUE so that a failure prints the differing lines instead
  // of both tables in full.
  EXPECT_TRUE(recorded == table) << kRecordedPath << " is not what x87 gives:\n"
                                 << lineDiff(table, recorded);
}

Wide readWide(std::istream& in) {
  std::string t;
  in >> t;
  // A text of any other shape puts the stream in the failed state, so the reads after it fail too
  // and checkRecorded reports that the line cannot be read.
  if (t.size() != 22 || (t[0] != '+' && t[0] != '-') || t[5] != ':') {
    in.setstate(std::ios::failbit);
    return {};
  }
  return Wide::fromParts(t[0] == '-',
                         static_cast<std::uint16_t>(std::stoul(t.substr(1, 4), nullptr, 16)),
                         std::stoull(t.substr(6), nullptr, 16));
}

// Checks one line of the table; an empty text when the wide format gives
// what x87 gave.
std::string checkRecorded(const std::string& line) {
  std::istringstream in(line);
  std::string kind;
  in >> kind;
  std::ostringstream fault;
  // The same rule as same(), but between two wide values, so that no long double is needed.
  const auto sameWide = [&](const Wide& got, const Wide& want) {
    if ((got.isNaN() && want.isNaN()) ||
        (got.negative() == want.negative() && got.exponent() == want.exponent() &&
         got.significand() == want.significand())) {
      return;
    }
    fault << "gives " << wideText(got);
  };
  if (kind == "+" || kind == "-" || kind == "*" || kind == "/") {
    // The declarators are evaluated from left to right, so the three values are read in the order
    // in which the line gives them.
    const Wide a = readWide(in), b = readWide(in), want = readWide(in);
    const Wide got = kind == "+" ? a + b : kind == "-" ? a - b : kind == "*" ? a * b : a / b;
    if (in) sameWide(got, want);
  } else if (kind == "cmp") {
    const Wide a = readWide(in), b = readWide(in);
    std::string order;
    in >> order;
    // For an unordered pair, recorded as u, all three are false, and then each of the five
    // operators must be false.
    const bool lt = order == "<", gt = order == ">", eq = order == "=";
    if (in && ((a < b) != lt || (a > b) != gt || (a == b) != eq || (a <= b) != (lt || eq) ||
               (a >= b) != (gt || eq))) {
      fault << "compares otherwise";
    }
  } else if (kind == "single") {
    std::string bits;
    in >> bits;
    const Wide want = readWide(in);
    if (in)
      sameWide(Wide(floatOf(static_cast<std::uint32_t>(std::stoul(bits, nullptr, 16)))), want);
  } else if (kind == "int" || kind == "uint") {
    std::string n;
    in >> n;
    const Wide want = readWide(in);
    if (in) {
      sameWide(kind == "int" ? Wide(static_cast<std::int64_t>(std::stoll(n)))
                             : Wide(static_cast<std::uint64_t>(std::stoull(n))),
               want);
    }
  } else if (kind == "store") {
    const Wide w = readWide(in);
    std::string bits;
    in >> bits;
    const float want = floatOf(static_cast<std::uint32_t>(std::stoul(bits, nullptr, 16)));
    if (in) {
      const float got = w.toFloat();
      if (!sameFloat(got, want)) fault << "toFloat gives " << hex(bitsOf(got), 8) << "; ";
      // Where the stored single is finite, toSingle must succeed and agree with toFloat's result.
      // Where it is an infinity or a NaN, toFloat returns it but toSingle must fail with code 6.
      if (std::isfinite(want)) {
        if (const int code = failureCode([&] { toSingle(w); }); code != 0) {
          fault << "toSingle fails with " << code;
        } else if (!sameFloat(toSingle(w), want)) {
          fault << "toSingle gives " << hex(bitsOf(toSingle(w)), 8);
        }
      } else if (const int code = failureCode([&] { toSingle(w); }); code != 6) {
        fault << "toSingle does not fail with 6";
      }
    }
  } else if (kind == "trunc") {
    const Wide w = readWide(in);
    std::int64_t want = 0;
    in >> want;
    if (in && w.truncated() != want) fault << "gives " << w.truncated();
  } else if (kind == "round") {
    const Wide w = readWide(in);
    std::string want;
    in >> want;
    if (in) {
      const int code = failureCode([&] { roundToInt16(w); });
      // Only code 6 counts as the recorded fail. Another code gives a text that no recorded line
      // holds, so it shows up as a fault.
      const std::string got = code != 0 ? (code == 6 ? "fail" : "code " + std::to_string(code))
                                        : std::to_string(roundToInt16(w));
      if (got != want) fault << "gives " << got;
    }
  } else {
    fault << "is not a line of the table";
  }
  // Reading the last word of a line sets only the end-of-file state, which does not make the
  // stream false. A line cut short does, and without this test it would pass unchecked.
  if (!in && fault.str().empty()) fault << "cannot be read";
  return fault.str();
}

// Runs on every host: no long double is involved.
TEST(WideRecorded, EveryRecordedX87ResultBitForBit) {
  const std::string table = readFile(kRecordedPath);
  int rows = 0, failures = 0;
  for (const std::string& line : splitAtNewlines(table)) {
    if (line.empty() || line[0] == '#') continue;
    ++rows;
    // Each fault is counted, but just the first 20 are printed; the check after the loop shows the
    // full count.
    if (const std::string fault = checkRecorded(line); !fault.empty() && ++failures <= 20) {
      ADD_FAILURE() << line << ": " << fault;
    }
  }
  EXPECT_EQ(failures, 0);
  // Keeps an empty table, or one of comments alone, from passing as a success.
  EXPECT_GT(rows, 0) << kRecordedPath;
}

// The whole part at the ends of its range, where -2^63 alone has no positive
// counterpart.
TEST(WideTruncated, AtTheEndsOfTheRange) {
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kGreatest = std::numeric_limits<std::int64_t>::max();
  // 2^62 + 1/2 takes exactly 64 significant bits, so it is held without rounding and its half must
  // be cut off by the truncation itself.
  const Wide halfPast62 = Wide(std::int64_t{1} << 62) + Wide(1) / 2;
  const struct {
    Wide value;
    std::int64_t whole;
  } cases[] = {
      {Wide(kLeast), kLeast},
      {Wide(kGreatest), kGreatest},
      {Wide(kLeast + 1), kLeast + 1},
      {-halfPast62, -(std::int64_t{1} << 62)},
      {halfPast62, std::int64_t{1} << 62},
      {Wide(-7) / 2, -3},
      {-Wide(1) / 2, 0},
  };
  // The whole part is cut towards zero for both signs: -7 / 2 is -3.5 and gives -3, and -1/2 gives
  // 0.
  for (const auto& c : cases) EXPECT_EQ(c.value.truncated(), c.whole) << wideText(c.value);
}

}  // namespace
}  // namespace plovenka::test
