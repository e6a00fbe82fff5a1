#pragma once
// Why the program cannot start on this terminal (what the user reads is in
// startFailureMessage).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace plovenka {

enum class StartFailure : std::uint8_t {
  NotInteractive,    // standard input or output is no terminal
  NoTerm,            // TERM is not set
  UnknownTerminal,   // no description of TERM
  CannotMoveCursor,  // TERM=dumb and the like
  OutOfMemory,
  InUse,  // a second terminal backend
};
struct StartError : std::runtime_error {
  explicit StartError(StartFailure reason, std::string termName = {})
      : std::runtime_error("the terminal cannot be used"), why(reason), term(std::move(termName)) {}
  StartFailure why;
  std::string term;  // the value of TERM
};

}  // namespace plovenka
