/*
 * Turns a screen picture into text and back, and compares two pictures through their texts.
 * parseDump reads the characters first and lays the colour runs over them in a second pass, so the
 * number of character rows fixes how many colour lines must follow. difference works on copies: it
 * evens out their sizes and the colours of blanks, then hands both to dump and compares the
 * results line by line.
 */
#include "e2e/screen_dump.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "base/cp852.h"
#include "support/diff.h"

namespace plovenka::e2e {

namespace {

// std::stoi stops at the first character that is no digit, and `used` moves pos there. In "1
// 7/0*80" with pos at 2 it returns 7 and leaves pos on the slash, which the caller steps over.
int number(const std::string& text, std::size_t& pos) {
  std::size_t used = 0;
  const int value = std::stoi(text.substr(pos), &used);
  pos += used;
  return value;
}

}  // namespace

Picture parseDump(const std::string& text) {
  const auto lines = test::splitAtNewlines(text);
  const auto bar = std::find(lines.begin(), lines.end(), "--");
  if (bar == lines.end()) throw std::runtime_error("screen dump without \"--\"");
  Picture picture;
  for (auto it = lines.begin(); it != bar; ++it) {
    std::vector<ShownCell> row;
    for (std::size_t pos = 0; pos < it->size();) {
      const auto ch = cp852::decodeUtf8(*it, pos);
      if (!ch) throw std::runtime_error("malformed UTF-8 in a screen dump");
      row.push_back(ShownCell{*ch, 7, 0});
    }
    picture.rows.push_back(std::move(row));
  }
  auto line = bar + 1;
  for (auto& row : picture.rows) {
    if (line == lines.end()) throw std::runtime_error("screen dump lacks colour rows");
    // Skips the row number at the start of the line; the rows are matched by their order alone.
    std::size_t pos = line->find(' ');
    std::size_t col = 0;
    while (pos != std::string::npos && pos < line->size()) {
      ++pos;
      const int fg = number(*line, pos);
      ++pos;  // '/'
      const int bg = number(*line, pos);
      ++pos;  // '*'
      const int count = number(*line, pos);
      for (int i = 0; i < count; ++i, ++col) {
        // dump drops trailing blanks from the characters but not from the colour runs, so a run
        // may reach past the text. The missing cells are put back as blanks.
        if (row.size() <= col) row.push_back(ShownCell{});
        row[col].fg = fg;
        row[col].bg = bg;
      }
    }
    ++line;
  }
  if (line == lines.end() || *line != "--") throw std::runtime_error("screen dump lacks \"--\"");
  ++line;
  if (line != lines.end() && line->rfind("cursor ", 0) == 0) {
    std::size_t pos = 7;
    picture.cursorRow = number(*line, pos);
    ++pos;
    picture.cursorCol = number(*line, pos);
  }
  return picture;
}

std::string dump(const Picture& picture) {
  std::string out;
  for (const auto& row : picture.rows) {
    std::string line;
    for (const ShownCell& cell : row) cp852::appendUtf8(line, cell.ch);
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  out += "--\n";
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    const auto& row = picture.rows[r];
    out += std::to_string(r + 1);
    for (std::size_t c = 0; c < row.size();) {
      std::size_t run = 1;
      while (c + run < row.size() && row[c + run].fg == row[c].fg && row[c + run].bg == row[c].bg)
        ++run;
      out += ' ' + std::to_string(row[c].fg) + '/' + std::to_string(row[c].bg) + '*' +
             std::to_string(run);
      c += run;
    }
    out += '\n';
  }
  out += "--\ncursor " + std::to_string(picture.cursorRow) + ',' +
         std::to_string(picture.cursorCol) + '\n';
  return out;
}

std::string difference(const Picture& wanted, const Picture& shown) {
  // Both cut to the rows and columns they share (a 24-row terminal shows
  // rows 1 to 24; a larger one has room beside and below the screen), and
  // every blank shown given the colour the wanted picture gives it.
  Picture want = wanted;
  Picture got = shown;
  const std::size_t rows = std::min(want.rows.size(), got.rows.size());
  want.rows.resize(rows);
  got.rows.resize(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    auto& wantRow = want.rows[r];
    auto& gotRow = got.rows[r];
    // A wanted row is filled up with default blanks to at least 80 columns, so anything shown
    // beside its text still counts as a difference.
    const std::size_t cols = std::max(wantRow.size(), std::size_t{80});
    wantRow.resize(cols);
    gotRow.resize(std::min(gotRow.size(), cols));
    for (std::size_t c = 0; c < gotRow.size(); ++c) {
      if (gotRow[c].ch == U' ' && wantRow[c].ch == U' ') gotRow[c].fg = wantRow[c].fg;
    }
    // A shown row of 60 cells cuts the wanted one to 60 as well; otherwise the run lengths would
    // differ.
    wantRow.resize(gotRow.size());
  }
  want.cursorCol = std::min(want.cursorCol, 80);
  return test::lineDiff(dump(want), dump(got), "dump line");
}

}  // namespace plovenka::e2e
