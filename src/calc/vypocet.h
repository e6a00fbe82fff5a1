#pragma once
// The volume model, the forces and the body density, with their derivation in the run log.

namespace plovenka {
struct App;

void Vypocet(App& app);

}  // namespace plovenka
