/*
 * Brings a program up through startUp alone, so that a test can call single procedures on the live
 * App, and overrides environment variables for a scope.
 */
#include "support/started_program.h"

#include <algorithm>

#include "shell/shell.h"

namespace plovenka::test {

const std::vector<std::string> kTapetaLog = {"Procedura - Tapeta", "Začátek - tapeta",
                                             "Konec - tapeta"};

StartedProgram::StartedProgram(std::string_view keys, std::string_view cfg) : run(keys, cfg) {
  startUp(run.app);
}

bool StartedProgram::call(void (*procedure)(App&)) {
  try {
    procedure(run.app);
    return true;
  } catch (const ProgramEnd&) {
    return false;
  }
}

std::vector<std::string> StartedProgram::log() const {
  auto lines = run.log();
  // Capped at the log's size, so a log shorter than the banner becomes empty instead of erasing
  // past its end.
  const std::size_t banner = std::min<std::size_t>(3, lines.size());
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(banner));
  return lines;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied before the change, since setenv may invalidate getenv's pointer; a variable that was
  // unset is removed again.
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace plovenka::test
