#pragma once
// The rules by which typed lines and file fields become values.

#include <cstdint>
#include <string>
#include <string_view>

namespace plovenka {

// What the line input makes of a rejected line.
enum class EntryFault {
  None,          // accepted
  Redo,          // not a number or text value: "Redo from start"
  Overflow,      // beyond the single range: "Overflow", then "Redo from start"
  TypeMismatch,  // a type mark that cannot be honoured: "Type mismatch", then "Redo from start"
};

struct NumberEntry {
  float value = 0;
  EntryFault fault = EntryFault::None;
};

// A whole typed line read as a number value (sign, point, E/D exponent, type
// marks, blanks inside, &H / &O / & forms; an empty or blank line gives 0).
NumberEntry readNumberEntry(std::string_view line);

struct TextEntry {
  std::string value;
  EntryFault fault = EntryFault::None;  // None or Redo
};

// A whole typed line read as a text value (leading blanks skipped, quoted or
// up to a comma, trailing spaces removed, only blanks may follow).
TextEntry readTextEntry(std::string_view line);

// Significant digits kept of a decimal number. Any number that lies halfway
// between two singles has fewer (at most about 112), so keeping 200 and
// standing in a single 1 for all further non-zero digits rounds the same way
// as the whole number would.
inline constexpr int kMaxSignificant = 200;

// A number as the number rules read it.
struct ScannedNumber {
  enum class Kind { None, Decimal, Whole };
  Kind kind = Kind::None;
  bool negative = false;
  // Decimal: the significant digits (no leading zeros) times 10^exp10.
  char digits[kMaxSignificant + 1] = {};
  int count = 0;
  std::int64_t exp10 = 0;
  bool point = false;
  bool exponent = false;
  // Whole (&H, &O, &): the value of the digits; tooBig beyond 32 bits.
  std::uint64_t whole = 0;
  bool tooBig = false;
};

// The number rules applied to a text one character at a time: its state stays
// the same size however long the text is. Blanks are passed over wherever they
// stand ("1 000" reads as 1000).
class NumberScanner {
 public:
  // Offers the next character; false when the number ended before it (it and
  // everything after it are not part of the number).
  bool take(char c);
  // The number read so far (kind None when there is none).
  ScannedNumber number() const;
  // The number's value, as leadingNumber gives it.
  float leadingValue() const;

 private:
  enum class State { Start, Base, Whole, Mantissa, ExponentSign, Exponent, Ended };
  State state_ = State::Start;
  ScannedNumber s_;
  unsigned base_ = 8;
  bool anyDigit_ = false;
  bool sticky_ = false;  // a non-zero digit beyond kMaxSignificant
  std::int64_t scale_ = 0;
  bool exponentNegative_ = false;
  std::int64_t exponentValue_ = 0;
};

// The number at the start of a file field, read by the number rules as far as
// they go; the rest is ignored and a field without a number gives 0. Throws
// Failure{FailureCode::Overflow} when the number is beyond the single range.
float leadingNumber(std::string_view field);

}  // namespace plovenka
