#pragma once
// The key events of a browser (KeyboardEvent: its `key` text, its `code` and
// the state of the modifier keys) as the program's keys, the same ones the
// terminal backends give. A pure function of the event, so that the table is
// tested on every platform; the page asks it for every keydown on the console
// and leaves the browser every event it returns nullopt for.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/key.h"

namespace plovenka::term {

struct BrowserKeyEvent {
  std::string_view key;   // KeyboardEvent.key: "a", "ř", "Enter", "ArrowUp", "F5" ...
  std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit1" ... (the key's place)
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
};

// The key of a keydown event; nullopt for an event that is no key of ours:
// the modifier keys alone, dead keys and the keys of an input method, and the
// browser's own shortcuts (Ctrl with a letter but C, Ctrl+Page Up/Down,
// Alt with a cursor key, Shift+Tab, anything with the Meta key). Ctrl+C is
// the break key; Ctrl with Alt is AltGr, which types its character.
std::optional<Key> keyForBrowserEvent(const BrowserKeyEvent& event);

// The modifier keys held at an event, one bit each, as the page passes them
// with the event's texts.
inline constexpr int kModifierCtrl = 1;
inline constexpr int kModifierAlt = 2;
inline constexpr int kModifierShift = 4;
inline constexpr int kModifierMeta = 8;

// Keys packed into one number for the page (kind * kKeyCodes + code), and
// back; kNoPackedKey where there is none (no key waiting, no key of ours).
inline constexpr int kKeyCodes = 256;
inline constexpr int kNoPackedKey = -1;
constexpr int packKey(Key key) {
  return static_cast<int>(key.kind) * kKeyCodes + key.code;
}
constexpr Key unpackKey(int packed) {
  return {static_cast<Key::Kind>(packed / kKeyCodes),
          static_cast<std::uint8_t>(packed % kKeyCodes)};
}

}  // namespace plovenka::term
