#pragma once
// The small printing kit of the screens: texts on the console, with or
// without a line end, and runs of one character.

#include <cstddef>
#include <string_view>

#include "app/app.h"

namespace plovenka {

inline void print(App& app, std::string_view text) {
  app.con.printText(kConsole, text);
}

// The text, then a line end; without a text, an empty line.
inline void line(App& app, std::string_view text = {}) {
  app.con.printText(kConsole, text);
  app.con.endLine(kConsole);
}

inline void emptyLines(App& app, int count) {
  for (int i = 0; i < count; ++i) app.con.endLine(kConsole);
}

// `text` printed `count` times, one item at a time (each obeys the fit rule).
inline void repeat(App& app, std::string_view text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) print(app, text);
}

}  // namespace plovenka
