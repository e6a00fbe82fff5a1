#pragma once
// The wide format has the bits of x87's long double: where long double is
// that format (x86 and x86-64, Linux and MinGW), a test can compute with both
// and compare the bits, or write a wide value as a long double literal.

#include <cstdint>
#include <cstring>
#include <limits>

#include "text/wide.h"

namespace plovenka::test {

inline bool longDoubleIsX87() {
  return std::numeric_limits<long double>::digits == 64 &&
         std::numeric_limits<long double>::max_exponent == 16384 && sizeof(long double) >= 10;
}

inline Wide wideOf(long double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  const auto signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  return Wide::fromParts((signExponent & 0x8000) != 0,
                         static_cast<std::uint16_t>(signExponent & 0x7FFF), significand);
}

inline long double longDoubleOf(const Wide& w) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = w.significand();
  std::memcpy(bytes, &significand, sizeof significand);
  const auto signExponent = static_cast<std::uint16_t>((w.negative() ? 0x8000 : 0) | w.exponent());
  bytes[8] = static_cast<unsigned char>(signExponent & 0xFF);
  bytes[9] = static_cast<unsigned char>(signExponent >> 8);
  long double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace plovenka::test
