#pragma once
// The results screen with the verdict and its menu.

namespace plovenka {
struct App;

// Returns for a new input; ends the program for "Konec".
void ZobrazitHodnoty(App& app);

}  // namespace plovenka
