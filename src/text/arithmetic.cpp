#include "text/arithmetic.h"

#include <cmath>

#include "base/failure.h"

namespace plovenka {

namespace {

// Halfway between the largest single and 2^128: from here on (ties to even
// included, the largest single being odd) a value rounds to infinity.
constexpr long double kSingleOverflow = 0x1.ffffffp+127L;

}  // namespace

float toSingle(long double value) {
  // The comparison is false for NaN, so NaN and infinities fail too.
  if (!(std::fabs(value) < kSingleOverflow)) throw Failure{FailureCode::Overflow};
  return static_cast<float>(value);
}

std::int16_t roundToInt16(long double value) {
  // Also false for NaN; everything inside rounds to -32769..32768 at worst.
  if (!(value > -32769.0L && value < 32768.0L)) throw Failure{FailureCode::Overflow};
  // In this range the conversion (toward zero) is exact and fits, and so is the
  // part it drops: no rounding mode and no library function is involved, and
  // the parity of the whole part is that of an integer.
  const auto whole = static_cast<std::int32_t>(value);
  const long double fraction = std::fabs(value - whole);
  std::int32_t rounded = whole;
  if (fraction > 0.5L || (fraction == 0.5L && whole % 2 != 0)) rounded += value < 0 ? -1 : 1;
  if (rounded < -32768 || rounded > 32767) throw Failure{FailureCode::Overflow};
  return static_cast<std::int16_t>(rounded);
}

}  // namespace plovenka
