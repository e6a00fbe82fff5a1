#include "input/volume.h"

#include <string>
#include <string_view>

#include "app/app.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "input/step_menu.h"
#include "record/measurements.h"
#include "text/arithmetic.h"

namespace plovenka {

namespace {

constexpr std::string_view kNadpis = "4. krok: Archimedův zákon - Objem lidského těla"_cp;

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
