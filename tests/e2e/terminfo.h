#pragma once
// What a kind of terminal sends for the keys and how many colours it has, by
// its terminfo entry: the bytes a real one of that kind would send.

#include <map>
#include <string>
#include <string_view>

namespace plovenka::e2e {

struct TerminalKind {
  std::string name;
  int colours = 0;
  std::map<std::string, std::string> strings;  // capability name -> value

  // The capability's value, or "" when the entry lacks it.
  std::string get(const std::string& capability) const;
};

// Throws std::runtime_error when the entry does not exist.
const TerminalKind& terminalKind(const std::string& name);

// Keys written symbolically, as the in-process tests write them: plain text
// is typed as it stands (UTF-8), <Enter>, <Esc>, <BS>, <Tab>, <lt>, <Del>,
// <Ins>, <Home>, <End>, <Left>, <Right>, <Up>, <Down>, <PgUp>, <PgDn>,
// <C-End>, <F1> .. <F12>, <C-x> for a control character, and <U+9B> for a
// character by its code point in hexadecimal (in UTF-8).
std::string keyBytes(std::string_view keys, const TerminalKind& kind);

}  // namespace plovenka::e2e
