/*
 * Carries a run from reading the settings to the endless main menu. startUp fills the settings of
 * the shared Projekt from the configuration fields and opens the run log, which the menu loop then
 * writes to, so it has to run first. Each menu item holds a procedure that works on the same App;
 * when one returns, the loop clears the calculation data and draws the menu again.
 */
#include "shell/shell.h"

#include "app/error_handler.h"
#include "app/menu.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "calc/vypocet.h"
#include "files/project_file.h"
#include "input/nulovani.h"
#include "input/steps.h"
#include "input/volume.h"
#include "shell/results_screen.h"

namespace plovenka {

namespace {

constexpr int kCfgChannel = 101;

using Procedure = void (*)(App&);

// The project is saved before Vypocet runs, so saving can't rely on this pass's results.
void newInput(App& app) {
  HmotnostCloveka(app);
  GravitacniZrychleni(app);
  HustotaKapaliny(app);
  MenuObjem(app);
  UlozitDoSouboru(app);
  Vypocet(app);
  ZobrazitHodnoty(app);
}

void openProject(App& app) {
  NacistZeSouboru(app);
  Vypocet(app);
  ZobrazitHodnoty(app);
}

constexpr MenuItem<Procedure> kMainMenu[] = {
    {.text = texts::kNewProject,
     .tail = "..."_cp,
     .emptyLineAfter = false,
     .log = "Menu nový projekt - Nové zadání"_cp,
     .action = newInput},
    {.text = texts::kOpenProject,
     .tail = "..."_cp,
     .emptyLineAfter = true,
     .log = {},
     .action = openProject},
    {.text = texts::kAboutTitle, .tail = {}, .emptyLineAfter = true, .log = {}, .action = About},
    {.text = texts::kEndItem,
     .tail = {},
     .emptyLineAfter = true,
     .log = "Menu nový projekt - Konec aplikace"_cp,
     .action = Konec},
};

constexpr MenuPrompt kMainPrompt{
    .colon = false, .emptyLineAfter = false, .wrongLog = "Menu nový projekt - Špatná volba"_cp};

}  // namespace

bool Configuration::damaged() const {
  return radkyCfg[0].compare(0, 8, "pathtmp=") != 0 || radkyCfg[1].compare(0, 7, "backup=") != 0 ||
         radkyCfg[2].compare(0, 7, "deltmp=") != 0;
}

// Needs fields that passed damaged(), since substr(8) throws on a shorter one. "pathtmp=C:\TMP"
// gives "C:\TMP\"; a backslash already at the end is not doubled.
std::string Configuration::cestaTmp() const {
  if (standardPath()) return {};
  std::string path = radkyCfg[0].substr(8);
  if (radkyCfg[0].back() != '\\') path += '\\';
  return path;
}

void startUp(App& app) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  // Installed before the first file operation, so that failures while reading the configuration
  // already reach ChybovaObsluha.
  con.failures().install([&app](Failure& failure) { return ChybovaObsluha(app, failure); });
  p.barvaTextu = 7;

  Configuration cfg;
  p.nazevSouboru = std::string(kConfigurationFile);
  // A skipped open or read leaves the fields empty, and so the file damaged.
  static_cast<void>(
      con.openFile(p.nazevSouboru, kCfgChannel, FileMode::Input, FileKind::Configuration));
  for (std::string& field : cfg.radkyCfg) static_cast<void>(con.readTextField(kCfgChannel, field));
  if (cfg.damaged()) {
    line(app, texts::kCfgDamaged);
    con.printText(kConsole, texts::kReinstall);
    line(app, "!"_cp);
    // The steps below count on this call not returning, as they take the field prefixes for
    // granted.
    con.endProgram(con.screenText(), EndReason::Failure);
  }
  static_cast<void>(con.closeFile(kCfgChannel));

  p.cestaTmp = cfg.cestaTmp();
  p.nazevSouboru = runLogPath(p.cestaTmp);
  app.log.open(p.nazevSouboru);
  // The defaults differ: any value but exactly "backup=0" turns backups on, while only exactly
  // "deltmp=1" turns log deletion on.
  p.zaloha = cfg.zaloha();
  p.mazatLog = cfg.mazatLog();

  app.log.line("* * * Start aplikace * * * "_cp);
  app.log.line("Aplikace "_cp, texts::kProductName, " verze "_cp, texts::kVersion);
  app.log.line("Datum spuštění: "_cp, con.dateText(), " / Čas spuštění: "_cp, con.timeText());
}

void MenuNovyProjekt(App& app) {
  for (;;) {
    Nulovani(app);
    app.log.line(texts::kNewProject);
    Tapeta(app);
    app.log.line("Začátek - Menu nový projekt"_cp);
    line(app, texts::kNewProject);
    line(app);
    // Without a chosen procedure the pass simply starts over.
    if (const auto procedure = chooseFrom<Procedure>(app, kMainMenu, kMainPrompt)) {
      (*procedure)(app);
    }
  }
}

void runPlovenka(App& app) {
  startUp(app);
  Tapeta(app);
  SplashScreen(app);
  MenuNovyProjekt(app);
}

}  // namespace plovenka
