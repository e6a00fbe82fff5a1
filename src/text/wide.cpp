#include "text/wide.h"

#include <bit>
#include <cstring>
#include <utility>

// Where x87 leaves a choice to the operands, the choices made: an invalid
// operation (infinity less infinity, zero times infinity, zero by zero,
// infinity by infinity) gives the x87 default NaN, and a NaN operand gives
// that NaN made quiet (of two, the one with the larger significand). The
// program never computes with NaN: every NaN fails the store to single.

namespace plovenka {

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// A normal value is its significand times 2^(exponent - kLsbOffset); the
// denormals have the scale of exponent 1.
constexpr int kLsbOffset = Wide::kBias + 63;

// A 128-bit whole number, for exact products and aligned sums.
struct U128 {
  std::uint64_t hi = 0, lo = 0;
};

bool isZero(const U128& x) {
  return x.hi == 0 && x.lo == 0;
}
bool less(const U128& a, const U128& b) {
  return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}
U128 plus(const U128& a, const U128& b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}
U128 minus(const U128& a, const U128& b) {  // a >= b
  return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}
int bitLength(const U128& x) {
  return x.hi != 0 ? 128 - std::countl_zero(x.hi) : 64 - std::countl_zero(x.lo);
}
U128 shiftLeft(const U128& x, int n) {  // 0 <= n < 128
  if (n == 0) return x;
  if (n >= 64) return {x.lo << (n - 64), 0};
  return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}
U128 shiftRight(const U128& x, int n) {  // n >= 0
  if (n == 0) return x;
  if (n >= 128) return {};
  if (n >= 64) return {0, x.hi >> (n - 64)};
  return {x.hi >> n, (x.lo >> n) | (x.hi << (64 - n))};
}
// Whether any of the bits below bit n is set.
bool anyBelow(const U128& x, int n) {
  if (n <= 0) return false;
  if (n >= 128) return !isZero(x);
  return !isZero(minus(x, shiftLeft(shiftRight(x, n), n)));
}
bool bitAt(const U128& x, int n) {
  return n < 128 && (shiftRight(x, n).lo & 1) != 0;
}
U128 product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFF'FFFF, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFF'FFFF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFF'FFFF) + (p10 & 0xFFFF'FFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFF'FFFF)};
}

// A finite non-zero value as significand * 2^lsb.
struct Parts {
  bool negative;
  int lsb;
  std::uint64_t significand;
};

Parts unpack(const Wide& w) {
  const int exponent = w.exponent() == 0 ? 1 : w.exponent();
  return {w.negative(), exponent - kLsbOffset, w.significand()};
}

bool isZero(const Wide& w) {
  return w.exponent() == 0 && w.significand() == 0;
}
Wide zero(bool negative) {
  return Wide::fromParts(negative, 0, 0);
}
Wide infinity(bool negative) {
  return Wide::fromParts(negative, Wide::kMaxExponent, kTopBit);
}
Wide defaultNaN() {
  return Wide::fromParts(true, Wide::kMaxExponent, kTopBit | kQuietBit);
}
Wide quieted(const Wide& w) {
  return Wide::fromParts(w.negative(), w.exponent(), w.significand() | kQuietBit);
}
Wide eitherNaN(const Wide& a, const Wide& b) {
  if (!b.isNaN()) return quieted(a);
  if (!a.isNaN()) return quieted(b);
  return quieted((a.significand() | kQuietBit) >= (b.significand() | kQuietBit) ? a : b);
}

// The value (magnitude + a part below its last bit when `sticky`) * 2^lsb,
// rounded to the format: to nearest, ties to even, gradually below the least
// normal, to infinity above the greatest.
Wide rounded(bool negative, int lsb, const U128& magnitude, bool sticky) {
  if (isZero(magnitude)) return zero(negative);
  int shift = bitLength(magnitude) - Wide::kDigits;
  int exponent = lsb + shift + kLsbOffset;
  if (exponent < 1) {
    shift += 1 - exponent;
    exponent = 0;
  }
  std::uint64_t significand = 0;
  bool half = false;
  if (shift > 0) {
    half = bitAt(magnitude, shift - 1);
    sticky = sticky || anyBelow(magnitude, shift - 1);
    significand = shiftRight(magnitude, shift).lo;
  } else {
    significand = shiftLeft(magnitude, -shift).lo;
  }
  if (half && (sticky || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the top: one binade up
      significand = kTopBit;
      ++exponent;
    } else if (exponent == 0 && significand == kTopBit) {  // a denormal rounded up to normal
      exponent = 1;
    }
  }
  if (exponent >= Wide::kMaxExponent) return infinity(negative);
  return Wide::fromParts(negative, static_cast<std::uint16_t>(exponent), significand);
}

}  // namespace

Wide::Wide(float value) : Wide(fromFloat(value)) {}

Wide Wide::fromFloat(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t field = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7F'FFFF;
  if (field == 0xFF) {
    if (fraction == 0) return infinity(negative);
    return fromParts(negative, kMaxExponent, kTopBit | kQuietBit | (std::uint64_t{fraction} << 40));
  }
  if (field == 0) return rounded(negative, -149, {0, fraction}, false);
  return rounded(negative, static_cast<int>(field) - 150, {0, fraction | 0x80'0000u}, false);
}

Wide Wide::fromInteger(bool negative, std::uint64_t magnitude) {
  return rounded(negative && magnitude != 0, 0, {0, magnitude}, false);
}

bool Wide::isNaN() const {
  return exponent() == kMaxExponent && (significand_ & ~kTopBit) != 0;
}

bool Wide::isInfinite() const {
  return exponent() == kMaxExponent && (significand_ & ~kTopBit) == 0;
}

float Wide::toFloat() const {
  std::uint32_t bits = negative() ? 0x8000'0000u : 0;
  if (isNaN()) {
    bits |= 0x7FC0'0000u | static_cast<std::uint32_t>((significand_ >> 40) & 0x7F'FFFF);
  } else if (isInfinite()) {
    bits |= 0x7F80'0000u;
  } else if (!isZero(*this)) {
    const Parts p = unpack(*this);
    const int top = 63 - std::countl_zero(p.significand);
    int lsb = p.lsb + top - 23;
    if (lsb < -149) lsb = -149;
    const int shift = lsb - p.lsb;  // at least 40
    const U128 whole{0, p.significand};
    std::uint32_t m = static_cast<std::uint32_t>(shiftRight(whole, shift).lo);
    if (bitAt(whole, shift - 1) && (anyBelow(whole, shift - 1) || (m & 1) != 0)) {
      ++m;
      if (m == 0x100'0000u) {
        m >>= 1;
        ++lsb;
      }
    }
    if (m < 0x80'0000u) {
      bits |= m;  // a denormal, or zero
    } else if (lsb + 150 >= 0xFF) {
      bits |= 0x7F80'0000u;
    } else {
      bits |= (static_cast<std::uint32_t>(lsb + 150) << 23) | (m & 0x7F'FFFF);
    }
  }
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int64_t Wide::truncated() const {
  if (isZero(*this)) return 0;
  const Parts p = unpack(*this);
  std::uint64_t magnitude = 0;
  if (p.lsb >= 0) {
    magnitude = p.lsb < 64 ? p.significand << p.lsb : 0;
  } else {
    magnitude = p.lsb > -64 ? p.significand >> -p.lsb : 0;
  }
  // Negated as an unsigned number: -2^63 has no positive counterpart.
  return static_cast<std::int64_t>(p.negative ? 0 - magnitude : magnitude);
}

Wide Wide::add(const Wide& a, const Wide& b, bool subtract) {
  const bool bNegative = b.negative() != subtract;
  if (a.isNaN() || b.isNaN()) return eitherNaN(a, b);
  if (a.isInfinite()) {
    if (b.isInfinite() && a.negative() != bNegative) return defaultNaN();
    return a;
  }
  if (b.isInfinite()) return infinity(bNegative);
  if (isZero(b)) return isZero(a) ? zero(a.negative() && bNegative) : a;
  if (isZero(a)) return fromParts(bNegative, b.exponent(), b.significand());

  Parts pa = unpack(a);
  Parts pb = unpack(b);
  pb.negative = bNegative;
  if (pa.lsb < pb.lsb) std::swap(pa, pb);
  // Both significands 63 places up, the one of the smaller scale aligned
  // below the other; bits shifted out of it (only when the scales lie more
  // than 63 places apart) are kept as one bit far below the rounding place.
  const U128 x = shiftLeft({0, pa.significand}, 63);
  U128 y = shiftLeft({0, pb.significand}, 63);
  const int distance = pa.lsb - pb.lsb;
  const bool lost = distance >= 128 ? !isZero(y) : anyBelow(y, distance);
  y = shiftRight(y, distance < 128 ? distance : 128);
  if (lost) y.lo |= 1;
  const int lsb = pa.lsb - 63;
  if (pa.negative == pb.negative) return rounded(pa.negative, lsb, plus(x, y), false);
  if (!less(x, y) && !less(y, x)) return zero(false);
  if (less(x, y)) return rounded(pb.negative, lsb, minus(y, x), false);
  return rounded(pa.negative, lsb, minus(x, y), false);
}

Wide Wide::multiply(const Wide& a, const Wide& b) {
  const bool negative = a.negative() != b.negative();
  if (a.isNaN() || b.isNaN()) return eitherNaN(a, b);
  if (a.isInfinite() || b.isInfinite()) {
    if (isZero(a) || isZero(b)) return defaultNaN();
    return infinity(negative);
  }
  if (isZero(a) || isZero(b)) return zero(negative);
  const Parts pa = unpack(a);
  const Parts pb = unpack(b);
  return rounded(negative, pa.lsb + pb.lsb, product(pa.significand, pb.significand), false);
}

Wide Wide::divide(const Wide& a, const Wide& b) {
  const bool negative = a.negative() != b.negative();
  if (a.isNaN() || b.isNaN()) return eitherNaN(a, b);
  if (a.isInfinite()) return b.isInfinite() ? defaultNaN() : infinity(negative);
  if (b.isInfinite()) return zero(negative);
  if (isZero(b)) return isZero(a) ? defaultNaN() : infinity(negative);
  if (isZero(a)) return zero(negative);
  Parts pa = unpack(a);
  Parts pb = unpack(b);
  for (Parts* p : {&pa, &pb}) {  // denormals brought to a leading 1
    const int gap = std::countl_zero(p->significand);
    p->significand <<= gap;
    p->lsb -= gap;
  }
  // 66 bits of the quotient, the remainder as the sticky part.
  U128 quotient;
  U128 remainder{0, pa.significand};
  const U128 divisor{0, pb.significand};
  for (int i = 0; i < 66; ++i) {
    quotient = shiftLeft(quotient, 1);
    if (!less(remainder, divisor)) {
      remainder = minus(remainder, divisor);
      quotient.lo |= 1;
    }
    remainder = shiftLeft(remainder, 1);
  }
  return rounded(negative, pa.lsb - pb.lsb - 65, quotient, !isZero(remainder));
}

int Wide::order(const Wide& a, const Wide& b) {
  if (a.isNaN() || b.isNaN()) return 2;
  if (isZero(a) && isZero(b)) return 0;
  if (a.negative() != b.negative()) return a.negative() ? -1 : 1;
  int magnitude = 0;
  if (a.exponent() != b.exponent()) {
    magnitude = a.exponent() < b.exponent() ? -1 : 1;
  } else if (a.significand() != b.significand()) {
    magnitude = a.significand() < b.significand() ? -1 : 1;
  }
  return a.negative() ? -magnitude : magnitude;
}

}  // namespace plovenka
