#include "calc/results.h"

#include "app/app.h"

namespace plovenka {

void ZobrazitHodnoty(App&) {}  // placeholder until the real procedure lands

}  // namespace plovenka
