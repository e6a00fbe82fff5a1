/*
 * Keeps the cell grid and cursor in step as characters are written, and turns the grid into text.
 * Writing wraps through newline, which scrolls once the cursor is at the bottom of the scrolling
 * rows. The dump builds on the plain text and adds colours and cursor.
 */
#include "base/screen.h"

#include "base/cp852.h"

namespace plovenka {

void Screen::clear() {
  for (auto& row : cells_) row.fill(Cell{' ', fg_, bg_});
  row_ = 1, col_ = 1;
}

void Screen::put(std::uint8_t ch) {
  // The wrap waits for the next character: filling column 80 leaves the cursor at 81 and scrolls
  // nothing.
  if (col_ > kCols) newline();
  at(row_, col_) = Cell{ch, fg_, bg_};
  ++col_;
}

void Screen::newline() {
  col_ = 1;
  if (row_ >= kScrollRows) {
    scrollUp();
    // A cursor on row 25 also ends up here, on row 24.
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void Screen::scrollUp() {
  for (int r = 0; r + 1 < kScrollRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kScrollRows - 1].fill(Cell{' ', fg_, bg_});
}

std::string Screen::text(int lastRow) const {
  std::string out;
  for (int r = 1; r <= lastRow && r <= kRows; ++r) {
    std::string line;
    for (int c = 1; c <= kCols; ++c) line += static_cast<char>(at(r, c).ch);
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out += cp852::toUtf8(line);
    out += '\n';
  }
  return out;
}

std::string Screen::dump() const {
  std::string out = text(kRows);
  out += "--\n";
  for (int r = 1; r <= kRows; ++r) {
    out += std::to_string(r);
    int c = 1;
    while (c <= kCols) {
      const Cell& first = at(r, c);
      int run = 1;
      while (c + run <= kCols && at(r, c + run).fg == first.fg && at(r, c + run).bg == first.bg)
        ++run;
      // One run reads foreground/background*length; a row in the default colours is "7/0*80".
      out += ' ' + std::to_string(first.fg) + '/' + std::to_string(first.bg) + '*' +
             std::to_string(run);
      c += run;
    }
    out += '\n';
  }
  out += "--\ncursor " + std::to_string(row_) + ',' + std::to_string(col_) + '\n';
  return out;
}

bool sameRow(const Screen& a, const Screen& b, int row) {
  for (int c = 1; c <= Screen::kCols; ++c) {
    if (!(a.at(row, c) == b.at(row, c))) return false;
  }
  return true;
}

}  // namespace plovenka
