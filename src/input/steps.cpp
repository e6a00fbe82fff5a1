#include "input/steps.h"

#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/screens.h"
#include "app/texts.h"
#include "input/step_menu.h"

namespace plovenka {

namespace {

// A preset value of a step menu: the text shown after "n - ", the value
// stored (the single nearest to the decimal) and the run-log line.
struct Preset {
  std::string_view menuText;
  float value;
  std::string_view logLine;
  bool emptyLineAfter;
};

constexpr Preset kGravitace[] = {
    {"9.806 65 [m.s-2] (přesně)"_cp, 9.80665f, "Nastavení gravitačního zrychlení = 9.80665"_cp,
     true},
    {"9.81 [m.s-2] (oblast v níž se nachází Česká republika)"_cp, 9.81f,
     "Nastavení gravitačního zrychlení = 9.81"_cp, true},
    {"9.78 [m.s-2] (na hladině moře v oblasti rovníku)"_cp, 9.78f,
     "Nastavení gravitačního zrychlení = 9.78"_cp, false},
    {"9.83 [m.s-2] (oblast zeměpisných pólů)"_cp, 9.83f,
     "Nastavení gravitačního zrychlení = 9.83"_cp, true},
    {"10 [m.s-2] (zjednodušeně)"_cp, 10.0f, "Nastavení gravitačního zrychlení = 10"_cp, true},
};

constexpr Preset kHustotyVody[] = {
    {"998,2 [kg.m-3] (dle MFchT)"_cp, 998.2f, "Nastavení hustoty vody - 998,2"_cp, false},
    {"1000 [kg.m-3] (zjednodušeně)"_cp, 1000.0f, "Nastavení hustoty vody - 1000"_cp, false},
    {"1025 [kg.m-3] (mořská)"_cp, 1025.0f, "Nastavení hustoty vody - 1025"_cp, false},
    {"1105,34 [kg.m-3] (těžká)"_cp, 1105.34f, "Nastavení hustoty vody - 1105,34"_cp, true},
};

// Draws a preset menu below the heading: the presets, then "Vlastní..." and
// "Konec" numbered after them; returns the choice.
std::string presetMenu(App& app, std::string_view heading, std::span<const Preset> presets) {
  stepHeading(app, heading);
  int number = 0;
  for (const Preset& preset : presets) {
    menuItem(app, ++number, preset.menuText);
    if (preset.emptyLineAfter) emptyLine(app);
  }
  menuItem(app, ++number, texts::kVlastni, "..."_cp);
  emptyLine(app);
  menuItem(app, ++number, texts::kKonec);
  emptyLine(app);
  return readChoice(app);
}

// The preset that `choice` picks, or null.
const Preset* chosenPreset(const std::string& choice, std::span<const Preset> presets) {
  for (std::size_t i = 0; i < presets.size(); ++i) {
    if (choice == choiceText(static_cast<int>(i) + 1)) return &presets[i];
  }
  return nullptr;
}

std::string ownChoice(std::span<const Preset> presets) {
  return choiceText(static_cast<int>(presets.size()) + 1);
}

std::string endChoice(std::span<const Preset> presets) {
  return choiceText(static_cast<int>(presets.size()) + 2);
}

}  // namespace

void HmotnostCloveka(App& app) {
  Projekt& p = app.projekt;
  app.log.line("Procedura - Hmotnost člověka"_cp);
  Tapeta(app);
  stepHeading(app, "1. krok: Gravitační síla - Hmotnost človeka"_cp);
  app.con.printText(kConsole, "Zadejte Vaší hmotnost [kg]"_cp);
  p.hmotnost = app.con.inputNumber({});
  app.log.line("Nastavení hmotnosti ="_cp, p.hmotnost);
}

void GravitacniZrychleni(App& app) {
  Projekt& p = app.projekt;
  app.log.line("Procedura - Gravitační zrychlení"_cp);
  for (;;) {  // a wrong choice redraws from the wallpaper on
    Tapeta(app);
    const std::string choice =
        presetMenu(app, "2. krok: Gravitační síla - Gravitační zrychlení"_cp, kGravitace);
    if (const Preset* preset = chosenPreset(choice, kGravitace)) {
      app.log.line(preset->logLine);
      p.gravitacniZrychleni = preset->value;
      return;
    }
    if (choice == ownChoice(kGravitace)) {
      app.con.printText(kConsole, "Zadejte vlastní hodnotu gravitačního zrychlení [m.s-2]"_cp);
      p.gravitacniZrychleni = app.con.inputNumber({});
      app.log.line("Nastavení gravitačního zrychlení - Vlastní: "_cp, p.gravitacniZrychleni);
      return;
    }
    if (choice == endChoice(kGravitace)) {
      app.log.line("Nastavení gravitačního zrychlení - Konec aplikace"_cp);
      Konec(app);
    }
    app.log.line("Nastavení gravitačního zrychlení - Špatná volba"_cp);
  }
}

void HustotaKapaliny(App& app) {
  Projekt& p = app.projekt;
  for (;;) {  // a wrong choice starts again with the procedure's own lines
    app.log.line("Procedura - hustotakapaliny"_cp);
    Tapeta(app);
    app.log.line("Začátek - Nastavení hustoty kapaliny"_cp);
    const std::string choice =
        presetMenu(app, "3. krok: Archimedův zákon - Hustota vody"_cp, kHustotyVody);
    if (const Preset* preset = chosenPreset(choice, kHustotyVody)) {
      p.hustotaVody = preset->value;
      app.log.line(preset->logLine);
      return;
    }
    if (choice == ownChoice(kHustotyVody)) {
      app.con.printText(kConsole, "Zadejte vlastní hodnotu hustoty vody [kg.m-3]"_cp);
      p.hustotaVody = app.con.inputNumber({});
      app.log.line("Nastavení hustoty vody - Vlastní: "_cp, p.hustotaVody);
      return;
    }
    if (choice == endChoice(kHustotyVody)) {
      app.log.line("Nastavení hustoty vody - Konec aplikace"_cp);
      Konec(app);
    }
    app.log.line("Nastavení hustoty vody - Špatná volba"_cp);
  }
}

}  // namespace plovenka
