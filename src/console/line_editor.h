#pragma once
// The edited line of the line input, echoed on the console model as it is typed.

#include <cstddef>
#include <string>

#include "base/key.h"
#include "base/screen.h"

namespace plovenka {

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  enum class Step { Continue, Beep, Enter, Break };

  // The line starts at the screen's cursor, in its current colours.
  explicit LineEditor(Screen& screen);

  // Applies one key. Enter leaves the cursor at column 1 of the row after the line.
  Step feed(Key key);

  const std::string& text() const { return text_; }
  // Whether a typed character would be refused: the line is full, and the
  // character would not overwrite one.
  bool full() const {
    return text_.size() >= kMaxLength && !(overwrite_ && cursor_ < text_.size());
  }

 private:
  // Screen position of offset `i` of the line, scrolling the screen when the
  // line grows past row 24.
  void place(std::size_t i);
  void redrawFrom(std::size_t i, std::size_t oldLength);
  Step insert(std::uint8_t ch);

  Screen& screen_;
  int startRow_;
  int startCol_;  // may be 81: the line then begins on the next row
  std::string text_;
  std::size_t cursor_ = 0;
  bool overwrite_ = false;
};

}  // namespace plovenka
