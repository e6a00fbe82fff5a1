#pragma once
// The key events of a PC console (the Win32 console's KEY_EVENT_RECORD: a
// virtual key, the state of the control keys and the character typed) as the
// program's keys, the same ones the terminal backend gives. A pure function
// of the event, so that the table is tested on every platform.

#include <cstdint>
#include <optional>

#include "base/key.h"

namespace plovenka::term {

// The console's own numbers (they are fixed by the console, whatever the
// platform the table is built on).
namespace vk {
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D, kDelete = 0x2E;
inline constexpr std::uint16_t kF1 = 0x70;  // F1 to F12 follow in order
}  // namespace vk
namespace control {
inline constexpr std::uint32_t kRightAlt = 0x01, kLeftAlt = 0x02;
inline constexpr std::uint32_t kRightCtrl = 0x04, kLeftCtrl = 0x08;
}  // namespace control

struct ConsoleKeyEvent {
  std::uint16_t virtualKey = 0;
  std::uint32_t controlState = 0;
  char32_t ch = 0;  // the character typed, 0 for none
};

// The key of a key-down event; nullopt for an event that is no key of ours
// (Shift, Ctrl or Alt alone, an unknown key without a character).
std::optional<Key> keyForConsoleEvent(const ConsoleKeyEvent& event);

// Whether the event is the character ESC, which may begin an escape sequence
// that a console on a Unix terminal passes on as characters, or a C1 control
// (CSI, OSC ...), which begins one in its own way: the backend then reads on
// with an EscapeReader (keyForConsoleEvent gives Esc for ESC alone).
bool startsEscapeSequence(const ConsoleKeyEvent& event);

}  // namespace plovenka::term
