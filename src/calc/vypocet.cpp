#include "calc/vypocet.h"

#include "app/app.h"

namespace plovenka {

void Vypocet(App&) {}  // placeholder until the real procedure lands

}  // namespace plovenka
