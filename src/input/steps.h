#pragma once
// Steps 1 to 3 of a new calculation: the mass, the gravitational acceleration, the water density.

namespace plovenka {
struct App;

// Step 1: asks for the mass.
void HmotnostCloveka(App& app);
// Step 2: the gravity menu (preset or own value, or the end).
void GravitacniZrychleni(App& app);
// Step 3: the water-density menu.
void HustotaKapaliny(App& app);

}  // namespace plovenka
