#pragma once
// The fixed screens: the wallpaper header that begins every screen, the
// splash screen, About, the end screen and the wait for a key.

namespace plovenka {
struct App;

void Tapeta(App& app);
void SplashScreen(App& app);
void About(App& app);
[[noreturn]] void Konec(App& app);
void StiskKlavesy(App& app);

// Foreground back to the normal text colour.
void normalColour(App& app);

}  // namespace plovenka
