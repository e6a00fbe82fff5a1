#include "input/volume.h"

#include "app/app.h"

namespace plovenka {

void MenuObjem(App&) {}           // placeholder until the real procedure lands
void ZadaniHodnotObjemu(App&) {}  // placeholder until the real procedure lands

}  // namespace plovenka
