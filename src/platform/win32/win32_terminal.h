#pragma once
// The terminal backend on the Win32 console API: shows the console model in a
// console screen buffer of its own (WriteConsoleOutputW, cells in the 16
// console colours) and turns the console's key events into keys. This is the
// only code that talks to the console; windows.h stays out of this header.

#include <memory>
#include <string>
#include <string_view>

#include "platform/start_error.h"
#include "platform/terminal.h"

namespace plovenka {

class Win32Terminal final : public Terminal {
 public:
  // Takes over the console of standard input and output: a screen buffer of
  // 80x25 (the window made as large where the console allows), key events
  // without line editing or echo, Ctrl+C as the break key. Only one may exist
  // at a time (StartError InUse).
  Win32Terminal();
  // Gives the console back as it was: the user's screen buffer with its
  // contents, window, cursor and colours, the input modes and code pages.
  ~Win32Terminal() override;

  Win32Terminal(const Win32Terminal&) = delete;
  Win32Terminal& operator=(const Win32Terminal&) = delete;

  // Writes the rows that changed since the last show. A window smaller than
  // 80x24 gets the notice instead; while it is up, typed keys are dropped.
  void show(const Screen& screen) override;
  // Keys as the PC would give them: cursor and editing keys by their virtual
  // key codes, characters through Unicode to CP852. Ctrl+C (as a key, or as
  // the console's control event) gives the break key; closing the console,
  // logging off and shutting down give Key::EndOfInput for good. A waiting
  // read sleeps until an input event or the control handler wakes it.
  std::optional<Key> readKey(KeyWait how) override;
  void discardTypedAhead() override;
  void beep() override;
  void suspend() override;
  void resume() override;
  bool endRequested() const override;

  // CP852 text in the console's output code page, for a line written after the
  // console is given back to output that is not the console (redirected).
  static std::string plainText(std::string_view cp852);
  // Whether standard input and standard output are both the console.
  static bool isInteractive();

 private:
  struct State;
  void takeConsole();
  void giveBack();
  void draw(const Screen& screen);
  void drawNotice();
  bool windowFits();
  std::optional<Key> keyOfEvent(const void* record);
  std::optional<Key> keyAfterEscape(char32_t start);

  std::unique_ptr<State> state_;
};

}  // namespace plovenka
