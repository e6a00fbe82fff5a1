/*
 * Turns a key script into a queue of items and plays it back to the program one read at a time.
 * The constructor and type() parse text onto the end of the queue, and readKey() takes items from
 * its front. show() keeps just the latest screen, which readKey() dumps when a waiting read meets
 * a snapshot mark, so a dump holds what was shown last before that read.
 */
#include "support/scripted_terminal.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "base/cp852.h"

namespace plovenka::test {

namespace {

struct Named {
  std::string_view name;
  Key key;
};

// The array size has to follow the number of entries. F12 has no entry here, as type() handles it
// by itself.
constexpr std::array<Named, 28> kNamedKeys{{
    {"Enter", Key::character(ctl::kEnter)},
    {"Esc", Key::character(ctl::kEscape)},
    {"BS", Key::character(ctl::kBackspace)},
    {"Tab", Key::character(ctl::kTab)},
    {"lt", Key::character('<')},
    {"Del", Key::extended(scan::kDelete)},
    {"Ins", Key::extended(scan::kInsert)},
    {"Home", Key::extended(scan::kHome)},
    {"End", Key::extended(scan::kEnd)},
    {"Left", Key::extended(scan::kLeft)},
    {"Right", Key::extended(scan::kRight)},
    {"Up", Key::extended(scan::kUp)},
    {"Down", Key::extended(scan::kDown)},
    {"PgUp", Key::extended(scan::kPageUp)},
    {"PgDn", Key::extended(scan::kPageDown)},
    {"C-End", Key::extended(scan::kCtrlEnd)},
    {"Break", Key::breakKey()},
    {"F1", Key::extended(59)},
    {"F2", Key::extended(60)},
    {"F3", Key::extended(61)},
    {"F4", Key::extended(62)},
    {"F5", Key::extended(63)},
    {"F6", Key::extended(64)},
    {"F7", Key::extended(65)},
    {"F8", Key::extended(66)},
    {"F9", Key::extended(67)},
    {"F10", Key::extended(68)},
    {"F11", Key::extended(scan::kF11)},
}};

}  // namespace

ScriptedTerminal::ScriptedTerminal(std::string_view script) {
  type(script);
}

// Items are queued as they are parsed, so when a bad script throws, those before the error stay
// queued.
void ScriptedTerminal::type(std::string_view script) {
  for (std::size_t pos = 0; pos < script.size();) {
    if (script[pos] == '<') {
      const auto close = script.find('>', pos);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      if (name == "Snap") {
        script_.emplace_back(Snap{});
      } else if (name == "Idle") {
        script_.emplace_back(Idle{});
      } else if (name == "F12") {
        script_.emplace_back(Key::extended(scan::kF12));
      } else {
        bool found = false;
        for (const auto& named : kNamedKeys) {
          if (named.name == name) {
            script_.emplace_back(named.key);
            found = true;
            break;
          }
        }
        if (!found) throw std::invalid_argument("unknown key <" + std::string(name) + ">");
      }
      continue;
    }
    // The loop has no increment, so it relies on decodeUtf8 to move pos past the character.
    const auto cp = cp852::decodeUtf8(script, pos);
    if (!cp) throw std::invalid_argument("malformed UTF-8 in key script");
    const auto byte = cp852::fromUnicode(*cp);
    script_.emplace_back(byte ? Key::character(*byte) : Key::unmappable());
  }
}

void ScriptedTerminal::show(const Screen& screen) {
  shown_ = screen;
}

// With "a<Snap>b", the first read gives a; a waiting second read stores the dump, loops and gives
// b.
std::optional<Key> ScriptedTerminal::readKey(KeyWait wait) {
  for (;;) {
    // An exhausted script answers every kind of read with end of input, not with "no key".
    if (script_.empty()) return Key::endOfInput();
    // A read that does not wait finds no key at a <Snap>: the program then
    // shows its screen and waits, and the waiting read takes the shot.
    if (wait == KeyWait::None && std::holds_alternative<Snap>(script_.front())) return std::nullopt;
    // Copied before pop_front(), which destroys the element.
    Item item = script_.front();
    script_.pop_front();
    if (std::holds_alternative<Snap>(item)) {
      snapshots_.push_back(shown_.dump());
      continue;
    }
    if (std::holds_alternative<Idle>(item)) {
      // A read that waits for a key can't report a pause, so it drops the mark and goes on to the
      // next item.
      if (wait == KeyWait::Key) continue;
      return std::nullopt;
    }
    return std::get<Key>(item);
  }
}

}  // namespace plovenka::test
