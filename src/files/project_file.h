#pragma once
// The project file (.swi) with its optional identical backup (.bak).

namespace plovenka {
struct App;

// The save question after step 4, then the project file and its backup.
void UlozitDoSouboru(App& app);
// Opens a saved project into the record.
void NacistZeSouboru(App& app);

}  // namespace plovenka
