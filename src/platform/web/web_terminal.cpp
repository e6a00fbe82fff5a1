#include "platform/web/web_terminal.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/cp852.h"
#include "platform/system_terminal.h"
#include "platform/terminal_tables.h"
#include "platform/web/browser_keys.h"
#include "platform/web/file_store.h"

namespace plovenka {

namespace {

// What the page is given: per cell the character's UTF-16 unit (every glyph
// of code page 852 is in the BMP) and its colours (foreground, background
// times 16), row by row.
std::array<std::uint16_t, Screen::kRows * Screen::kCols * 2> gCells{};

// clang-format off
EM_JS(void, web_show, (const std::uint16_t* cells, int count, int row, int col, int visible), {
  Module['page']['show'](HEAPU16.subarray(cells >> 1, (cells >> 1) + count), row, col, visible);
});
EM_ASYNC_JS(int, web_wait_key, (int timeoutMs), {
  return await Module['page']['waitKey'](timeoutMs);
});
EM_JS(int, web_poll_key, (), { return Module['page']['pollKey'](); });
EM_JS(void, web_discard_keys, (int onlyCharacters), { Module['page']['discardKeys'](!!onlyCharacters); });
EM_JS(int, web_end_requested, (), { return Module['page']['endRequested']() ? 1 : 0; });
EM_JS(void, web_beep, (), { Module['page']['beep'](); });
EM_JS(void, web_farewell, (const char* text, int failure), {
  Module['page']['farewell'](UTF8ToString(text), !!failure);
});
// clang-format on

// CP852 text as the page shows it: control bytes kept, the rest their glyphs.
std::string pageText(std::string_view cp852) {
  std::string out;
  for (const char c : cp852) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 32 || byte == 127) {
      out += c;
    } else {
      cp852::appendUtf8(out, term::glyph(byte));
    }
  }
  return out;
}

}  // namespace

WebTerminal::WebTerminal() = default;
WebTerminal::~WebTerminal() = default;

void WebTerminal::show(const Screen& screen) {
  std::size_t i = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      gCells[i++] = static_cast<std::uint16_t>(term::glyph(cell.ch));
      gCells[i++] = static_cast<std::uint16_t>(cell.fg + cell.bg * 16);
    }
  }
  // Column 81 (past the end of the row) shows at column 80.
  web_show(gCells.data(), static_cast<int>(gCells.size()), screen.row() - 1,
           std::min(screen.col(), Screen::kCols) - 1, screen.cursorVisible() ? 1 : 0);
}

std::optional<Key> WebTerminal::readKey(KeyWait wait) {
  int packed = web_poll_key();
  if (packed == term::kNoPackedKey && wait != KeyWait::None) {
    // What the program has written is kept before it waits for the user.
    if (wait == KeyWait::Key) file_store::persistAppended();
    packed = web_wait_key(wait == KeyWait::Key ? -1 : kKeyBurstGapMs);
  }
  if (packed == term::kNoPackedKey) return std::nullopt;
  return term::unpackKey(packed);
}

void WebTerminal::discardTypedAhead() {
  web_discard_keys(0);
}

void WebTerminal::dropTypedCharacters() {
  web_discard_keys(1);
}

void WebTerminal::beep() {
  web_beep();
}

bool WebTerminal::endRequested() const {
  return web_end_requested() != 0;
}

}  // namespace plovenka

// The page asks for every key event on the console: it writes the event's
// `key` and `code` into the buffer (UTF-8, each ended by a NUL byte) and gets
// the packed key, or kNoPackedKey for an event that is the browser's. (The
// program may be asleep in a wait meanwhile; this call does not wait.)
namespace {
std::array<char, 256> gEventText{};
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* plovenka_key_buffer() {
  return gEventText.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE int plovenka_key_of_event(int modifiers) {
  using namespace plovenka::term;
  gEventText.back() = '\0';
  const std::string_view key(gEventText.data());
  const std::string_view code(gEventText.data() + key.size() + 1);
  const BrowserKeyEvent event{key,
                              code,
                              (modifiers & kModifierCtrl) != 0,
                              (modifiers & kModifierAlt) != 0,
                              (modifiers & kModifierShift) != 0,
                              (modifiers & kModifierMeta) != 0};
  const auto got = keyForBrowserEvent(event);
  return got ? packKey(*got) : kNoPackedKey;
}

namespace plovenka::system_terminal {

bool isInteractive() {
  return true;
}

std::unique_ptr<Terminal> open() {
  return std::make_unique<WebTerminal>();
}

std::string plainText(std::string_view cp852) {
  return pageText(cp852);
}

void writeFarewell(std::string_view cp852, EndReason reason) {
  web_farewell(pageText(cp852).c_str(), reason == EndReason::Failure ? 1 : 0);
}

}  // namespace plovenka::system_terminal
