#include "platform/web/browser_keys.h"

#include <array>

#include "base/cp852.h"
#include "platform/terminal_tables.h"

namespace plovenka::term {

namespace {

// The browser's names of the function, cursor and editing keys by the
// terminfo names of the same keys, plain and with Ctrl (nullptr: with Ctrl
// the key is the browser's), so that every backend takes the codes from the
// one table.
struct NamedKey {
  std::string_view name;
  const char* plain;
  const char* withCtrl;
};
constexpr std::array<NamedKey, 22> kNamedKeys{{
    {"ArrowUp", "kcuu1", "kcuu1"},   {"ArrowDown", "kcud1", "kcud1"},
    {"ArrowLeft", "kcub1", "kLFT5"}, {"ArrowRight", "kcuf1", "kRIT5"},
    {"Home", "khome", "kHOM5"},      {"End", "kend", "kEND5"},
    {"PageUp", "kpp", nullptr},      {"PageDown", "knp", nullptr},
    {"Insert", "kich1", nullptr},    {"Delete", "kdch1", nullptr},
    {"F1", "kf1", nullptr},          {"F2", "kf2", nullptr},
    {"F3", "kf3", nullptr},          {"F4", "kf4", nullptr},
    {"F5", "kf5", nullptr},          {"F6", "kf6", nullptr},
    {"F7", "kf7", nullptr},          {"F8", "kf8", nullptr},
    {"F9", "kf9", nullptr},          {"F10", "kf10", nullptr},
    {"F11", "kf11", nullptr},        {"F12", "kf12", nullptr},
}};

std::optional<Key> keyOfCap(const char* name) {
  if (name == nullptr) return std::nullopt;
  for (const auto& cap : keyCaps()) {
    if (std::string_view(cap.name) == name) return cap.key;
  }
  return std::nullopt;
}

// The one character that `text` holds; nullopt for none, or for more than one.
std::optional<char32_t> onlyCharacter(std::string_view text) {
  std::size_t pos = 0;
  const auto ch = cp852::decodeUtf8(text, pos);
  if (!ch || pos != text.size()) return std::nullopt;
  return ch;
}

// The letter or digit of a key's place ("KeyX", "Digit4"), lower case: what
// Alt with it means whatever the layout or the Option key of a Mac makes of it.
std::optional<char32_t> placeCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char32_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<char32_t>(code[5]);
  return std::nullopt;
}

}  // namespace

std::optional<Key> keyForBrowserEvent(const BrowserKeyEvent& event) {
  if (event.meta) return std::nullopt;
  // AltGr, which Czech keyboards need for some characters, comes as Ctrl and
  // Alt together on Windows: that is no Ctrl or Alt of the PC.
  const bool altGr = event.ctrl && event.alt;
  const bool ctrl = event.ctrl && !altGr;
  const bool alt = event.alt && !altGr;
  for (const auto& named : kNamedKeys) {
    if (named.name != event.key) continue;
    if (alt) return std::nullopt;  // Alt+Left is the browser's Back, Alt+Home its home page
    return keyOfCap(ctrl ? named.withCtrl : named.plain);
  }
  if (event.key == "Enter") return Key::character(ctl::kEnter);
  if (event.key == "Backspace") return Key::character(ctl::kBackspace);
  if (event.key == "Escape") return Key::character(ctl::kEscape);
  if (event.key == "Tab") {
    // Shift+Tab takes the focus out of the console; Ctrl+Tab is the next tab.
    if (event.shift || ctrl || alt) return std::nullopt;
    return Key::character(ctl::kTab);
  }
  // Ctrl+Pause, which is Ctrl+Break: the break key, as on a PC. With Ctrl the
  // browsers name it "Cancel" (as Windows does) or "Pause", at Pause's place.
  if (event.code == "Pause" && (event.key == "Cancel" || event.key == "Pause"))
    return ctrl ? std::optional<Key>{Key::breakKey()} : std::nullopt;
  const auto ch = onlyCharacter(event.key);
  if (!ch) return std::nullopt;  // Shift, Dead, Unidentified, Process and the like
  if (ctrl) {
    // Ctrl+C by its letter or by its place, whatever the layout; every other
    // Ctrl shortcut is the browser's (new tab, reload, zoom ...).
    const bool c = *ch == 'c' || *ch == 'C' || event.code == "KeyC";
    if (c && !event.shift) return Key::breakKey();
    return std::nullopt;
  }
  if (alt) return altKey(placeCharacter(event.code).value_or(*ch));
  return keyForChar(*ch);
}

}  // namespace plovenka::term
