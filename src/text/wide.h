#pragma once
// The program's wide arithmetic: the x87 extended format (a 64-bit significand
// with its leading bit written out, a 15-bit exponent), every operation
// rounded to nearest with ties to even, as x86's long double computes it. It
// is written in integer arithmetic, so every platform gives the same bits,
// the browser's too, where long double is another format.

#include <cstdint>
#include <type_traits>

namespace plovenka {

class Wide {
 public:
  static constexpr int kDigits = 64;                     // significant bits
  static constexpr std::uint16_t kBias = 16383;          // of the exponent
  static constexpr std::uint16_t kMaxExponent = 0x7FFF;  // infinities and NaN

  constexpr Wide() = default;  // zero
  Wide(float value);           // exact
  template <class Integer>
  requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) Wide(Integer value)
      : Wide(ofInteger(value)) {}  // exact
  // A double or long double would be rounded on the way, differently on each
  // platform: wide values come from singles and whole numbers only.
  Wide(double) = delete;
  Wide(long double) = delete;

  // The value from its parts as x87 stores them: the sign, the biased
  // exponent (0 for zero and the denormals) and the significand.
  static constexpr Wide fromParts(bool negative, std::uint16_t exponent,
                                  std::uint64_t significand) {
    Wide w;
    w.signExponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
    w.significand_ = significand;
    return w;
  }
  constexpr bool negative() const { return (signExponent_ & 0x8000) != 0; }
  constexpr std::uint16_t exponent() const {
    return static_cast<std::uint16_t>(signExponent_ & 0x7FFF);
  }
  constexpr std::uint64_t significand() const { return significand_; }

  bool isNaN() const;
  bool isInfinite() const;
  Wide abs() const { return fromParts(false, exponent(), significand_); }
  Wide operator-() const { return fromParts(!negative(), exponent(), significand_); }

  // The nearest single, ties to even; infinity beyond the largest.
  float toFloat() const;
  // The whole part, toward zero; the value must lie in -2^63 <= value < 2^63.
  std::int64_t truncated() const;

  friend Wide operator+(const Wide& a, const Wide& b) { return add(a, b, false); }
  friend Wide operator-(const Wide& a, const Wide& b) { return add(a, b, true); }
  friend Wide operator*(const Wide& a, const Wide& b) { return multiply(a, b); }
  friend Wide operator/(const Wide& a, const Wide& b) { return divide(a, b); }
  Wide& operator+=(const Wide& b) { return *this = *this + b; }
  Wide& operator-=(const Wide& b) { return *this = *this - b; }
  Wide& operator*=(const Wide& b) { return *this = *this * b; }
  Wide& operator/=(const Wide& b) { return *this = *this / b; }

  // As IEEE compares: NaN is unordered, minus zero equals zero.
  friend bool operator==(const Wide& a, const Wide& b) { return order(a, b) == 0; }
  friend bool operator<(const Wide& a, const Wide& b) { return order(a, b) == -1; }
  friend bool operator>(const Wide& a, const Wide& b) { return order(a, b) == 1; }
  friend bool operator<=(const Wide& a, const Wide& b) {
    const int o = order(a, b);
    return o == -1 || o == 0;
  }
  friend bool operator>=(const Wide& a, const Wide& b) {
    const int o = order(a, b);
    return o == 1 || o == 0;
  }

 private:
  template <class Integer>
  static Wide ofInteger(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      if (value < 0) return fromInteger(true, 0 - static_cast<std::uint64_t>(value));
    }
    return fromInteger(false, static_cast<std::uint64_t>(value));
  }
  static Wide fromFloat(float value);
  static Wide fromInteger(bool negative, std::uint64_t magnitude);
  static Wide add(const Wide& a, const Wide& b, bool subtract);
  static Wide multiply(const Wide& a, const Wide& b);
  static Wide divide(const Wide& a, const Wide& b);
  // -1, 0 or 1 as a is below, equal to or above b; 2 when either is NaN.
  static int order(const Wide& a, const Wide& b);

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

}  // namespace plovenka
