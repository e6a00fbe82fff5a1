#pragma once
// Step 4 of a new calculation: the body volume, typed directly or from twenty measurements.

namespace plovenka {
struct App;

// The volume menu: measurements, an own volume, or the end.
void MenuObjem(App& app);
// The twenty body measurements in centimetres, stored in metres.
void ZadaniHodnotObjemu(App& app);

}  // namespace plovenka
