#pragma once
// The 80x25 console as a plain model: cells, cursor, colours, and the wrap and
// scroll rules. It knows no terminal.

#include <array>
#include <cstdint>
#include <string>

namespace plovenka {

struct Cell {
  std::uint8_t ch = ' ';  // CP852 byte
  std::uint8_t fg = 7;    // 0..15
  std::uint8_t bg = 0;    // 0..7
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 never does

  // Rows and columns count from 1; the cursor column may be 81 (past the end of the row).
  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  Cell& at(int row, int col) { return cells_[row - 1][col - 1]; }
  int row() const { return row_; }
  int col() const { return col_; }
  std::uint8_t fg() const { return fg_; }
  std::uint8_t bg() const { return bg_; }
  bool cursorVisible() const { return cursorVisible_; }

  // Caller checks the ranges (row 1..25, column 1..80, fg 0..15, bg 0..7).
  void moveTo(int row, int col) { row_ = row, col_ = col; }
  void setColours(std::uint8_t fg, std::uint8_t bg) { fg_ = fg, bg_ = bg; }

  // Every cell a blank in the current colours; cursor to row 1, column 1.
  void clear();
  // Writes one character at the cursor. In column 81 it first wraps to the next row.
  void put(std::uint8_t ch);
  // Column 1 of the next row; on rows 24 and 25 rows 1..24 scroll up instead.
  void newline();
  // Rows 1..24 up by one; row 24 becomes blank in the current background.
  void scrollUp();

  // Text dump for tests: 25 rows of characters (UTF-8, trailing blanks kept as
  // "|" marks the row end), then the colour runs of each row, then the cursor.
  std::string dump() const;
  // The characters of rows 1..`lastRow` as UTF-8 lines without trailing blanks.
  std::string text(int lastRow) const;

 private:
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  bool cursorVisible_ = true;
};

// Whether row `row` of two screens holds the same cells.
bool sameRow(const Screen& a, const Screen& b, int row);

}  // namespace plovenka
