#pragma once
// A program started up to its open run log, for calling one procedure of the
// files subsystem directly with the record filled by the test.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "support/program_run.h"

namespace plovenka::test {

struct StartedProgram {
  explicit StartedProgram(std::string_view keys, std::string_view cfg = kDefaultCfg);

  // Runs the procedure; false when the program ended inside it.
  bool call(void (*procedure)(App&));
  // The run log after the start banner.
  std::vector<std::string> log() const;
  // The console as it stands now, in the dump form of the golden files.
  std::string screen() const { return run.console.screen().dump(); }
  // The console text as UTF-8, for checking a message somewhere on it.
  std::string text() const { return run.screenText(); }

  ProgramRun run;
  Projekt& p = run.projekt;
  App& app = run.app;
};

// The three lines the wallpaper writes to the run log.
extern const std::vector<std::string> kTapetaLog;

// Sets or removes an environment variable for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace plovenka::test
