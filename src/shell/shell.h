#pragma once
// The program's entry point and outermost loop: start-up, the configuration
// file plovenka.cfg, the run log's start banner, the main menu.

#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "base/cp852.h"

namespace plovenka {

// The configuration file in the working directory.
inline constexpr std::string_view kConfigurationFile = "plovenka.cfg"_cp;

// Runs the program until it ends; it ends only by throwing ProgramEnd.
[[noreturn]] void runPlovenka(App& app);

// The three fields read from plovenka.cfg and what start-up makes of them.
struct Configuration {
  std::array<std::string, 3> radkyCfg;
  bool damaged() const;
  bool standardPath() const { return radkyCfg[0] == "pathtmp=standard"; }
  std::string cestaTmp() const;  // empty for "pathtmp=standard"
  float zaloha() const { return radkyCfg[1] == "backup=0" ? 0.0f : 1.0f; }
  float mazatLog() const { return radkyCfg[2] == "deltmp=1" ? 1.0f : 0.0f; }
};

// Start-up up to the open run log and its start banner (may end the program).
void startUp(App& app);

// The main menu loop; never returns.
[[noreturn]] void MenuNovyProjekt(App& app);

}  // namespace plovenka
