#pragma once
// The pieces that the screens of the four input steps share: the step
// heading, numbered menu items and the menu choice.

#include <string>
#include <string_view>

namespace plovenka {
struct App;

// The step heading on the current row, then an empty row.
void stepHeading(App& app, std::string_view heading);
// "n - ", the text and `tail` ("..." for an item that asks a further question), then a line end.
void menuItem(App& app, int number, std::string_view text, std::string_view tail = {});
void emptyLine(App& app);
// "Volba:" and the line input of the choice, then the empty row that every step menu leaves.
std::string readChoice(App& app);
// The text the user types to pick item n.
std::string choiceText(int number);

}  // namespace plovenka
