#pragma once

namespace plovenka {
struct App;

// Clears the project data before each pass of the main menu; keeps the
// settings, the file names and the verdict colours.
void Nulovani(App& app);
}  // namespace plovenka
