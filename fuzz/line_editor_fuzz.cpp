// The line editor driven by random keys from a random place on a filled
// screen: after every key the line, the cursor and the whole screen are what
// a plain model of the editing keys says, and the line never passes 255 bytes.
//
// The bytes: start row, start column (1..81), colours, then keys: E0..E7 the
// editing keys Left Right Home End Insert Delete Ctrl+End Up, E8 an extended
// key whose scan code follows, E9 a character code page 852 lacks, EA the
// break key, EB the end of input, EC a character that follows; every other
// byte is that character (13 Enter, 8 Backspace, 27 Esc, 9 Tab).

#include <cstdint>
#include <string>

#include "base/key.h"
#include "base/screen.h"
#include "console/line_editor.h"
#include "fuzz_support.h"

using namespace plovenka;

namespace {

constexpr std::size_t kMax = 255;

// The editing keys on a plain string.
struct Model {
  std::string text;
  std::size_t cursor = 0;
  bool overwrite = false;

  LineEditor::Step feed(Key key) {
    switch (key.kind) {
      case Key::Kind::Break:
      case Key::Kind::EndOfInput:
        return LineEditor::Step::Break;
      case Key::Kind::Unmappable:
        return LineEditor::Step::Beep;
      case Key::Kind::Char:
        if (key.code == 13) return LineEditor::Step::Enter;
        if (key.code == 8) {
          if (cursor > 0) text.erase(--cursor, 1);
        } else if (key.code == 27) {
          text.clear();
          cursor = 0;
        } else if (key.code >= 32 || key.code == 9) {
          if (overwrite && cursor < text.size()) {
            text[cursor++] = static_cast<char>(key.code);
          } else if (text.size() == kMax) {
            return LineEditor::Step::Beep;
          } else {
            text.insert(cursor++, 1, static_cast<char>(key.code));
          }
        }
        return LineEditor::Step::Continue;
      case Key::Kind::Extended:
        switch (key.code) {
          case scan::kLeft:
            cursor -= cursor > 0;
            break;
          case scan::kRight:
            cursor += cursor < text.size();
            break;
          case scan::kHome:
            cursor = 0;
            break;
          case scan::kEnd:
            cursor = text.size();
            break;
          case scan::kInsert:
            overwrite = !overwrite;
            break;
          case scan::kDelete:
            if (cursor < text.size()) text.erase(cursor, 1);
            break;
          case scan::kCtrlEnd:
            text.resize(cursor);
            break;
        }
        return LineEditor::Step::Continue;
    }
    return LineEditor::Step::Continue;
  }
};

// Where offset `i` of a line that starts at row, col lies; the end of a line
// that fills its last row to column 80 is column 81 of that row.
void position(int row, int col, std::size_t i, bool atEnd, int& r, int& c) {
  const std::size_t linear = static_cast<std::size_t>(col - 1) + i;
  r = row + static_cast<int>(linear / Screen::kCols);
  c = static_cast<int>(linear % Screen::kCols) + 1;
  if (atEnd && linear > 0 && c == 1) {
    --r;
    c = Screen::kCols + 1;
  }
}

bool sameScreen(const Screen& a, const Screen& b) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      if (!(a.at(r, c) == b.at(r, c))) return false;
    }
  }
  return a.row() == b.row() && a.col() == b.col();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Screen screen;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      screen.at(r, c) =
          Cell{static_cast<std::uint8_t>('a' + (r * 7 + c) % 26),
               static_cast<std::uint8_t>((r + c) % 16), static_cast<std::uint8_t>(r % 8)};
    }
  }
  const std::uint8_t fg = data[2] & 15, bg = (data[2] >> 4) & 7;
  screen.setColours(fg, bg);
  screen.moveTo(1 + data[0] % Screen::kScrollRows, 1 + data[1] % (Screen::kCols + 1));
  Screen expected = screen;

  static const std::uint8_t kEditing[] = {scan::kLeft,   scan::kRight,  scan::kHome,    scan::kEnd,
                                          scan::kInsert, scan::kDelete, scan::kCtrlEnd, scan::kUp};
  auto editor = std::make_unique<LineEditor>(screen);
  Model model;
  int startRow = screen.row(), startCol = screen.col();
  std::size_t drawn = 0;  // line cells written so far: the text, then blanks
  // The line and the blanks where it was longer, on the model screen.
  const auto drawLine = [&] {
    for (std::size_t k = 0; k < drawn; ++k) {
      int kr, kc;
      position(startRow, startCol, k, false, kr, kc);
      std::uint8_t ch = k < model.text.size() ? static_cast<std::uint8_t>(model.text[k]) : ' ';
      if (ch == 9) ch = ' ';
      expected.at(kr, kc) = Cell{ch, fg, bg};
    }
  };

  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t b = data[i];
    Key key = Key::character(b);
    if (b >= 0xE0 && b <= 0xE7) key = Key::extended(kEditing[b - 0xE0]);
    if (b == 0xE8 && i + 1 < size) key = Key::extended(data[++i]);
    if (b == 0xE9) key = Key::unmappable();
    if (b == 0xEA) key = Key::breakKey();
    if (b == 0xEB) key = Key::endOfInput();
    if (b == 0xEC && i + 1 < size) key = Key::character(data[++i]);

    const LineEditor::Step step = editor->feed(key);
    FUZZ_CHECK(step == model.feed(key));
    FUZZ_CHECK(editor->text().size() <= kMax);
    FUZZ_CHECK(editor->text() == model.text);
    if (step == LineEditor::Step::Break) {
      drawLine();
      FUZZ_CHECK(sameScreen(screen, expected));
      break;
    }

    // The model screen scrolls as far as the line's last character and the
    // cursor need. The whole screen is compared at the end of a line and
    // every few keys, the cursor after every key.
    const std::size_t length = model.text.size();
    int r, c;
    drawn = std::max(drawn, length);
    const std::size_t cursor = step == LineEditor::Step::Enter ? length : model.cursor;
    position(startRow, startCol, cursor, cursor == length, r, c);
    int last = r;
    if (length > 0) {
      int lr, lc;
      position(startRow, startCol, length - 1, false, lr, lc);
      last = std::max(last, lr);
    }
    while (last > Screen::kScrollRows && startRow > 1) {
      expected.scrollUp();
      --startRow;
      --last;
      --r;
    }
    expected.moveTo(r, c);
    if (step == LineEditor::Step::Enter) {
      drawLine();
      expected.newline();
      FUZZ_CHECK(sameScreen(screen, expected));
    } else {
      FUZZ_CHECK(screen.row() == r && screen.col() == c);
      if (i + 1 == size || i % 16 == 0) {
        drawLine();
        FUZZ_CHECK(sameScreen(screen, expected));
      }
    }

    if (step == LineEditor::Step::Enter) {
      // The next line input starts where this one left the cursor.
      editor = std::make_unique<LineEditor>(screen);
      model = Model{};
      startRow = screen.row();
      startCol = screen.col();
      drawn = 0;
    }
  }
  return 0;
}
