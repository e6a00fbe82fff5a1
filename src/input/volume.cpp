#include "input/volume.h"

#include <string>
#include <string_view>

#include "app/app.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "console/arithmetic.h"
#include "input/step_menu.h"

namespace plovenka {

namespace {

constexpr std::string_view kNadpis = "4. krok: Archimedův zákon - Objem lidského těla"_cp;

// One body measurement: its prompt, its field, the run-log texts before the
// value in centimetres and before the value in metres, and whether an empty
// row follows it on the screen (the rows group head, neck, trunk, arm, palm, ...).
struct Measurement {
  std::string_view prompt;
  float Projekt::*field;
  std::string_view logCm;
  std::string_view logM;
  bool emptyLineAfter;
};

// In the order asked, which is the order of the project file.
constexpr Measurement kMeasurements[] = {
    {"Zadejte délku hlavy [cm]"_cp, &Projekt::delkaHlavy,
     "Nastavení objemu člověka - Délka hlavy ="_cp,
     "Nastavení objemu člověka - Délka hlavy - dělení 100 ="_cp, false},
    {"Zadejte šířku hlavy [cm]"_cp, &Projekt::sirkaHlavy,
     "Nastavení objemu člověka - Šířka hlavy ="_cp,
     "Nastavení objemu člověka - Šířka hlavy - dělení 100="_cp, false},
    {"Zadejte výšku hlavy [cm]"_cp, &Projekt::vyskaHlavy,
     "Nastavení objemu člověka - Výška hlavy ="_cp,
     "Nastavení objemu člověka - Výška hlavy - dělení 100 ="_cp, true},
    {"Zadejte průměr krku [cm]"_cp, &Projekt::prumerKrku,
     "Nastavení objemu člověka - Průměr krku ="_cp,
     "Nastavení objemu člověka - Průměr krku - dělení 100 ="_cp, false},
    {"Zadejte výšku krku [cm]"_cp, &Projekt::vyskaKrku,
     "Nastavení objemu člověka - Výška krku ="_cp,
     "Nastavení objemu člověka - Výška krku  - dělení 100="_cp, true},
    {"Zadejte výšku těla (od konce krku k rozkroku) [cm]"_cp, &Projekt::vyskaTela,
     "Nastavení objemu člověka - Výška těla ="_cp,
     "Nastavení objemu člověka - Výška těla - dělení 100="_cp, false},
    {"Zadejte šířka těla [cm]"_cp, &Projekt::sirkaTela,
     "Nastavení objemu člověka - Šířka těla ="_cp,
     "Nastavení objemu člověka - Šířka těla - dělení 100 ="_cp, false},
    {"Zadejte hloubku těla [cm]"_cp, &Projekt::hloubkaTela,
     "Nastavení objemu člověka - Hloubka těla ="_cp,
     "Nastavení objemu člověka - Hloubka těla - dělení 100 ="_cp, true},
    {"Zadejte největší rozměr průměru ruky [cm]"_cp, &Projekt::prumerRukyMax,
     "Nastavení objemu člověka - Průměr ruky - Max ="_cp,
     "Nastavení objemu člověka - Průměr ruky - Max - dělení 100 ="_cp, false},
    {"Zadejte nejmenší rozměr průměru ruky [cm]"_cp, &Projekt::prumerRukyMin,
     "Nastavení objemu člověka - Průměr ruky - Min ="_cp,
     "Nastavení objemu člověka - Průměr ruky - Min - dělení 100="_cp, false},
    {"Zadejte délku ruky (od ramene k dlani) [cm]"_cp, &Projekt::delkaRuky,
     "Nastavení objemu člověka - Délka ruky  ="_cp,
     "Nastavení objemu člověka - Délka ruky - dělení 100 ="_cp, true},
    {"Zadejte délku dlaně [cm]"_cp, &Projekt::delkaDlane,
     "Nastavení objemu člověka - Délka dlaně  ="_cp,
     "Nastavení objemu člověka - Délka dlaně - dělení 100 ="_cp, false},
    {"Zadejte šířku dlaně [cm]"_cp, &Projekt::sirkaDlane,
     "Nastavení objemu člověka - Šířka dlaně  ="_cp,
     "Nastavení objemu člověka - Šířka dlaně - dělení 100 ="_cp, false},
    {"Zadejte výšku dlaně [cm]"_cp, &Projekt::vyskaDlane,
     "Nastavení objemu člověka - Výška dlaně  ="_cp,
     "Nastavení objemu člověka - Výška dlaně - dělení 100  ="_cp, true},
    {"Zadejte největší rozměr průměru nohy [cm]"_cp, &Projekt::prumerNohyMax,
     "Nastavení objemu člověka - Průměr nohy - Max ="_cp,
     "Nastavení objemu člověka - Průměr nohy - Max - dělení 100 ="_cp, false},
    {"Zadejte nejmenší rozměr průměru nohy [cm]"_cp, &Projekt::prumerNohyMin,
     "Nastavení objemu člověka - Průměr nohy - Min ="_cp,
     "Nastavení objemu člověka - Průměr nohy - Min - dělení 100 ="_cp, false},
    {"Zadejte délku nohy (od rozkroku do chodidla, včetně kotníku) [cm]"_cp, &Projekt::delkaNohy,
     "Nastavení objemu člověka - Délka nohy ="_cp,
     "Nastavení objemu člověka - Délka nohy - dělení 100 ="_cp, true},
    {"Zadejte délku chodidla [cm]"_cp, &Projekt::delkaChodidla,
     "Nastavení objemu člověka - Délka chodidla ="_cp,
     "Nastavení objemu člověka - Délka chodidla - dělení 100 ="_cp, false},
    {"Zadejte šířku chodidla [cm]"_cp, &Projekt::sirkaChodidla,
     "Nastavení objemu člověka - Šířka chodidla ="_cp,
     "Nastavení objemu člověka - Šířka chodidla - dělení 100="_cp, false},
    {"Zadejte výšku chodidla (ke kotníku) [cm]"_cp, &Projekt::vyskaChodidla,
     "Nastavení objemu člověka - Výška chodidla ="_cp,
     "Nastavení objemu člověka - Výška chodidla - dělení 100="_cp, false},
};

enum class VolbaObjemu { Spocitat, Vlastni, Konec };

constexpr MenuItem<VolbaObjemu> kMenuObjem[] = {
    {"Spočítat objem objem člověka"_cp, "..."_cp, false, {}, VolbaObjemu::Spocitat},
    {texts::kVlastni, "..."_cp, true, "Menu objem člověka - Vlastní objem"_cp,
     VolbaObjemu::Vlastni},
    {texts::kKonec, {}, true, "Menu objem člověka - Konec aplikace"_cp, VolbaObjemu::Konec},
};

constexpr MenuPrompt kVolbaObjemu = stepPrompt("Menu objem člověka - Špatná volba"_cp);

}  // namespace

void MenuObjem(App& app) {
  Projekt& p = app.projekt;
  for (;;) {  // a wrong choice starts again with the procedure's own lines
    app.log.line("Procedura - Menu objem"_cp);
    Tapeta(app);
    app.log.line("Začátek - Menu objem člověka"_cp);
    stepHeading(app, kNadpis);
    const auto action = chooseFrom<VolbaObjemu>(app, kMenuObjem, kVolbaObjemu);
    if (!action) continue;
    switch (*action) {
      case VolbaObjemu::Spocitat:
        ZadaniHodnotObjemu(app);
        return;
      case VolbaObjemu::Vlastni:
        // The typed volume reaches the run log later, as a factor of the buoyant force.
        p.objemCloveka = app.con.inputNumber("Zadejte objem [m3]:"_cp);
        p.vlastniObjem = 1;
        return;
      case VolbaObjemu::Konec:
        Konec(app);
    }
  }
}

void ZadaniHodnotObjemu(App& app) {
  app.log.line("Procedura - Zadání hodnot objemu lidského těla"_cp);
  Tapeta(app);
  stepHeading(app, kNadpis);
  for (const Measurement& m : kMeasurements) {
    float& field = app.projekt.*m.field;
    print(app, m.prompt);
    field = app.con.inputNumber({});
    app.log.line(m.logCm, field);
    // Typed in centimetres, kept in metres.
    app.con.failures().attempt([&] { field = toSingle(static_cast<long double>(field) / 100); });
    app.log.line(m.logM, field);
    if (m.emptyLineAfter) line(app);
  }
}

}  // namespace plovenka
