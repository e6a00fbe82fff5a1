#pragma once
// The terminal backend on ncursesw: shows the console model on the controlling
// terminal and turns what the terminal sends into keys. This is the only code
// that talks to curses; curses itself stays out of this header.

#include <memory>
#include <string>
#include <string_view>

#include "platform/start_error.h"
#include "platform/terminal.h"

namespace plovenka {

class CursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard input and output. First it settles the
  // locale: the user's, switched to a UTF-8 character set when the user's
  // locale is the plain C one or does not exist; characters that the resulting
  // character set lacks show as ASCII lookalikes. Numbers keep the "C" form
  // (LC_NUMERIC is "C"), so the rest of the program need not care about any of
  // this. Only one may exist at a time. Throws StartError when the terminal
  // cannot be set up (an unknown TERM, for instance).
  CursesTerminal();
  // Gives the terminal back as it was: normal mode, colours reset, the cursor
  // shown, the user's own screen restored.
  ~CursesTerminal() override;

  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Draws the model at the top-left corner, writing only what changed since the
  // last call. A terminal smaller than 80x24 gets a notice instead; while it is
  // up, ordinary keys are dropped (the break key and the end of input are not).
  void show(const Screen& screen) override;
  // Keys as the PC would give them. Ctrl+C and SIGINT give the break key;
  // the end of standard input, SIGTERM and SIGHUP give Key::EndOfInput for good.
  // A waiting read sleeps in pselect until standard input is readable or one
  // of the signals it reacts to (SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGCONT ...)
  // arrives.
  // Ctrl+Z and SIGTSTP stop the program for the shell's job control, with the
  // terminal given back as at the end; once continued (after any stop) it
  // draws the screen whole again and goes on with the same read.
  std::optional<Key> readKey(KeyWait how) override;
  void discardTypedAhead() override;
  // Drops the plain characters that wait on standard input, up to the first
  // byte of another kind, which is read as usual. Only when curses holds
  // nothing read ahead. From then on the program reads its input itself, in
  // pieces of 4 KiB, past curses, until nothing more waits: a long paste
  // costs a read per piece instead of a read and a poll per byte.
  void dropTypedCharacters() override;
  void beep() override;
  // While the terminal is handed over, Ctrl+Z stops the program together with
  // the program that has the terminal; resume takes it back.
  void suspend() override;
  void resume() override;
  bool endRequested() const override;

  // CP852 text in the terminal's character set (control bytes unchanged), for
  // plain output outside the console, such as a line written after the
  // terminal is given back. Uses the locale that the constructor settled.
  static std::string plainText(std::string_view cp852);
  // Whether standard input and standard output are both terminals.
  static bool isInteractive();

 private:
  struct State;
  void draw(const Screen& screen);
  void drawNotice();
  void redrawAfterResize();
  std::optional<Key> keyAfterEscape(char32_t start, std::string_view taken = {});
  std::optional<Key> aheadKeyAfterEscape(char32_t start);
  void stopForShell();
  void takeBack();

  std::unique_ptr<State> state_;
};

}  // namespace plovenka
