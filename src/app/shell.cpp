/*
 * Starts the program and runs its main menu. startUp reads the configuration into the shared
 * record and opens the run log, after which the header and splash screen are shown and the menu
 * loop takes over. A choice either gathers a project from the keyboard or loads one from a file,
 * and both ways lead into the same calculation and results. The loop has no exit of its own; the
 * program ends through Konec.
 */
#include "app/shell.h"

#include "app/error_handler.h"
#include "app/screens.h"
#include "app/texts.h"
#include "calc/results.h"
#include "calc/vypocet.h"
#include "files/project_file.h"
#include "input/nulovani.h"
#include "input/steps.h"
#include "input/volume.h"

namespace plovenka {

namespace {

// Must differ from the run log's channel, 100.
constexpr int kCfgChannel = 101;

void line(App& app, std::string_view text) {
  app.con.printText(kConsole, text);
  app.con.endLine(kConsole);
}

}  // namespace

// Checks the start of the three lines, in this order and with exact case; the values after "=" are
// not examined. A line that is too short or empty counts as damaged.
bool Configuration::damaged() const {
  return radkyCfg[0].compare(0, 8, "pathtmp=") != 0 || radkyCfg[1].compare(0, 7, "backup=") != 0 ||
         radkyCfg[2].compare(0, 7, "deltmp=") != 0;
}

std::string Configuration::cestaTmp() const {
  if (standardPath()) return {};
  // Needs a line that passed damaged(), since substr throws when fewer than 8 characters are
  // there. "pathtmp=C:\TMP" gives "C:\TMP\"; a backslash already at the end is not doubled.
  std::string path = radkyCfg[0].substr(8);
  if (radkyCfg[0].back() != '\\') path += '\\';
  return path;
}

void startUp(App& app) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  // Installed before the first file is opened, so a failure there already finds the handler. It
  // holds a reference to `app`, which must outlive it.
  con.failures().install([&app](int code) { return ChybovaObsluha(app, code); });
  p.barvaTextu = 7;

  Configuration cfg;
  p.nazevSouboru = std::string("plovenka.cfg"_cp);
  con.openFile(p.nazevSouboru, kCfgChannel, FileMode::Input);
  for (std::string& field : cfg.radkyCfg) con.readTextField(kCfgChannel, field);
  if (cfg.damaged()) {
    line(app, texts::kCfgPoskozen);
    con.printText(kConsole, texts::kReinstalace);
    line(app, "!"_cp);
    con.endProgram(con.screenText());
  }
  con.closeFile(kCfgChannel);

  // The log's directory comes from the configuration, so the log cannot be opened earlier; log
  // lines before that point are dropped.
  p.cestaTmp = cfg.cestaTmp();
  p.nazevSouboru = p.cestaTmp + std::string("plovenka.log"_cp);
  app.log.open(p.nazevSouboru);
  p.zaloha = cfg.zaloha();
  p.mazatLog = cfg.mazatLog();

  app.log.line("* * * Start aplikace * * * "_cp);
  app.log.line("Aplikace "_cp, texts::kProdukt, " verze "_cp, texts::kVerze);
  app.log.line("Datum spuštění: "_cp, con.dateText(), " / Čas spuštění: "_cp, con.timeText());
}

void MenuNovyProjekt(App& app) {
  for (;;) {
    // Runs on every pass, so also after About and after a wrong choice.
    Nulovani(app);
    app.log.line(texts::kNovyProjekt);
    Tapeta(app);
    app.log.line("Začátek - Menu nový projekt"_cp);
    line(app, texts::kNovyProjekt);
    app.con.endLine(kConsole);
    app.con.printText(kConsole, "1 - "_cp);
    app.con.printText(kConsole, texts::kNovyProjekt);
    line(app, "..."_cp);
    app.con.printText(kConsole, "2 - "_cp);
    app.con.printText(kConsole, texts::kOtevritProjekt);
    line(app, "..."_cp);
    app.con.endLine(kConsole);
    app.con.printText(kConsole, "3 - "_cp);
    line(app, texts::kOAplikaci);
    app.con.endLine(kConsole);
    app.con.printText(kConsole, "4 - "_cp);
    line(app, texts::kKonec);
    app.con.endLine(kConsole);
    app.con.printText(kConsole, texts::kVolba);
    const std::string choice = app.con.inputText({});
    if (choice == "1") {
      app.log.line("Menu nový projekt - Nové zadání"_cp);
      HmotnostCloveka(app);
      GravitacniZrychleni(app);
      HustotaKapaliny(app);
      MenuObjem(app);
      UlozitDoSouboru(app);
      Vypocet(app);
      ZobrazitHodnoty(app);
    } else if (choice == "2") {
      NacistZeSouboru(app);
      Vypocet(app);
      ZobrazitHodnoty(app);
    } else if (choice == "3") {
      About(app);
    } else if (choice == "4") {
      app.log.line("Menu nový projekt - Konec aplikace"_cp);
      Konec(app);
    } else {
      app.log.line("Menu nový projekt - Špatná volba"_cp);
    }
  }
}

void runPlovenka(App& app) {
  // Has to come first: it sets the text colour that Tapeta reads and opens the log that Tapeta
  // writes to.
  startUp(app);
  Tapeta(app);
  SplashScreen(app);
  MenuNovyProjekt(app);
}

}  // namespace plovenka
