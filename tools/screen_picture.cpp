// Draws a screen dump (tests/golden/*.screen: the characters of the 25 rows,
// the colour runs of each row, the cursor) as an SVG picture in the 16 colours
// of the PC text console, for the README.
//
// usage: plovenka_screen_picture [--check] SCREEN SVG [SCREEN SVG ...]
// Without --check each SVG is written; with it, each is compared with what it
// would be written as, and a missing or different one is an error (exit 1).
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kBaseline = 14;  // from the top of a cell

constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

struct Cell {
  std::string ch = " ";  // one character, UTF-8
  int fg = 7;
  int bg = 0;
};

struct Picture {
  std::array<std::array<Cell, kCols>, kRows> cells;
  int cursorRow = 1;
  int cursorCol = 1;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The characters of a UTF-8 line, one string each.
std::vector<std::string> characters(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(line.substr(i, length));
    i += length;
  }
  return out;
}

int colour(int value, const std::string& what) {
  if (value < 0 || value > 15) throw std::runtime_error("colour out of range in " + what);
  return value;
}

Picture parse(const std::string& text, const std::string& name) {
  const auto all = lines(text);
  if (all.size() != 2 * kRows + 3 || all[kRows] != "--" || all[2 * kRows + 1] != "--")
    throw std::runtime_error(name + " is not a screen dump of 25 rows");
  Picture picture;
  for (int r = 0; r < kRows; ++r) {
    const auto chars = characters(all[r]);
    if (chars.size() > kCols) throw std::runtime_error(name + ": a row is longer than 80");
    for (std::size_t c = 0; c < chars.size(); ++c) picture.cells[r][c].ch = chars[c];

    std::istringstream runs(all[kRows + 1 + r]);
    int number = 0;
    runs >> number;
    int c = 0;
    for (std::string run; runs >> run;) {
      int fg = 0, bg = 0, count = 0;
      if (std::sscanf(run.c_str(), "%d/%d*%d", &fg, &bg, &count) != 3 || count < 1 ||
          c + count > kCols)
        throw std::runtime_error(name + ": bad colour run " + run);
      for (int i = 0; i < count; ++i, ++c) {
        picture.cells[r][c].fg = colour(fg, name);
        picture.cells[r][c].bg = colour(bg, name);
      }
    }
    if (number != r + 1 || c != kCols) throw std::runtime_error(name + ": bad colour row");
  }
  if (std::sscanf(all.back().c_str(), "cursor %d,%d", &picture.cursorRow, &picture.cursorCol) != 2)
    throw std::runtime_error(name + ": no cursor line");
  return picture;
}

std::string escaped(const std::string& ch) {
  if (ch == "&") return "&amp;";
  if (ch == "<") return "&lt;";
  if (ch == ">") return "&gt;";
  return ch;
}

std::string svg(const Picture& picture) {
  std::ostringstream out;
  const int width = kCols * kCellWidth;
  const int height = kRows * kCellHeight;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
      << "<!-- Generated from a golden screen by tools/screen_picture.cpp; do not edit. -->\n"
      << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << kPalette[0]
      << "\"/>\n";
  // Backgrounds, one rectangle for each run of a colour on a row.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols;) {
      int end = c;
      while (end < kCols && picture.cells[r][end].bg == picture.cells[r][c].bg) ++end;
      if (picture.cells[r][c].bg != 0)
        out << "<rect x=\"" << c * kCellWidth << "\" y=\"" << r * kCellHeight << "\" width=\""
            << (end - c) * kCellWidth << "\" height=\"" << kCellHeight << "\" fill=\""
            << kPalette[picture.cells[r][c].bg] << "\"/>\n";
      c = end;
    }
  }
  // Characters, one text for each word of a colour, every character placed
  // in its own cell so that any font keeps the grid.
  out << "<g font-family=\"DejaVu Sans Mono, Liberation Mono, Consolas, monospace\" "
         "font-size=\"15\">\n";
  for (int r = 0; r < kRows; ++r) {
    const auto& row = picture.cells[r];
    for (int c = 0; c < kCols;) {
      if (row[c].ch == " ") {
        ++c;
        continue;
      }
      int end = c;
      while (end < kCols && row[end].ch != " " && row[end].fg == row[c].fg) ++end;
      out << "<text y=\"" << r * kCellHeight + kBaseline << "\" x=\"";
      for (int i = c; i < end; ++i) out << (i > c ? " " : "") << i * kCellWidth;
      out << "\" fill=\"" << kPalette[row[c].fg] << "\">";
      for (int i = c; i < end; ++i) out << escaped(row[i].ch);
      out << "</text>\n";
      c = end;
    }
  }
  out << "</g>\n";
  // The cursor, an underline in the colour of the character under it.
  const int r = picture.cursorRow - 1;
  const int c = picture.cursorCol - 1;
  if (r >= 0 && r < kRows && c >= 0 && c < kCols)
    out << "<rect x=\"" << c * kCellWidth << "\" y=\"" << (r + 1) * kCellHeight - 3 << "\" width=\""
        << kCellWidth << "\" height=\"2\" fill=\"" << kPalette[picture.cells[r][c].fg] << "\"/>\n";
  out << "</svg>\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool check = false;
  if (!args.empty() && args.front() == "--check") {
    check = true;
    args.erase(args.begin());
  }
  if (args.empty() || args.size() % 2 != 0) {
    std::cerr << "usage: plovenka_screen_picture [--check] SCREEN SVG [SCREEN SVG ...]\n";
    return 2;
  }
  int status = 0;
  try {
    for (std::size_t i = 0; i < args.size(); i += 2) {
      const std::string picture = svg(parse(readFile(args[i]), args[i]));
      if (check) {
        std::ifstream in(args[i + 1], std::ios::binary);
        std::ostringstream committed;
        if (in) committed << in.rdbuf();
        if (!in || committed.str() != picture) {
          std::cerr << args[i + 1] << " is not the picture of " << args[i]
                    << "; rebuild it with: cmake --build build --target pictures\n";
          status = 1;
        }
      } else {
        std::ofstream out(args[i + 1], std::ios::binary | std::ios::trunc);
        out << picture;
        if (!out.flush()) throw std::runtime_error("cannot write " + args[i + 1]);
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "plovenka_screen_picture: " << e.what() << '\n';
    return 1;
  }
  return status;
}
