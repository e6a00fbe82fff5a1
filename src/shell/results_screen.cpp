#include "shell/results_screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/menu.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "calc/zaokrouhleni.h"
#include "files/report.h"

namespace plovenka {

namespace {

struct Verdict {
  std::string_view text;
  float consoleColour;
  std::string_view htmlColour;
};

constexpr Verdict kFloats{.text = "PLAVE"_cp, .consoleColour = 10, .htmlColour = "lightgreen"_cp};
constexpr Verdict kSinks{.text = "NEPLAVE"_cp, .consoleColour = 12, .htmlColour = "red"_cp};
constexpr Verdict kUndecided{
    .text = "NELZE ZJISTIT"_cp, .consoleColour = 14, .htmlColour = "orange"_cp};

// Exact comparisons of the stored singles; the volume has already been rounded
// for display, so a volume that rounds to 0 cannot decide.
const Verdict& decide(const Projekt& p) {
  const bool measurable = p.hmotnost != 0 && p.objemCloveka != 0 && p.hustotaVody != 0;
  if (measurable && p.silaVztlakova > p.silaGravitacni && p.hustotaVody > p.hustotaCloveka) {
    return kFloats;
  }
  if (measurable && p.silaVztlakova < p.silaGravitacni) return kSinks;
  return kUndecided;
}

// One value of the two columns. A row of 0 prints where the cursor stands
// (the left column follows the line end of the row above); otherwise the
// cursor moves to that row, column 40, first.
struct ValueLine {
  int row;
  std::string_view label;
  std::string_view colon;
  float Projekt::*field;
  std::string_view unit;
  bool rounded;  // rounded in place to five decimal places where it is shown
};

constexpr int kRightColumn = 40;

constexpr std::array<ValueLine, 6> kValues{{
    {.row = 0,
     .label = "Hmotnost člověka"_cp,
     .colon = ":"_cp,
     .field = &Projekt::hmotnost,
     .unit = "kg"_cp,
     .rounded = false},
    {.row = 16,
     .label = "Objem lidského těla:"_cp,
     .colon = {},
     .field = &Projekt::objemCloveka,
     .unit = "m3"_cp,
     .rounded = true},
    {.row = 0,
     .label = "Gravitační zrychlení"_cp,
     .colon = ":"_cp,
     .field = &Projekt::gravitacniZrychleni,
     .unit = "m.s-2"_cp,
     .rounded = false},
    {.row = 17,
     .label = "Výška lidského těla"_cp,
     .colon = ":"_cp,
     .field = &Projekt::vyskaCloveka,
     .unit = "m"_cp,
     .rounded = true},
    {.row = 0,
     .label = "Hustota vody"_cp,
     .colon = ":"_cp,
     .field = &Projekt::hustotaVody,
     .unit = "kg.m-3"_cp,
     .rounded = false},
    {.row = 18,
     .label = "Hustota lidského těla"_cp,
     .colon = ":"_cp,
     .field = &Projekt::hustotaCloveka,
     .unit = "kg.m-3"_cp,
     .rounded = false},
}};

constexpr std::array<ValueLine, 3> kForces{{
    {.row = 20,
     .label = "Vztlaková síla"_cp,
     .colon = ":"_cp,
     .field = &Projekt::silaVztlakova,
     .unit = "N"_cp,
     .rounded = false},
    {.row = 21,
     .label = "Gravitační síla"_cp,
     .colon = ":"_cp,
     .field = &Projekt::silaGravitacni,
     .unit = "N"_cp,
     .rounded = false},
    {.row = 23,
     .label = "Rozdíl sil"_cp,
     .colon = ":"_cp,
     .field = &Projekt::rozdilSil,
     .unit = "N"_cp,
     .rounded = false},
}};

void show(App& app, const ValueLine& v) {
  if (v.row != 0) app.con.moveCursor(v.row, kRightColumn);
  float& value = app.projekt.*v.field;
  if (v.rounded) roundInPlace(app, value);
  print(app, v.label);
  print(app, v.colon);
  app.con.printNumber(kConsole, value);
  line(app, v.unit);
}

enum class ResultsChoice { Report, NewInput, End };

constexpr MenuItem<ResultsChoice> kResultsMenu[] = {
    {.text = "Protokol"_cp,
     .tail = "..."_cp,
     .emptyLineAfter = false,
     .log = "Menu Zobrazit - Export"_cp,
     .action = ResultsChoice::Report},
    {.text = "Nové zadání"_cp,
     .tail = "..."_cp,
     .emptyLineAfter = true,
     .log = {},
     .action = ResultsChoice::NewInput},
    {.text = texts::kEndItem,
     .tail = {},
     .emptyLineAfter = false,
     .log = "Menu Zobrazit - Konec"_cp,
     .action = ResultsChoice::End},
};

constexpr MenuPrompt kResultsPrompt{
    .colon = true, .emptyLineAfter = true, .wrongLog = "Menu Zobrazit - Špatná volba"_cp};

// The verdict of the record, with its two colours.
void setVerdict(Projekt& p) {
  const Verdict& verdict = decide(p);
  p.verdikt = std::string(verdict.text);
  p.barvaVerdiktuKod = verdict.consoleColour;
  p.barvaVerdiktu = std::string(verdict.htmlColour);
}

// Draws the screen and reads the menu choice. The shown volume and height are
// rounded in place where they are shown, and the verdict is decided before it
// is printed: both stay in the record.
std::optional<ResultsChoice> draw(App& app) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  app.log.line("Procedura - Zobrazit vypočtené a zadané hodnoty"_cp);
  app.log.line("Začátek - Vypočtené a zadané hodnoty"_cp);
  Tapeta(app);

  line(app, "Vypočtené a zadané hodnoty"_cp);
  line(app);
  drawMenu<ResultsChoice>(app, kResultsMenu);
  emptyLines(app, 3);

  // Each underline covers its heading and the colon.
  constexpr std::string_view kInputsHeading = "Zadané veličiny"_cp;
  constexpr std::string_view kResultsHeading = "Vypočtené veličiny"_cp;
  print(app, kInputsHeading);
  line(app, ":"_cp);
  con.moveCursor(13, kRightColumn);
  print(app, kResultsHeading);
  line(app, ":"_cp);
  repeat(app, "-"_cp, kInputsHeading.size() + 1);
  con.moveCursor(14, kRightColumn);
  repeat(app, "-"_cp, kResultsHeading.size() + 1);
  line(app);

  roundInPlace(app, p.objemCloveka);
  for (const ValueLine& v : kValues) show(app, v);
  line(app);

  setVerdict(p);
  print(app, "Verdikt: Daný člověk "_cp);
  con.setColours(p.barvaVerdiktuKod, std::nullopt);
  print(app, p.verdikt);
  normalColour(app);
  line(app, "!"_cp);

  for (const ValueLine& v : kForces) show(app, v);

  con.moveCursor(11, std::nullopt);
  return readMenuChoice<ResultsChoice>(app, kResultsMenu, kResultsPrompt);
}

}  // namespace

void ZobrazitHodnoty(App& app) {
  for (;;) {
    const auto choice = draw(app);
    if (!choice) continue;
    switch (*choice) {
      case ResultsChoice::Report:
        Protokol(app);
        break;
      case ResultsChoice::NewInput:
        return;
      case ResultsChoice::End:
        Konec(app);
    }
  }
}

}  // namespace plovenka
