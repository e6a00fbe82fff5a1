#pragma once
// Code page 852, the one character set of the program's strings and files.
// Texts in the source are UTF-8; the `_cp` literal turns them into CP852 bytes
// at compile time, so a letter that CP852 lacks is a compile error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plovenka::cp852 {

// Unicode code points of the bytes 128 to 255.
inline constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};

// The code point a byte stands for. Bytes below 128 are ASCII (control bytes included).
constexpr char32_t toUnicode(unsigned char byte) {
  return byte < 128 ? char32_t{byte} : kHigh[byte - 128];
}

// The CP852 byte of a code point, if CP852 has it.
constexpr std::optional<unsigned char> fromUnicode(char32_t cp) {
  if (cp < 128) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<unsigned char>(128 + i);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at `pos` and advances past it; nullopt (and `pos`
// left alone) for a malformed or cut-off sequence.
constexpr std::optional<char32_t> decodeUtf8(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  std::size_t extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (s.size() - pos <= extra) return std::nullopt;
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto cont = static_cast<unsigned char>(s[pos + i]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (cont & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

// Appends the UTF-8 form of a code point.
std::string& appendUtf8(std::string& out, char32_t cp);

// CP852 bytes to UTF-8 (for messages outside the console, such as the farewell text).
std::string toUtf8(std::string_view text);

// UTF-8 to CP852; characters CP852 lacks become '?'.
std::string fromUtf8(std::string_view utf8);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

consteval std::size_t encodedLength(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < utf8.size(); ++n) {
    if (!decodeUtf8(utf8, pos)) throw "malformed UTF-8 in a text literal";
  }
  return n;
}

template <std::size_t M>
struct Encoded {
  char bytes[M + 1]{};
  // NOLINTNEXTLINE(bugprone-string-constructor): the empty literal has no bytes
  constexpr std::string_view view() const { return {bytes, M}; }
};

template <Utf8Literal L>
consteval auto encode() {
  constexpr std::size_t m = encodedLength(L.view());
  Encoded<m> out{};
  std::string_view s = L.view();
  std::size_t pos = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const auto cp = decodeUtf8(s, pos);
    const auto byte = fromUnicode(*cp);
    if (!byte) throw "a text literal holds a character that code page 852 lacks";
    out.bytes[i] = static_cast<char>(*byte);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr auto kEncoded = encode<L>();

}  // namespace detail

namespace literals {
// "Nový projekt"_cp is the CP852 text of the UTF-8 literal, held in static storage.
template <detail::Utf8Literal L>
constexpr std::string_view operator""_cp() {
  return detail::kEncoded<L>.view();
}
}  // namespace literals

}  // namespace plovenka::cp852

namespace plovenka {
using namespace cp852::literals;
}
