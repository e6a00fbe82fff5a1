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

constexpr Verdict kPlave{"PLAVE"_cp, 10, "lightgreen"_cp};
constexpr Verdict kNeplave{"NEPLAVE"_cp, 12, "red"_cp};
constexpr Verdict kNelzeZjistit{"NELZE ZJISTIT"_cp, 14, "orange"_cp};

// Exact comparisons of the stored singles; the volume has already been rounded
// for display, so a volume that rounds to 0 cannot decide.
const Verdict& decide(const Projekt& p) {
  const bool measurable = p.hmotnost != 0 && p.objemCloveka != 0 && p.hustotaVody != 0;
  if (measurable && p.silaVztlakova > p.silaGravitacni && p.hustotaVody > p.hustotaCloveka) {
    return kPlave;
  }
  if (measurable && p.silaVztlakova < p.silaGravitacni) return kNeplave;
  return kNelzeZjistit;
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
    {0, "Hmotnost člověka"_cp, ":"_cp, &Projekt::hmotnost, "kg"_cp, false},
    {16, "Objem lidského těla:"_cp, {}, &Projekt::objemCloveka, "m3"_cp, true},
    {0, "Gravitační zrychlení"_cp, ":"_cp, &Projekt::gravitacniZrychleni, "m.s-2"_cp, false},
    {17, "Výška lidského těla"_cp, ":"_cp, &Projekt::vyskaCloveka, "m"_cp, true},
    {0, "Hustota vody"_cp, ":"_cp, &Projekt::hustotaVody, "kg.m-3"_cp, false},
    {18, "Hustota lidského těla"_cp, ":"_cp, &Projekt::hustotaCloveka, "kg.m-3"_cp, false},
}};

constexpr std::array<ValueLine, 3> kForces{{
    {20, "Vztlaková síla"_cp, ":"_cp, &Projekt::silaVztlakova, "N"_cp, false},
    {21, "Gravitační síla"_cp, ":"_cp, &Projekt::silaGravitacni, "N"_cp, false},
    {23, "Rozdíl sil"_cp, ":"_cp, &Projekt::rozdilSil, "N"_cp, false},
}};

void show(App& app, const ValueLine& v) {
  if (v.row != 0) app.con.moveCursor(v.row, kRightColumn);
  float& value = app.projekt.*v.field;
  if (v.rounded) zaokrouhlit(app, value);
  print(app, v.label);
  print(app, v.colon);
  app.con.printNumber(kConsole, value);
  line(app, v.unit);
}

enum class VolbaVysledku { Protokol, NoveZadani, Konec };

constexpr MenuItem<VolbaVysledku> kMenuVysledku[] = {
    {"Protokol"_cp, "..."_cp, false, "Menu Zobrazit - Export"_cp, VolbaVysledku::Protokol},
    {"Nové zadání"_cp, "..."_cp, true, {}, VolbaVysledku::NoveZadani},
    {texts::kKonec, {}, false, "Menu Zobrazit - Konec"_cp, VolbaVysledku::Konec},
};

constexpr MenuPrompt kVolbaVysledku{true, true, "Menu Zobrazit - Špatná volba"_cp};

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
std::optional<VolbaVysledku> draw(App& app) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  app.log.line("Procedura - Zobrazit vypočtené a zadané hodnoty"_cp);
  app.log.line("Začátek - Vypočtené a zadané hodnoty"_cp);
  Tapeta(app);

  line(app, "Vypočtené a zadané hodnoty"_cp);
  line(app);
  drawMenu<VolbaVysledku>(app, kMenuVysledku);
  emptyLines(app, 3);

  // Each underline covers its heading and the colon.
  constexpr std::string_view kZadane = "Zadané veličiny"_cp;
  constexpr std::string_view kVypoctene = "Vypočtené veličiny"_cp;
  print(app, kZadane);
  line(app, ":"_cp);
  con.moveCursor(13, kRightColumn);
  print(app, kVypoctene);
  line(app, ":"_cp);
  repeat(app, "-"_cp, kZadane.size() + 1);
  con.moveCursor(14, kRightColumn);
  repeat(app, "-"_cp, kVypoctene.size() + 1);
  line(app);

  zaokrouhlit(app, p.objemCloveka);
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
  return readMenuChoice<VolbaVysledku>(app, kMenuVysledku, kVolbaVysledku);
}

}  // namespace

void ZobrazitHodnoty(App& app) {
  for (;;) {
    const auto choice = draw(app);
    if (!choice) continue;
    switch (*choice) {
      case VolbaVysledku::Protokol:
        Protokol(app);
        break;
      case VolbaVysledku::NoveZadani:
        return;
      case VolbaVysledku::Konec:
        Konec(app);
    }
  }
}

}  // namespace plovenka
