/*
 * Asks for three input values of a calculation and stores each in app.projekt, leaving a trail in
 * the run log. The mass is one plain question; gravity and water density share presetStep, which
 * takes what differs between them from a constexpr PresetStep. It turns that description into menu
 * items with stepMenu, draws the screen, and repeats until chooseFrom yields an action. A preset
 * or a typed value ends the step and returns to the caller, while the end item goes to Konec.
 */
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
  std::string_view text;
  // Kept apart from the text and not parsed from it: the water menu shows "998,2" with a comma but
  // stores 998.2f, so the text, the value and the log line have to be changed together.
  float value;
  std::string_view log;
  bool emptyLineAfter;
};

constexpr Preset kGravityPresets[] = {
    {.text = "9.806 65 [m.s-2] (přesně)"_cp,
     .value = 9.80665f,
     .log = "Nastavení gravitačního zrychlení = 9.80665"_cp,
     .emptyLineAfter = true},
    {.text = "9.81 [m.s-2] (oblast v níž se nachází Česká republika)"_cp,
     .value = 9.81f,
     .log = "Nastavení gravitačního zrychlení = 9.81"_cp,
     .emptyLineAfter = true},
    {.text = "9.78 [m.s-2] (na hladině moře v oblasti rovníku)"_cp,
     .value = 9.78f,
     .log = "Nastavení gravitačního zrychlení = 9.78"_cp,
     .emptyLineAfter = false},
    {.text = "9.83 [m.s-2] (oblast zeměpisných pólů)"_cp,
     .value = 9.83f,
     .log = "Nastavení gravitačního zrychlení = 9.83"_cp,
     .emptyLineAfter = true},
    {.text = "10 [m.s-2] (zjednodušeně)"_cp,
     .value = 10.0f,
     .log = "Nastavení gravitačního zrychlení = 10"_cp,
     .emptyLineAfter = true},
};

constexpr Preset kWaterDensityPresets[] = {
    {.text = "998,2 [kg.m-3] (dle MFchT)"_cp,
     .value = 998.2f,
     .log = "Nastavení hustoty vody - 998,2"_cp,
     .emptyLineAfter = false},
    {.text = "1000 [kg.m-3] (zjednodušeně)"_cp,
     .value = 1000.0f,
     .log = "Nastavení hustoty vody - 1000"_cp,
     .emptyLineAfter = false},
    {.text = "1025 [kg.m-3] (mořská)"_cp,
     .value = 1025.0f,
     .log = "Nastavení hustoty vody - 1025"_cp,
     .emptyLineAfter = false},
    {.text = "1105,34 [kg.m-3] (těžká)"_cp,
     .value = 1105.34f,
     .log = "Nastavení hustoty vody - 1105,34"_cp,
     .emptyLineAfter = true},
};

// A step that offers preset values, an own value and the end.
struct PresetStep {
  // A member pointer, so that one function can write either field; presetStep applies it to
  // app.projekt.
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

constexpr PresetStep kGravityStep{
    .field = &Projekt::gravitacniZrychleni,
    .procedureLog = "Procedura - Gravitační zrychlení"_cp,
    .entryEveryPass = false,
    .startLog = {},
    .heading = "2. krok: Gravitační síla - Gravitační zrychlení"_cp,
    .presets = kGravityPresets,
    .ownPrompt = "Zadejte vlastní hodnotu gravitačního zrychlení [m.s-2]"_cp,
    .ownLog = "Nastavení gravitačního zrychlení - Vlastní: "_cp,
    .endLog = "Nastavení gravitačního zrychlení - Konec aplikace"_cp,
    .wrongLog = "Nastavení gravitačního zrychlení - Špatná volba"_cp,
};

// Unlike gravity, this step logs its procedure line on each pass and has a start line: one wrong
// choice followed by a valid one leaves both of them in the log twice.
constexpr PresetStep kWaterDensityStep{
    .field = &Projekt::hustotaVody,
    .procedureLog = "Procedura - hustotakapaliny"_cp,
    .entryEveryPass = true,
    .startLog = "Začátek - Nastavení hustoty kapaliny"_cp,
    .heading = "3. krok: Archimedův zákon - Hustota vody"_cp,
    .presets = kWaterDensityPresets,
    .ownPrompt = "Zadejte vlastní hodnotu hustoty vody [kg.m-3]"_cp,
    .ownLog = "Nastavení hustoty vody - Vlastní: "_cp,
    .endLog = "Nastavení hustoty vody - Konec aplikace"_cp,
    .wrongLog = "Nastavení hustoty vody - Špatná volba"_cp,
};

// What an item of a preset menu does: store a preset, ask for an own value, or end.
struct StepAction {
  enum class Kind { Preset, Own, End } kind;
  // Read only for Preset; Own and End leave it at 0.
  float value = 0;
};

// The menu of a step: its presets, then "Vlastní..." and "Konec".
std::vector<MenuItem<StepAction>> stepMenu(const PresetStep& step) {
  std::vector<MenuItem<StepAction>> items;
  for (const Preset& preset : step.presets) {
    items.push_back({.text = preset.text,
                     .tail = {},
                     .emptyLineAfter = preset.emptyLineAfter,
                     .log = preset.log,
                     .action = {.kind = StepAction::Kind::Preset, .value = preset.value}});
  }
  // Comes after the presets, so its place depends on their number: sixth with the five for
  // gravity, fifth with the four for water. The log text is empty because the value is not known
  // yet; presetStep writes ownLog once it is typed.
  items.push_back({.text = texts::kOwnValueItem,
                   .tail = "..."_cp,
                   .emptyLineAfter = true,
                   .log = {},
                   .action = {.kind = StepAction::Kind::Own}});
  items.push_back({.text = texts::kEndItem,
                   .tail = {},
                   .emptyLineAfter = true,
                   .log = step.endLog,
                   .action = {.kind = StepAction::Kind::End}});
  return items;
}

void presetStep(App& app, const PresetStep& step) {
  float& field = app.projekt.*step.field;
  const auto items = stepMenu(step);
  app.log.line(step.procedureLog);
  for (bool first = true;; first = false) {  // a wrong choice redraws from the wallpaper on
    // The first pass has its line from above the loop. The `continue` below still runs `first =
    // false`, so this fires only on a repeated pass.
    if (!first && step.entryEveryPass) app.log.line(step.procedureLog);
    Tapeta(app);
    if (!step.startLog.empty()) app.log.line(step.startLog);
    stepHeading(app, step.heading);
    const auto action = chooseFrom<StepAction>(app, items, stepPrompt(step.wrongLog));
    // No action means that the choice picked no item; the field is still untouched.
    if (!action) continue;
    switch (action->kind) {
      case StepAction::Kind::Preset:
        field = action->value;
        return;
      case StepAction::Kind::Own:
        print(app, step.ownPrompt);
        // The prompt is already printed, so the input gets an empty one. The log line then reads
        // the field and shows the value as stored.
        field = app.con.inputNumber({});
        app.log.line(step.ownLog, field);
        return;
      case StepAction::Kind::End:
        // Stores nothing. No return follows, so control coming back from Konec would draw the menu
        // again.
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
  // Stored before it is logged, since the log line takes its number from the project.
  p.hmotnost = app.con.inputNumber({});
  app.log.line("Nastavení hmotnosti ="_cp, p.hmotnost);
}

void GravitacniZrychleni(App& app) {
  presetStep(app, kGravityStep);
}

void HustotaKapaliny(App& app) {
  presetStep(app, kWaterDensityStep);
}

}  // namespace plovenka
