#include "platform/win32/console_keys.h"

#include <array>
#include <string_view>

#include "platform/terminal_tables.h"

namespace plovenka::term {

namespace {

// Virtual keys by the terminfo names of the same keys, plain and with Ctrl,
// so that both backends take the key codes from the one table.
struct VirtualKey {
  std::uint16_t vk;
  const char* plain;
  const char* withCtrl;
};
constexpr std::array<VirtualKey, 22> kVirtualKeys{{
    {vk::kUp, "kcuu1", nullptr},     {vk::kDown, "kcud1", nullptr},
    {vk::kLeft, "kcub1", "kLFT5"},   {vk::kRight, "kcuf1", "kRIT5"},
    {vk::kHome, "khome", "kHOM5"},   {vk::kEnd, "kend", "kEND5"},
    {vk::kPrior, "kpp", "kPRV5"},    {vk::kNext, "knp", "kNXT5"},
    {vk::kInsert, "kich1", nullptr}, {vk::kDelete, "kdch1", nullptr},
    {vk::kF1, "kf1", nullptr},       {vk::kF1 + 1, "kf2", nullptr},
    {vk::kF1 + 2, "kf3", nullptr},   {vk::kF1 + 3, "kf4", nullptr},
    {vk::kF1 + 4, "kf5", nullptr},   {vk::kF1 + 5, "kf6", nullptr},
    {vk::kF1 + 6, "kf7", nullptr},   {vk::kF1 + 7, "kf8", nullptr},
    {vk::kF1 + 8, "kf9", nullptr},   {vk::kF1 + 9, "kf10", nullptr},
    {vk::kF1 + 10, "kf11", nullptr}, {vk::kF1 + 11, "kf12", nullptr},
}};

std::optional<Key> keyOfCap(const char* name) {
  if (name == nullptr) return std::nullopt;
  for (const auto& cap : keyCaps()) {
    if (std::string_view(cap.name) == name) return cap.key;
  }
  return std::nullopt;
}

std::optional<Key> keyOfVirtual(std::uint16_t virtualKey, bool ctrl) {
  for (const auto& entry : kVirtualKeys) {
    if (entry.vk != virtualKey) continue;
    if (ctrl) {
      if (auto key = keyOfCap(entry.withCtrl)) return key;
    }
    return keyOfCap(entry.plain);
  }
  return std::nullopt;
}

}  // namespace

bool startsEscapeSequence(const ConsoleKeyEvent& event) {
  return startsEscape(event.ch) && !keyOfVirtual(event.virtualKey, false);
}

std::optional<Key> keyForConsoleEvent(const ConsoleKeyEvent& event) {
  const bool ctrl = (event.controlState & (control::kLeftCtrl | control::kRightCtrl)) != 0;
  // AltGr, which Czech keyboards need for some characters, comes as
  // Ctrl+Right Alt: that is no Alt of the PC.
  const bool alt = (event.controlState & (control::kLeftAlt | control::kRightAlt)) != 0 && !ctrl;
  if (auto special = keyOfVirtual(event.virtualKey, ctrl)) return special;
  // Wine's console gives a lone Esc without its character.
  if (event.virtualKey == vk::kEscape && event.ch == 0) return Key::character(ctl::kEscape);
  if (event.ch == 0) return std::nullopt;  // Shift, Ctrl, Alt and the like on their own
  if (event.ch == ctl::kEscape) return Key::character(ctl::kEscape);
  if (alt) return altKey(event.ch);
  return keyForChar(event.ch);
}

}  // namespace plovenka::term
