#pragma once
// Rounding of `zaokrouhlovana` to five decimal places, with its steps in the run log.

namespace plovenka {
struct App;

void Zaokrouhleni(App& app);

// Rounds one field in place through `zaokrouhlovana`.
void roundInPlace(App& app, float& field);

}  // namespace plovenka
