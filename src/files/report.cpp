#include "files/report.h"

#include "app/app.h"

namespace plovenka {

void Protokol(App&) {}  // placeholder until the real procedure lands

}  // namespace plovenka
