#include "calc/zaokrouhleni.h"

#include "app/app.h"
#include "text/arithmetic.h"

namespace plovenka {

namespace {

// Five decimal places, rounded through a 16-bit whole number.
constexpr float kScale = 100000;
constexpr float kLimit = 32767;

}  // namespace

void Zaokrouhleni(App& app) {
  float& z = app.projekt.zaokrouhlovana;
  FailurePath& failures = app.con.failures();

  // Only the upper side is refused; a large negative value fails in the rounding instead.
  if (Wide{kScale} * z >= kLimit) {
    app.log.line("Nelze zaokrouhlit - nebezpečí přeteční zásobníku !"_cp);
    return;
  }
  app.log.line("Zaokrouhlování = Proměná ="_cp, z);

  failures.attempt([&] { z = toSingle(Wide{kScale} * z); });
  app.log.line("Zaokrouhlování = Proměná * "_cp, kScale, " ="_cp, z);

  failures.attempt([&] { z = roundToInt16(z); });
  app.log.line("Zaokrouhlování = Proměná = funkce CINT ="_cp, z);

  failures.attempt([&] { z = toSingle(Wide{z} / kScale); });
  app.log.line("Zaokrouhlování = Proměná / "_cp, kScale, " ="_cp, z);
}

void roundInPlace(App& app, float& field) {
  app.projekt.zaokrouhlovana = field;
  Zaokrouhleni(app);
  field = app.projekt.zaokrouhlovana;
}

}  // namespace plovenka
