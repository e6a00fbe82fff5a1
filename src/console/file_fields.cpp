/*
 * Cuts a file's bytes into number and text fields with small state machines that can stop and
 * resume at any byte. Each `take` goes on from the state the last call left and returns how many
 * bytes it used, so the caller can give the rest of the piece to the next reader. Both readers
 * leave the blanks, comma or line end after the field proper to `takeEnd`.
 */
#include "console/file_fields.h"

#include <algorithm>

namespace plovenka {

bool FieldEnd::takeEnd(char c) {
  if (state_ == State::AfterSpace) {
    if (c == ' ') return true;
    // A CR does not end the field yet, since its LF may come only in the next piece: "12\r\n" is
    // taken whole, while "12\r5" leaves the 5.
    if (c == '\r') {
      state_ = State::AfterCr;
      return true;
    }
    state_ = State::Ended;
    return c == ',' || c == '\n';
  }
  // After a CR: an LF directly after it is part of the line end.
  state_ = State::Ended;
  return c == '\n';
}

std::size_t NumberFieldReader::take(std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    switch (state_) {
      case State::Start:
        if (c == ' ') continue;
        found_ = true;
        state_ = State::Field;
        [[fallthrough]];
      case State::Field:
        if (c == ',' || c == '\n') {
          state_ = State::Ended;
          return i + 1;
        }
        if (c == ' ') {
          state_ = State::AfterSpace;
        } else if (c == '\r') {
          state_ = State::AfterCr;
        } else if (c != '\0') {
          number_.take(c);
        }
        continue;
      case State::Quoted:
      case State::AfterSpace:
      case State::AfterCr:
        if (!takeEnd(c)) return i;
        if (ended()) return i + 1;
        continue;
      case State::Ended:
        return i;
    }
  }
  return piece.size();
}

void TextFieldReader::keep(std::size_t count, char c) {
  // The `min` keeps the subtraction from wrapping below zero. With 32760 bytes kept and a count of
  // 10, only 7 are added.
  const std::size_t room = kTextFieldLimit - std::min(value_.size(), kTextFieldLimit);
  value_.append(std::min(count, room), c);
}

std::size_t TextFieldReader::take(std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    switch (state_) {
      case State::Start:
        if (c == ' ' || c == '\t') continue;
        found_ = true;
        if (c == '"') {
          state_ = State::Quoted;
          continue;
        }
        state_ = State::Field;
        [[fallthrough]];
      case State::Field:
        if (c == ',' || c == '\n') {
          state_ = State::Ended;
          return i + 1;
        }
        if (c == '\r') {
          state_ = State::AfterCr;
        } else if (c == ' ') {
          // Held back because they may be trailing: "a  b" keeps both spaces, "a  ," drops them.
          ++spaces_;
        } else {
          keep(spaces_, ' ');
          spaces_ = 0;
          keep(1, c);
        }
        continue;
      case State::Quoted:
        // Commas and line ends before the closing quote are part of the value.
        if (c == '"') {
          state_ = State::AfterSpace;
        } else {
          keep(1, c);
        }
        continue;
      case State::AfterSpace:
      case State::AfterCr:
        if (!takeEnd(c)) return i;
        if (ended()) return i + 1;
        continue;
      case State::Ended:
        return i;
    }
  }
  return piece.size();
}

}  // namespace plovenka
