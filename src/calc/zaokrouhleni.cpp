#include "calc/zaokrouhleni.h"

#include "app/app.h"

namespace plovenka {

void Zaokrouhleni(App&) {}  // placeholder until the real procedure lands


void zaokrouhlit(App& app, float& field) {
  app.projekt.zaokrouhlovana = field;
  Zaokrouhleni(app);
  field = app.projekt.zaokrouhlovana;
}
}  // namespace plovenka
