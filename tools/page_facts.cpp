// Writes what the page (web/) must know of the program, from the program's
// own headers, as exports of a JavaScript module: the console's size, the
// kinds of its keys as the page gets them packed, and code page 852. It runs
// when the site is built, and plovenka.js ends with what it writes; the page
// has no copy of its own.
//   page_facts OUT.js
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "base/cp852.h"
#include "base/key.h"
#include "base/screen.h"
#include "platform/web/browser_keys.h"

namespace {

using plovenka::Key;

constexpr std::string_view kHex = "0123456789ABCDEF";

std::string kindOf(Key::Kind kind) {
  return std::to_string(static_cast<int>(kind));
}

std::string facts() {
  std::string out =
      "\n// What the page must know of the program, from its own headers\n"
      "// (tools/page_facts.cpp, when the site is built).\n";
  out += "// The console's rows and columns.\n";
  out += "export const ROWS = " + std::to_string(plovenka::Screen::kRows) + ";\n";
  out += "export const COLS = " + std::to_string(plovenka::Screen::kCols) + ";\n";
  out +=
      "// The keys packed into a number (kind * KEY_CODES + code); NO_KEY where there is none.\n";
  out += "export const KEY_CODES = " + std::to_string(plovenka::term::kKeyCodes) + ";\n";
  out += "export const KIND_CHAR = " + kindOf(Key::Kind::Char) + ";\n";
  out += "export const KIND_UNMAPPABLE = " + kindOf(Key::Kind::Unmappable) + ";\n";
  out += "export const KIND_BREAK = " + kindOf(Key::Kind::Break) + ";\n";
  out +=
      "export const END_OF_INPUT = " + std::to_string(plovenka::term::packKey(Key::endOfInput())) +
      ";\n";
  out += "export const NO_KEY = " + std::to_string(plovenka::term::kNoPackedKey) + ";\n";
  out += "// The modifier keys held at a key event, one bit each.\n";
  out += "export const MODIFIER_CTRL = " + std::to_string(plovenka::term::kModifierCtrl) + ";\n";
  out += "export const MODIFIER_ALT = " + std::to_string(plovenka::term::kModifierAlt) + ";\n";
  out += "export const MODIFIER_SHIFT = " + std::to_string(plovenka::term::kModifierShift) + ";\n";
  out += "export const MODIFIER_META = " + std::to_string(plovenka::term::kModifierMeta) + ";\n";
  out += "// The characters of the bytes 128 to 255 of code page 852.\n";
  out += "export const CP852_HIGH =\n  '";
  for (std::size_t i = 0; i < plovenka::cp852::kHigh.size(); ++i) {
    if (i > 0 && i % 16 == 0) out += "' +\n  '";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
      out += kHex[(plovenka::cp852::kHigh[i] >> shift) & 15];
  }
  out += "';\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: page_facts OUT.js\n", stderr);
    return 2;
  }
  std::string text;
  try {
    text = facts();
  } catch (const std::exception& e) {
    std::fputs(e.what(), stderr);
    return 1;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
