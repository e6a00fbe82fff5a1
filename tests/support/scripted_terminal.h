#pragma once
// A terminal that plays a script of keys and keeps what the program showed:
// the whole program runs in-process under test.
//
// Script syntax: UTF-8 characters are typed as themselves (a character that
// code page 852 lacks arrives as an unmappable key); names in angle brackets
// are special keys: <Enter> <Esc> <BS> <Tab> <Del> <Ins> <Home> <End> <Left>
// <Right> <Up> <Down> <PgUp> <PgDn> <C-End> <F1>..<F12> <Break> <lt> (a "<"),
// <Idle> (one read that does not wait and finds no key: a pause in typing),
// and <Snap>, which records the screen as it stands when the program waits
// for the next key (a read that does not wait finds no key there).

#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/terminal.h"

namespace plovenka::test {

class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(std::string_view script = {});

  // Appends more keys to the script.
  void type(std::string_view script);

  void show(const Screen& screen) override;
  std::optional<Key> readKey(KeyWait wait) override;
  // The script is typed only as it is read: nothing is ever typed ahead.
  void discardTypedAhead() override {}
  void beep() override { ++beeps_; }
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }

  // Screen dumps taken at the <Snap> marks, in order.
  const std::vector<std::string>& snapshots() const { return snapshots_; }
  // The screen as last shown.
  const Screen& shown() const { return shown_; }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  bool finished() const { return script_.empty(); }

 private:
  struct Snap {};
  struct Idle {};
  using Item = std::variant<Key, Snap, Idle>;
  std::deque<Item> script_;
  Screen shown_;
  std::vector<std::string> snapshots_;
  int beeps_ = 0, suspends_ = 0, resumes_ = 0;
};

}  // namespace plovenka::test
