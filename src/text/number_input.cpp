#include "text/number_input.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/failure.h"

// Choices made where the number rules leave room:
// - an exponent letter without digits counts as exponent 0 ("1E" is 1);
// - &H, &O and & take the unsigned value of up to 32 bits of digits (&HFFFFFFFF
//   is 4294967295); more is beyond range, and no sign may stand before them;
// - a value of zero, typed or too small, is plain zero, never minus zero;
// - a text value with an unclosed double quote takes the rest of the line.

namespace plovenka {

namespace {

// The powers of ten that singles hold exactly (5^10 < 2^24).
constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
// An explicit exponent beyond this decides overflow or underflow on its own.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool isBlank(int c) {
  return c == ' ' || c == '\t';
}
bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

int digitValue(int c, int base) {
  int d = base;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  return d < base ? d : -1;
}

// A whole number in base 2^32, the least significant limb first, as large as
// the reading of a decimal number needs: its digits (at most 201, below
// 2^668) times a power of five, or a power of five (at most 5^247, below
// 2^574) times a power of two that brings it within 2^27 of the digits.
class Binary {
 public:
  static constexpr int kLimbs = 26;

  explicit Binary(std::uint32_t value) {
    limb_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }

  // *this = *this * factor + addend
  void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t v = std::uint64_t{limb_[i]} * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limb_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void multiplyByPowerOfFive(int k) {
    constexpr std::uint32_t kFiveTo13 = 1'220'703'125;
    for (; k >= 13; k -= 13) multiplyAdd(kFiveTo13, 0);
    std::uint32_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    multiplyAdd(rest, 0);
  }

  void shiftLeft(int bits) {
    if (size_ == 0) return;
    const int whole = bits / 32, part = bits % 32;
    // Downward, so that every limb is read before it is overwritten.
    for (int i = size_; i >= 0; --i) {
      const std::uint32_t high = i < size_ ? limb_[i] << part : 0;
      const std::uint32_t low = part != 0 && i > 0 ? limb_[i - 1] >> (32 - part) : 0;
      limb_[i + whole] = high | low;
    }
    for (int i = 0; i < whole; ++i) limb_[i] = 0;
    size_ += whole + 1;
    trim();
  }

  void subtract(const Binary& b) {  // b <= *this
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      const std::int64_t v = std::int64_t{limb_[i]} - (i < b.size_ ? b.limb_[i] : 0) - borrow;
      borrow = v < 0 ? 1 : 0;
      limb_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    trim();
  }

  bool isZero() const { return size_ == 0; }
  int bitLength() const { return size_ == 0 ? 0 : 32 * size_ - std::countl_zero(limb_[size_ - 1]); }

  // The leading 64 bits, the top one set (the number shifted, not rounded).
  std::uint64_t leading64() const {
    const int top = size_ - 1;
    const int gap = std::countl_zero(limb_[top]);
    const std::uint64_t upper = (std::uint64_t{limb_[top]} << 32) | (top >= 1 ? limb_[top - 1] : 0);
    const std::uint32_t lower = top >= 2 ? limb_[top - 2] : 0;
    return (upper << gap) | (gap > 0 ? lower >> (32 - gap) : 0);
  }

  friend int compare(const Binary& a, const Binary& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limb_[kLimbs + 1] = {};
  int size_ = 0;
};

// The single nearest to digits * 10^exp10 (ties to even, gradually below the
// least normal, zero below half the least denormal); false when it is beyond
// the single range. The digits have no leading zero; the caller keeps
// 10^-47 < value < 10^39.
bool nearestOf(const char* digits, int count, int exp10, float& out) {
  while (count > 1 && digits[count - 1] == '0') {
    --count;
    ++exp10;
  }
  Binary num(0);
  for (int i = 0; i < count;) {
    std::uint32_t chunk = 0, scale = 1;
    for (int n = 0; n < 9 && i < count; ++n, ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      scale *= 10;
    }
    num.multiplyAdd(scale, chunk);
  }
  Binary den(1);
  if (exp10 >= 0) {
    num.multiplyByPowerOfFive(exp10);
  } else {
    den.multiplyByPowerOfFive(-exp10);
  }
  // value = num / den * 2^exp10, and num / den lies within a factor of 2 of
  // 2^scale; scaled by 2^shift, the quotient has 26 or 27 bits.
  const int scale = num.bitLength() - den.bitLength();
  const int shift = 26 - scale;
  if (shift > 0) {
    num.shiftLeft(shift);
  } else {
    den.shiftLeft(-shift);
  }
  // The quotient from the leading bits, then made exact by the remainder.
  const double ratio = static_cast<double>(num.leading64()) / static_cast<double>(den.leading64());
  auto q = static_cast<std::uint32_t>(ratio * 0x1p26);
  Binary product = den;
  product.multiplyAdd(q, 0);
  while (compare(product, num) > 0) {
    product.subtract(den);
    --q;
  }
  Binary remainder = num;
  remainder.subtract(product);
  while (compare(remainder, den) >= 0) {
    remainder.subtract(den);
    ++q;
  }
  bool sticky = !remainder.isZero();

  // q's last bit is worth 2^lsb; 24 bits are kept, fewer below the least
  // normal (whose last bit is worth 2^-149).
  int lsb = exp10 - shift;
  int drop = 32 - std::countl_zero(q) - 24;
  if (lsb + drop < -149) drop = -149 - lsb;
  std::uint32_t m = 0;
  bool half = false;
  if (drop < 32) {
    half = ((q >> (drop - 1)) & 1) != 0;
    sticky = sticky || (q & ((std::uint32_t{1} << (drop - 1)) - 1)) != 0;
    m = q >> drop;
  } else {
    half = drop == 32 && (q >> 31) != 0;
    sticky = sticky || (drop == 32 ? (q & 0x7FFF'FFFFu) != 0 : q != 0);
  }
  lsb += drop;
  if (half && (sticky || (m & 1) != 0)) {
    ++m;
    if (m == 0x100'0000u) {
      m >>= 1;
      ++lsb;
    }
  }
  std::uint32_t bits = m;  // zero, or a denormal
  if (m >= 0x80'0000u) {
    if (lsb + 150 >= 0xFF) return false;
    bits = (static_cast<std::uint32_t>(lsb + 150) << 23) | (m & 0x7F'FFFF);
  }
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

// The single nearest to the scanned number (zero for one too small); false
// when it is beyond the single range.
bool nearestSingle(const ScannedNumber& s, float& out) {
  if (s.kind == ScannedNumber::Kind::Whole) {
    if (s.tooBig) return false;
    out = static_cast<float>(s.whole);
    return true;
  }
  if (s.count == 0) {
    out = 0;
    return true;
  }
  // At most 7 digits and a power of ten up to 10^10 are both exact singles, so
  // one single-precision multiplication or division rounds the number itself
  // to the nearest single, as the general way below does (the typed values,
  // almost all of them).
  if (FLT_EVAL_METHOD == 0 && s.count <= 7 && s.exp10 >= -10 && s.exp10 <= 10) {
    std::uint32_t digits = 0;
    for (int i = 0; i < s.count; ++i)
      digits = digits * 10 + static_cast<std::uint32_t>(s.digits[i] - '0');
    const auto mantissa = static_cast<float>(digits);
    const float value = s.exp10 < 0 ? mantissa / kExactPowersOfTen[-s.exp10]
                                    : mantissa * kExactPowersOfTen[s.exp10];
    out = s.negative ? -value : value;
    return true;
  }
  // 10^(order-1) <= value < 10^order
  const std::int64_t order = s.exp10 + s.count;
  if (order > 39) return false;  // at least 1E+39
  if (order < -46) {             // below 1E-47, far less than half the least single
    out = 0;
    return true;
  }
  float value = 0;
  if (!nearestOf(s.digits, s.count, static_cast<int>(s.exp10), value)) return false;
  out = value == 0 ? 0.0f : (s.negative ? -value : value);
  return true;
}

// True when the scanned number is a whole number within lo..hi.
bool wholeWithin(const ScannedNumber& s, std::int64_t lo, std::int64_t hi) {
  if (s.kind == ScannedNumber::Kind::Whole) {
    return !s.tooBig && static_cast<std::int64_t>(s.whole) <= hi;
  }
  int count = s.count;
  std::int64_t exp10 = s.exp10;
  while (count > 0 && s.digits[count - 1] == '0') {
    --count;
    ++exp10;
  }
  if (count == 0) return true;
  if (exp10 < 0 || count + exp10 > 10) return false;
  std::int64_t value = 0;
  for (int i = 0; i < count; ++i) value = value * 10 + (s.digits[i] - '0');
  for (std::int64_t i = 0; i < exp10; ++i) value *= 10;
  if (s.negative) value = -value;
  return value >= lo && value <= hi;
}

// "%" needs a whole number of 16 bits, "&" one of 32 bits written without
// point or exponent; "!" and "#" are always honoured.
bool honours(const ScannedNumber& s, int mark) {
  switch (mark) {
    case '%':
      return wholeWithin(s, std::numeric_limits<std::int16_t>::min(),
                         std::numeric_limits<std::int16_t>::max());
    case '&':
      return (s.kind == ScannedNumber::Kind::Whole || (!s.point && !s.exponent)) &&
             wholeWithin(s, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max());
    default:
      return true;
  }
}

}  // namespace

bool NumberScanner::take(char ch) {
  const int c = static_cast<unsigned char>(ch);
  if (state_ == State::Ended) return false;
  if (isBlank(c)) return true;
  switch (state_) {
    case State::Start:
      if (c == '&') {
        state_ = State::Base;
        return true;
      }
      state_ = State::Mantissa;
      if (c == '+' || c == '-') {
        s_.negative = c == '-';
        return true;
      }
      return take(ch);
    case State::Base:
      state_ = State::Whole;
      if (c == 'H' || c == 'h') {
        base_ = 16;
        return true;
      }
      if (c == 'O' || c == 'o') return true;
      return take(ch);
    case State::Whole: {
      const int d = digitValue(c, static_cast<int>(base_));
      if (d < 0) break;
      s_.kind = ScannedNumber::Kind::Whole;
      if (!s_.tooBig) {
        s_.whole = s_.whole * base_ + static_cast<unsigned>(d);
        if (s_.whole > 0xFFFF'FFFFu) s_.tooBig = true;
      }
      return true;
    }
    case State::Mantissa:
      if (isDigit(c)) {
        anyDigit_ = true;
        s_.kind = ScannedNumber::Kind::Decimal;
        if (s_.count == 0 && c == '0') {
          if (s_.point) --scale_;
        } else if (s_.count < kMaxSignificant) {
          s_.digits[s_.count++] = static_cast<char>(c);
          if (s_.point) --scale_;
        } else {
          if (!s_.point) ++scale_;
          sticky_ = sticky_ || c != '0';
        }
        return true;
      }
      if (c == '.' && !s_.point) {
        s_.point = true;
        return true;
      }
      if (anyDigit_ && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
        s_.exponent = true;
        state_ = State::ExponentSign;
        return true;
      }
      break;
    case State::ExponentSign:
      state_ = State::Exponent;
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        return true;
      }
      return take(ch);
    case State::Exponent:
      if (!isDigit(c)) break;
      if (exponentValue_ < kExponentCap) exponentValue_ = exponentValue_ * 10 + (c - '0');
      return true;
    case State::Ended:
      break;
  }
  state_ = State::Ended;
  return false;
}

ScannedNumber NumberScanner::number() const {
  ScannedNumber s = s_;
  if (s.kind != ScannedNumber::Kind::Decimal) return s;
  s.exp10 = scale_ + (exponentNegative_ ? -exponentValue_ : exponentValue_);
  if (sticky_) {
    s.digits[s.count++] = '1';
    --s.exp10;
  }
  return s;
}

float NumberScanner::leadingValue() const {
  const ScannedNumber s = number();
  if (s.kind == ScannedNumber::Kind::None) return 0;
  float value = 0;
  if (!nearestSingle(s, value)) throw Failure{FailureCode::Overflow};
  return value;
}

NumberEntry readNumberEntry(std::string_view line) {
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
  };
  skipBlanks();
  if (pos == line.size()) return {};
  NumberScanner scanner;
  while (pos < line.size() && scanner.take(line[pos])) ++pos;
  const ScannedNumber s = scanner.number();
  if (s.kind == ScannedNumber::Kind::None) return {0, EntryFault::Redo};
  skipBlanks();
  int mark = pos < line.size() ? static_cast<unsigned char>(line[pos]) : 0;
  if (mark == '!' || mark == '#' || mark == '%' || mark == '&') {
    ++pos;
  } else {
    mark = 0;
  }
  skipBlanks();
  if (pos < line.size()) return {0, EntryFault::Redo};
  if (!honours(s, mark)) return {0, EntryFault::TypeMismatch};
  float value = 0;
  if (!nearestSingle(s, value)) return {0, EntryFault::Overflow};
  return {value, EntryFault::None};
}

TextEntry readTextEntry(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  std::string_view value;
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) {
      // An unclosed quote takes the rest of the line.
      value = line.substr(pos + 1);
      pos = line.size();
    } else {
      value = line.substr(pos + 1, close - pos - 1);
      pos = close + 1;
    }
  } else {
    const std::size_t comma = std::min(line.find(',', pos), line.size());
    value = line.substr(pos, comma - pos);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    pos = comma;
  }
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  if (pos < line.size()) return {std::string(), EntryFault::Redo};
  return {std::string(value), EntryFault::None};
}

float leadingNumber(std::string_view field) {
  NumberScanner scanner;
  for (char c : field) {
    if (!scanner.take(c)) break;
  }
  return scanner.leadingValue();
}

}  // namespace plovenka
