#pragma once
// What the screens of the four input steps share: the step heading, and the
// way a step menu asks for its choice.

#include <string_view>

#include "app/menu.h"

namespace plovenka {
struct App;

// The step heading on the current row, then an empty row.
void stepHeading(App& app, std::string_view heading);

// "Volba:", the line input, and the empty row that every step menu leaves;
// `wrongLog` is the run-log line of a choice that picks no item.
constexpr MenuPrompt stepPrompt(std::string_view wrongLog) {
  return {.colon = true, .emptyLineAfter = true, .wrongLog = wrongLog};
}

}  // namespace plovenka
