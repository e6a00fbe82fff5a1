#pragma once
// Text for the Win32 wide API: UTF-16 from the UTF-8 of systemPath and back,
// and from CP852 bytes. Only the Windows files include it.

#include <string>
#include <string_view>

#include "base/cp852.h"

namespace plovenka::win32 {

inline void appendUtf16(std::wstring& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<wchar_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  }
}

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
inline std::wstring wide(std::string_view utf8) {
  std::wstring out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto cp = cp852::decodeUtf8(utf8, pos);
    if (cp) {
      appendUtf16(out, *cp);
    } else {
      out += L'\uFFFD';
      ++pos;
    }
  }
  return out;
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
inline std::string narrow(std::wstring_view utf16) {
  std::string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = static_cast<char32_t>(utf16[i]);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(utf16[++i]) - 0xDC00);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    cp852::appendUtf8(out, cp);
  }
  return out;
}

}  // namespace plovenka::win32
