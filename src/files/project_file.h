#pragma once
// The project file (.swi) with its optional identical backup (.bak).

#include <string_view>

#include "base/cp852.h"

namespace plovenka {
struct App;

// The extension the typed name of a project gets.
inline constexpr std::string_view kProjectExtension = ".swi"_cp;

// The save question after step 4, then the project file and its backup.
void UlozitDoSouboru(App& app);
// Opens a saved project into the record.
void NacistZeSouboru(App& app);

}  // namespace plovenka
