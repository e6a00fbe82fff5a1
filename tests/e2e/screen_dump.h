#pragma once
// Whole screens as text: the dump of the in-process golden files (the rows'
// characters, "--", the colour runs of every row as fg/bg*count, "--", the
// cursor), read from a file or taken from the terminal emulator.

#include <optional>
#include <string>
#include <vector>

#include "e2e/pty_session.h"

namespace plovenka::e2e {

struct Picture {
  std::vector<std::vector<ShownCell>> rows;
  int cursorRow = 1;
  int cursorCol = 1;
};

// Throws std::runtime_error on a malformed dump.
Picture parseDump(const std::string& text);
std::string dump(const Picture& picture);

// How `shown` differs from `wanted`, row by row of the dump; "" when it
// does not. Only the rows and columns both have are compared (a 24-row
// terminal shows rows 1 to 24 of the 25), a blank's foreground colour is not
// looked at (nobody can see it), and a cursor in column 81 of the model
// stands in column 80.
std::string difference(const Picture& wanted, const Picture& shown);

}  // namespace plovenka::e2e
