/*
 * Assigns a fresh CalculationData over that part of the project, with log lines around it.
 */
#include "input/nulovani.h"

#include "app/app.h"

namespace plovenka {

void Nulovani(App& app) {
  app.log.line("Procedura - Nulování"_cp);
  app.log.line("Začátek - Nulování proměn"_cp);
  static_cast<CalculationData&>(app.projekt) = CalculationData{};
  app.log.line("Konec - Nulování proměn"_cp);
}

}  // namespace plovenka
