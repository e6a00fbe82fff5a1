/*
 * Run-time conversion between CP852 and UTF-8, built on the header's code table and decoder. Both
 * directions go through code points, one character at a time.
 */
#include "base/cp852.h"

namespace plovenka::cp852 {

std::string& appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The top bits go in the lead byte, six in each byte after it: U+00FD gives 0xC3 0xBD.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto cp = decodeUtf8(utf8, pos);
    if (!cp) {
      // A failed decode leaves `pos` where it was, so without this step the loop would never end.
      // Each undecodable byte yields its own '?'.
      ++pos;
      out += '?';
      continue;
    }
    const auto byte = fromUnicode(*cp);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace plovenka::cp852
