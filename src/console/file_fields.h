#pragma once
// The file field input, read from a file's bytes in pieces of any size as they
// come: a reader holds what the field has made so far, never the field's bytes,
// so a field of any length takes bounded memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/number_input.h"

namespace plovenka {

// The longest text field value kept: the first bytes of a longer field, whose
// rest is read and dropped (a text of the program is at most this long).
inline constexpr std::size_t kTextFieldLimit = 32767;

// Where one field ends. After a space (number field) or a closing quote (text
// field), further spaces and then one comma or line end still belong to it. A
// line end is CR (with an LF directly after it) or an LF alone.
class FieldEnd {
 public:
  bool ended() const { return state_ == State::Ended; }

 protected:
  enum class State { Start, Field, Quoted, AfterSpace, AfterCr, Ended };
  // Takes `c` in the states after the field proper; false when `c` is not
  // part of the field (it begins the next one).
  bool takeEnd(char c);
  State state_ = State::Start;
  bool found_ = false;
};

// Each reader: take() takes bytes from the start of `piece` up to the end of
// the field and says how many (after ended(), the rest of the piece begins the
// next field); finish() says the file ended. found() is false when only the
// blanks the field skips came before the end of the file.

// A number field: spaces before it are skipped; it runs up to a space, a comma
// or a line end. NUL bytes are dropped; the rest is read by the number rules
// as far as they go.
class NumberFieldReader : public FieldEnd {
 public:
  std::size_t take(std::string_view piece);
  void finish() { state_ = State::Ended; }
  bool found() const { return found_; }
  // The field's value (0 without a number); Failure 6 beyond the single range.
  float value() const { return number_.leadingValue(); }

 private:
  NumberScanner number_;
};

// A text field: blanks (spaces and tabs) before it are skipped. A quoted field
// runs to the closing quote (or the end of the file); otherwise the field runs
// to a comma or line end, without its trailing spaces. The value keeps at most
// kTextFieldLimit bytes.
class TextFieldReader : public FieldEnd {
 public:
  std::size_t take(std::string_view piece);
  void finish() { state_ = State::Ended; }
  bool found() const { return found_; }
  std::string& value() { return value_; }

 private:
  void keep(std::size_t count, char c);
  std::string value_;
  std::size_t spaces_ = 0;  // spaces met and not yet kept: kept if more text follows
};

}  // namespace plovenka
