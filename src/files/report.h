#pragma once
// The HTML report of a calculation, opened in the browser afterwards.

namespace plovenka {
struct App;

void Protokol(App& app);

}  // namespace plovenka
