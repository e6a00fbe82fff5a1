#pragma once
// The rules by which typed lines and file fields become values.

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

// The number at the start of a file field, read by the number rules as far as
// they go; the rest is ignored and a field without a number gives 0. Throws
// Failure{FailureCode::Overflow} when the number is beyond the single range.
float leadingNumber(std::string_view field);

}  // namespace plovenka
