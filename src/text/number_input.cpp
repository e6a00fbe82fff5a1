#include "text/number_input.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "base/failure.h"

// Choices made where the number rules leave room:
// - an exponent letter without digits counts as exponent 0 ("1E" is 1);
// - &H, &O and & take the unsigned value of up to 32 bits of digits (&HFFFFFFFF
//   is 4294967295); more is beyond range, and no sign may stand before them;
// - a value of zero, typed or too small, is plain zero, never minus zero;
// - a text value with an unclosed double quote takes the rest of the line.

namespace plovenka {

namespace {

constexpr int kEnd = -1;

// Significant digits kept of a decimal number. Any number that lies halfway
// between two singles has fewer (at most about 112), so keeping 200 and
// standing in a single 1 for all further non-zero digits rounds the same way
// as the whole number would.
constexpr int kMaxSignificant = 200;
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

// Walks a line, passing over blanks wherever they stand: "1 000" reads as 1000.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  int peek() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEnd;
  }
  void next() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Scanned {
  enum class Kind { None, Decimal, Whole };
  Kind kind = Kind::None;
  bool negative = false;
  // Decimal: the significant digits (no leading zeros) times 10^exp10.
  char digits[kMaxSignificant + 1];
  int count = 0;
  std::int64_t exp10 = 0;
  bool point = false;
  bool exponent = false;
  // Whole (&H, &O, &): the value of the digits; tooBig beyond 32 bits.
  std::uint64_t whole = 0;
  bool tooBig = false;
};

void scanWhole(Reader& r, Scanned& s) {
  int base = 8;
  int c = r.peek();
  if (c == 'H' || c == 'h') {
    base = 16;
    r.next();
  } else if (c == 'O' || c == 'o') {
    r.next();
  }
  bool any = false;
  for (int d; (d = digitValue(r.peek(), base)) >= 0; r.next()) {
    any = true;
    if (s.tooBig) continue;
    s.whole = s.whole * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (s.whole > 0xFFFF'FFFFu) s.tooBig = true;
  }
  if (any) s.kind = Scanned::Kind::Whole;
}

// Reads a number from the reader's position as far as the number rules go;
// s.kind stays None when there is no number there.
void scanNumber(Reader& r, Scanned& s) {
  int c = r.peek();
  if (c == '&') {
    r.next();
    scanWhole(r, s);
    return;
  }
  if (c == '+' || c == '-') {
    s.negative = c == '-';
    r.next();
    c = r.peek();
  }
  bool anyDigit = false;
  bool sticky = false;  // a non-zero digit beyond kMaxSignificant
  std::int64_t scale = 0;
  for (;; r.next(), c = r.peek()) {
    if (isDigit(c)) {
      anyDigit = true;
      if (s.count == 0 && c == '0') {
        if (s.point) --scale;
      } else if (s.count < kMaxSignificant) {
        s.digits[s.count++] = static_cast<char>(c);
        if (s.point) --scale;
      } else {
        if (!s.point) ++scale;
        sticky = sticky || c != '0';
      }
    } else if (c == '.' && !s.point) {
      s.point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return;
  s.kind = Scanned::Kind::Decimal;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    s.exponent = true;
    r.next();
    c = r.peek();
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      r.next();
      c = r.peek();
    }
    std::int64_t e = 0;
    for (; isDigit(c); r.next(), c = r.peek()) {
      if (e < kExponentCap) e = e * 10 + (c - '0');
    }
    scale += negative ? -e : e;
  }
  if (sticky) {
    s.digits[s.count++] = '1';
    --scale;
  }
  s.exp10 = scale;
}

// The single nearest to the scanned number (zero for one too small); false
// when it is beyond the single range.
bool nearestSingle(const Scanned& s, float& out) {
  if (s.kind == Scanned::Kind::Whole) {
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
  if (order < -46) {             // below 1E-46, less than half the least single
    out = 0;
    return true;
  }
  char text[kMaxSignificant + 16];
  char* p = std::copy_n(s.digits, s.count, text);
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text, s.exp10).ptr;
  float value = 0;
  const auto result = std::from_chars(text, p, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (order > 0) return false;
    value = 0;
  }
  out = value == 0 ? 0.0f : (s.negative ? -value : value);
  return true;
}

// True when the scanned number is a whole number within lo..hi.
bool wholeWithin(const Scanned& s, std::int64_t lo, std::int64_t hi) {
  if (s.kind == Scanned::Kind::Whole) {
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
bool honours(const Scanned& s, int mark) {
  switch (mark) {
    case '%':
      return wholeWithin(s, std::numeric_limits<std::int16_t>::min(),
                         std::numeric_limits<std::int16_t>::max());
    case '&':
      return (s.kind == Scanned::Kind::Whole || (!s.point && !s.exponent)) &&
             wholeWithin(s, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max());
    default:
      return true;
  }
}

}  // namespace

NumberEntry readNumberEntry(std::string_view line) {
  Reader r(line);
  if (r.peek() == kEnd) return {};
  Scanned s;
  scanNumber(r, s);
  if (s.kind == Scanned::Kind::None) return {0, EntryFault::Redo};
  int mark = r.peek();
  if (mark == '!' || mark == '#' || mark == '%' || mark == '&') {
    r.next();
  } else {
    mark = 0;
  }
  if (r.peek() != kEnd) return {0, EntryFault::Redo};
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
  Reader r(field);
  Scanned s;
  scanNumber(r, s);
  if (s.kind == Scanned::Kind::None) return 0;
  float value = 0;
  if (!nearestSingle(s, value)) throw Failure{FailureCode::Overflow};
  return value;
}

}  // namespace plovenka
