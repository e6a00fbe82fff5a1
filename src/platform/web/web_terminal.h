#pragma once
// The terminal backend of the browser: the page (web/page.js) shows the 80x25
// cells and the cursor, and queues the keys of the focused console, each
// event read by keyForBrowserEvent. A waiting read yields to the browser
// through Asyncify, so that the page lives while the program waits.

#include <optional>

#include "platform/terminal.h"

namespace plovenka {

class WebTerminal final : public Terminal {
 public:
  WebTerminal();
  ~WebTerminal() override;
  WebTerminal(const WebTerminal&) = delete;
  WebTerminal& operator=(const WebTerminal&) = delete;

  // Hands every cell (its character as the page shows it, its colours) and
  // the cursor to the page, which draws the rows that changed.
  void show(const Screen& screen) override;
  // The keys of the page's queue. Ctrl+C on the console is the break key;
  // Key::EndOfInput comes only once the page is closing.
  std::optional<Key> readKey(KeyWait wait) override;
  void discardTypedAhead() override;
  void dropTypedCharacters() override;
  // A short flash of the console.
  void beep() override;
  // No other program takes the console in a browser.
  void suspend() override {}
  void resume() override {}
  // A break key waiting in the queue, or the page closing.
  bool endRequested() const override;
};

}  // namespace plovenka
