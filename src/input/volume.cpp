/*
 * Gets the body volume for the project in one of two ways. MenuObjem repeats its screen until an
 * item is chosen, then either stores a typed volume in objemCloveka or passes on to
 * ZadaniHodnotObjemu, which fills one project field for each entry of kMeasurements and computes
 * no volume itself.
 */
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

constexpr std::string_view kHeading = "4. krok: Archimedův zákon - Objem lidského těla"_cp;

enum class VolumeChoice { Measure, Own, End };

// Measure has no log text here: ZadaniHodnotObjemu opens with its own procedure line.
constexpr MenuItem<VolumeChoice> kVolumeMenu[] = {
    {.text = "Spočítat objem objem člověka"_cp,
     .tail = "..."_cp,
     .emptyLineAfter = false,
     .log = {},
     .action = VolumeChoice::Measure},
    {.text = texts::kOwnValueItem,
     .tail = "..."_cp,
     .emptyLineAfter = true,
     .log = "Menu objem člověka - Vlastní objem"_cp,
     .action = VolumeChoice::Own},
    {.text = texts::kEndItem,
     .tail = {},
     .emptyLineAfter = true,
     .log = "Menu objem člověka - Konec aplikace"_cp,
     .action = VolumeChoice::End},
};

constexpr MenuPrompt kVolumePrompt = stepPrompt("Menu objem člověka - Špatná volba"_cp);

}  // namespace

void MenuObjem(App& app) {
  Projekt& p = app.projekt;
  for (;;) {  // a wrong choice starts again with the procedure's own lines
    app.log.line("Procedura - Menu objem"_cp);
    Tapeta(app);
    app.log.line("Začátek - Menu objem člověka"_cp);
    stepHeading(app, kHeading);
    const auto action = chooseFrom<VolumeChoice>(app, kVolumeMenu, kVolumePrompt);
    if (!action) continue;
    switch (*action) {
      case VolumeChoice::Measure:
        ZadaniHodnotObjemu(app);
        return;
      case VolumeChoice::Own:
        // The typed volume reaches the run log later, as a factor of the buoyant force.
        p.objemCloveka = app.con.inputNumber("Zadejte objem [m3]:"_cp);
        // Marks the volume as typed; the measuring path does not touch this flag.
        p.vlastniObjem = 1;
        return;
      case VolumeChoice::End:
        Konec(app);
    }
  }
}

void ZadaniHodnotObjemu(App& app) {
  app.log.line("Procedura - Zadání hodnot objemu lidského těla"_cp);
  Tapeta(app);
  stepHeading(app, kHeading);
  for (const Measurement& m : kMeasurements) {
    // The table decides the field, the order of the questions and both log texts.
    float& field = app.projekt.*m.field;
    print(app, m.prompt);
    field = app.con.inputNumber({});
    // Has to come before the division, while the field still holds centimetres: 175 typed is
    // logged here as 175 and below as 1.75.
    app.log.line(m.logCm, field);
    // Typed in centimetres, kept in metres.
    app.con.failures().attempt([&] { field = toSingle(Wide{field} / 100); });
    app.log.line(m.logM, field);
    if (m.emptyLineAfter) line(app);
  }
}

}  // namespace plovenka
