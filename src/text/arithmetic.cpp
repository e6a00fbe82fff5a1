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
  // floor and the difference are exact here, so no rounding mode is involved.
  long double whole = std::floor(value);
  const long double fraction = value - whole;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  if (whole < -32768.0L || whole > 32767.0L) throw Failure{FailureCode::Overflow};
  return static_cast<std::int16_t>(whole);
}

}  // namespace plovenka
