#include "files/project_file.h"

#include "app/app.h"

namespace plovenka {

void UlozitDoSouboru(App&) {}  // placeholder until the real procedure lands
void NacistZeSouboru(App&) {}  // placeholder until the real procedure lands

}  // namespace plovenka
