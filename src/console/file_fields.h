#pragma once
// The file field input as a pure function of the file's bytes: where the next
// number or text field lies and where the one after it begins.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plovenka {

struct Field {
  std::string text;  // the field as collected (number) or its value (text)
  std::size_t next;  // where the following field's input begins
};

// The number field at `pos`: up to a space, comma or line end; after a space,
// further spaces and then one comma or line end also belong to the field.
// NUL bytes are dropped. A line end is CR (with an LF directly after it) or an
// LF alone. nullopt when only spaces are left before the end of `data`.
std::optional<Field> scanNumberField(std::string_view data, std::size_t pos);

// The text field at `pos`: a quoted field runs to the closing quote (spaces and
// one comma or line end after it are taken too); otherwise the field runs to a
// comma or line end, without its leading blanks and trailing spaces. nullopt
// when only blanks are left before the end of `data`.
std::optional<Field> scanTextField(std::string_view data, std::size_t pos);

// What each kind of field skips before it: spaces before a number field,
// blanks (spaces and tabs) before a text field.
bool numberFieldSkips(char c);
bool textFieldSkips(char c);

}  // namespace plovenka
