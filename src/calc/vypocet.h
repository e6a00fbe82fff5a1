#pragma once
// The volume model, the forces and the body density, with their derivation in the run log.

namespace plovenka {
struct App;

// The circle constant as the program has always used it, in the calculation
// and in the report: the single nearest to 3.141593, one step above the
// single nearest to pi.
inline constexpr float kPi = 3.141593f;
static_assert(kPi == 0x1.921fb8p+1f);  // bits 0x40490FDC

void Vypocet(App& app);

}  // namespace plovenka
