/*
 * Edits one line of text in place on the screen model. A key first changes the text and the cursor
 * offset, then the cells from the first changed character on are drawn again. Offsets become rows
 * and columns by counting from the line's starting cell, so that cell has to follow when the
 * screen scrolls.
 */
#include "console/line_editor.h"

#include <algorithm>

namespace plovenka {

LineEditor::LineEditor(Screen& screen)
    : screen_(screen), startRow_(screen.row()), startCol_(screen.col()) {}

void LineEditor::place(std::size_t i) {
  // Counts cells from column 1 of the start row. A line begun in column 78 has offset 5 at cell
  // 82, which is column 3 of the next row.
  const std::size_t linear = static_cast<std::size_t>(startCol_ - 1) + i;
  int row = startRow_ + static_cast<int>(linear / Screen::kCols);
  int col = static_cast<int>(linear % Screen::kCols) + 1;
  if (linear > 0 && col == 1 && i == text_.size()) {
    // Just past a character in column 80: the cursor waits in column 81.
    --row;
    col = Screen::kCols + 1;
  }
  // The start row moves up with the scrolled text, so later calls still find the same characters.
  // It stops at row 1, the top of the screen.
  while (row > Screen::kScrollRows && startRow_ > 1) {
    screen_.scrollUp();
    --startRow_;
    --row;
  }
  screen_.moveTo(row, col);
}

void LineEditor::redrawFrom(std::size_t i, std::size_t oldLength) {
  // The longer length is used so that cells the line no longer covers are blanked: going from 10
  // characters to 9 clears offset 9.
  const std::size_t end = std::max(oldLength, text_.size());
  for (std::size_t k = i; k < end; ++k) {
    const std::size_t linear = static_cast<std::size_t>(startCol_ - 1) + k;
    if (k < text_.size()) {
      place(k);
      const auto ch = static_cast<std::uint8_t>(text_[k]);
      // A tab is drawn as one blank, so each character fills one cell and the offset arithmetic
      // holds; the text keeps the tab.
      screen_.put(ch == ctl::kTab ? ' ' : ch);
    } else {
      const int row = startRow_ + static_cast<int>(linear / Screen::kCols);
      const int col = static_cast<int>(linear % Screen::kCols) + 1;
      if (row <= Screen::kRows) screen_.at(row, col) = Cell{' ', screen_.fg(), screen_.bg()};
    }
  }
  place(cursor_);
}

LineEditor::Step LineEditor::insert(std::uint8_t ch) {
  const std::size_t oldLength = text_.size();
  // At the end of the line there is nothing to replace, so overwrite mode appends there and the
  // length limit applies.
  if (overwrite_ && cursor_ < text_.size()) {
    text_[cursor_] = static_cast<char>(ch);
  } else {
    if (text_.size() >= kMaxLength) return Step::Beep;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(cursor_), static_cast<char>(ch));
  }
  ++cursor_;
  redrawFrom(cursor_ - 1, oldLength);
  return Step::Continue;
}

LineEditor::Step LineEditor::feed(Key key) {
  const std::size_t oldLength = text_.size();
  switch (key.kind) {
    case Key::Kind::Break:
    case Key::Kind::EndOfInput:
      return Step::Break;
    case Key::Kind::Unmappable:
      return Step::Beep;
    case Key::Kind::Char:
      switch (key.code) {
        case ctl::kEnter:
          // Enter may come in the middle of a wrapped line; moving to its end first makes the
          // newline start from the last row.
          cursor_ = text_.size();
          place(cursor_);
          screen_.newline();
          return Step::Enter;
        case ctl::kBackspace:
          if (cursor_ == 0) return Step::Continue;
          text_.erase(--cursor_, 1);
          redrawFrom(cursor_, oldLength);
          return Step::Continue;
        case ctl::kEscape:
          text_.clear();
          cursor_ = 0;
          redrawFrom(0, oldLength);
          return Step::Continue;
        default:
          if (key.code < 32 && key.code != ctl::kTab) return Step::Continue;
          return insert(key.code);
      }
    case Key::Kind::Extended:
      switch (key.code) {
        case scan::kLeft:
          if (cursor_ > 0) --cursor_;
          break;
        case scan::kRight:
          if (cursor_ < text_.size()) ++cursor_;
          break;
        case scan::kHome:
          cursor_ = 0;
          break;
        case scan::kEnd:
          cursor_ = text_.size();
          break;
        case scan::kInsert:
          overwrite_ = !overwrite_;
          break;
        case scan::kDelete:
          if (cursor_ < text_.size()) text_.erase(cursor_, 1);
          redrawFrom(cursor_, oldLength);
          return Step::Continue;
        case scan::kCtrlEnd:
          text_.erase(cursor_);
          redrawFrom(cursor_, oldLength);
          return Step::Continue;
        default:
          return Step::Continue;
      }
      place(cursor_);
      return Step::Continue;
  }
  return Step::Continue;
}

}  // namespace plovenka
