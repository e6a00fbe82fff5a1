#pragma once
// The arithmetic conventions: expressions are evaluated in the wide format
// (x87 extended precision) and stored through one checked conversion to
// single.

#include <cstdint>

#include "text/wide.h"

namespace plovenka {

// Rounds a wide result to the nearest single (ties to even).
// Throws Failure{FailureCode::Overflow} when the result is too large for a single or not a number;
// a result too small becomes zero or the nearest tiny value.
float toSingle(const Wide& value);

// Rounds to a whole number, ties to even; throws Failure{FailureCode::Overflow} outside
// -32768..32767.
std::int16_t roundToInt16(const Wide& value);

// The power function with exponent 2, as the calculations use it.
inline Wide square(const Wide& x) {
  return x * x;
}

}  // namespace plovenka
