#include "text/arithmetic.h"

#include "base/failure.h"

namespace plovenka {

namespace {

// Halfway between the largest single and 2^128 (0x1.ffffffp+127): from here
// on (ties to even included, the largest single being odd) a value rounds to
// infinity.
constexpr Wide kSingleOverflow = Wide::fromParts(false, Wide::kBias + 127, 0xFFFF'FF80'0000'0000u);
constexpr Wide kHalf = Wide::fromParts(false, Wide::kBias - 1, std::uint64_t{1} << 63);

}  // namespace

float toSingle(const Wide& value) {
  // The comparison is false for NaN, so NaN and infinities fail too.
  if (!(value.abs() < kSingleOverflow)) throw Failure{FailureCode::Overflow};
  return value.toFloat();
}

std::int16_t roundToInt16(const Wide& value) {
  // Also false for NaN; everything inside rounds to -32769..32768 at worst.
  if (!(value > -32769 && value < 32768)) throw Failure{FailureCode::Overflow};
  // In this range the whole part is exact and fits, and so is the part it
  // drops: no rounding mode is involved, and the parity of the whole part is
  // that of an integer.
  const std::int64_t whole = value.truncated();
  const Wide fraction = (value - whole).abs();
  std::int64_t rounded = whole;
  if (fraction > kHalf || (fraction == kHalf && whole % 2 != 0)) rounded += value < 0 ? -1 : 1;
  if (rounded < -32768 || rounded > 32767) throw Failure{FailureCode::Overflow};
  return static_cast<std::int16_t>(rounded);
}

}  // namespace plovenka
