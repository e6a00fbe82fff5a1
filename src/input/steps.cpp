#include "input/steps.h"

#include "app/app.h"

namespace plovenka {

void HmotnostCloveka(App&) {}      // placeholder until the real procedure lands
void GravitacniZrychleni(App&) {}  // placeholder until the real procedure lands
void HustotaKapaliny(App&) {}      // placeholder until the real procedure lands

}  // namespace plovenka
