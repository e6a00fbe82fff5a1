#include "input/steps.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "input/step_menu.h"

namespace plovenka {

namespace {

// A preset value of a step menu: the text shown after "n - ", the value
// stored (the single nearest to the decimal), the run-log line, and whether
// an empty row follows the item.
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

// A step that offers preset values, an own value and the end.
struct PresetStep {
  float Projekt::*field;
  std::string_view procedureLog;  // the procedure's entry line
  bool entryEveryPass;            // a wrong choice starts again with the entry line
  std::string_view startLog;      // written after the wallpaper; empty: none
  std::string_view heading;
  std::span<const Preset> presets;
  std::string_view ownPrompt;
  std::string_view ownLog;  // followed by the value typed
  std::string_view endLog;
  std::string_view wrongLog;
};

constexpr PresetStep kKrokGravitace{
    &Projekt::gravitacniZrychleni,
    "Procedura - Gravitační zrychlení"_cp,
    false,
    {},
    "2. krok: Gravitační síla - Gravitační zrychlení"_cp,
    kGravitace,
    "Zadejte vlastní hodnotu gravitačního zrychlení [m.s-2]"_cp,
    "Nastavení gravitačního zrychlení - Vlastní: "_cp,
    "Nastavení gravitačního zrychlení - Konec aplikace"_cp,
    "Nastavení gravitačního zrychlení - Špatná volba"_cp,
};

constexpr PresetStep kKrokHustoty{
    &Projekt::hustotaVody,
    "Procedura - hustotakapaliny"_cp,
    true,
    "Začátek - Nastavení hustoty kapaliny"_cp,
    "3. krok: Archimedův zákon - Hustota vody"_cp,
    kHustotyVody,
    "Zadejte vlastní hodnotu hustoty vody [kg.m-3]"_cp,
    "Nastavení hustoty vody - Vlastní: "_cp,
    "Nastavení hustoty vody - Konec aplikace"_cp,
    "Nastavení hustoty vody - Špatná volba"_cp,
};

// What an item of a preset menu does: store a preset, ask for an own value, or end.
struct StepAction {
  enum class Kind { Preset, Own, End } kind;
  float value = 0;
};

// The menu of a step: its presets, then "Vlastní..." and "Konec".
std::vector<MenuItem<StepAction>> stepMenu(const PresetStep& step) {
  std::vector<MenuItem<StepAction>> items;
  for (const Preset& preset : step.presets) {
    items.push_back({preset.menuText,
                     {},
                     preset.emptyLineAfter,
                     preset.logLine,
                     {StepAction::Kind::Preset, preset.value}});
  }
  items.push_back({texts::kVlastni, "..."_cp, true, {}, {StepAction::Kind::Own}});
  items.push_back({texts::kKonec, {}, true, step.endLog, {StepAction::Kind::End}});
  return items;
}

void presetStep(App& app, const PresetStep& step) {
  float& field = app.projekt.*step.field;
  const auto items = stepMenu(step);
  app.log.line(step.procedureLog);
  for (bool first = true;; first = false) {  // a wrong choice redraws from the wallpaper on
    if (!first && step.entryEveryPass) app.log.line(step.procedureLog);
    Tapeta(app);
    if (!step.startLog.empty()) app.log.line(step.startLog);
    stepHeading(app, step.heading);
    const auto action = chooseFrom<StepAction>(app, items, stepPrompt(step.wrongLog));
    if (!action) continue;
    switch (action->kind) {
      case StepAction::Kind::Preset:
        field = action->value;
        return;
      case StepAction::Kind::Own:
        print(app, step.ownPrompt);
        field = app.con.inputNumber({});
        app.log.line(step.ownLog, field);
        return;
      case StepAction::Kind::End:
        Konec(app);
    }
  }
}

}  // namespace

void HmotnostCloveka(App& app) {
  Projekt& p = app.projekt;
  app.log.line("Procedura - Hmotnost člověka"_cp);
  Tapeta(app);
  stepHeading(app, "1. krok: Gravitační síla - Hmotnost človeka"_cp);
  print(app, "Zadejte Vaší hmotnost [kg]"_cp);
  p.hmotnost = app.con.inputNumber({});
  app.log.line("Nastavení hmotnosti ="_cp, p.hmotnost);
}

void GravitacniZrychleni(App& app) {
  presetStep(app, kKrokGravitace);
}

void HustotaKapaliny(App& app) {
  presetStep(app, kKrokHustoty);
}

}  // namespace plovenka
