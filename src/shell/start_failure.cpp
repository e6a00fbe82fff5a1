#include "shell/start_failure.h"

namespace plovenka {

std::string startFailureMessage(StartFailure why, std::string_view term) {
  const std::string name = "\"" + std::string(term) + "\"";
  std::string text;
  switch (why) {
    case StartFailure::NotInteractive:
      text = "standard input and output must be a terminal";
      break;
    case StartFailure::NoTerm:
      text = "TERM is not set";
      break;
    case StartFailure::UnknownTerminal:
      text = "cannot use the terminal " + name;
      break;
    case StartFailure::CannotMoveCursor:
      text = "cannot use the terminal " + name + ": it cannot move the cursor";
      break;
    case StartFailure::OutOfMemory:
      text = "not enough memory";
      break;
    case StartFailure::InUse:
      text = "the terminal is already in use";
      break;
  }
  return "plovenka: " + text + "\n";
}

}  // namespace plovenka
