#pragma once
// Keys as the program sees them: PC keyboard codes, whatever the terminal sent.

#include <cstdint>

namespace plovenka {

struct Key {
  enum class Kind : std::uint8_t {
    Char,        // an ordinary key: `code` is its CP852 byte (13 Enter, 8 Backspace, 27 Esc, 9 Tab)
    Extended,    // function and cursor keys: `code` is the PC scan code
    Unmappable,  // a typed character that code page 852 lacks
    Break,       // the break key (Ctrl+C)
    EndOfInput,  // the keyboard is gone: standard input closed or at its end
  };
  Kind kind = Kind::Char;
  std::uint8_t code = 0;

  static constexpr Key character(std::uint8_t byte) { return {Kind::Char, byte}; }
  static constexpr Key extended(std::uint8_t scan) { return {Kind::Extended, scan}; }
  static constexpr Key breakKey() { return {Kind::Break, 0}; }
  static constexpr Key endOfInput() { return {Kind::EndOfInput, 0}; }
  static constexpr Key unmappable() { return {Kind::Unmappable, 0}; }

  friend constexpr bool operator==(Key, Key) = default;
};

// Control characters of ordinary keys.
namespace ctl {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
}  // namespace ctl

// PC scan codes of extended keys.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

}  // namespace plovenka
