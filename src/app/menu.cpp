/*
 * Asks for a menu choice as typed text and forms the text of an item number to compare it with.
 */
#include "app/menu.h"

#include "app/texts.h"

namespace plovenka {

std::string choiceText(int number) {
  return std::to_string(number);
}

std::string readChoice(App& app, const MenuPrompt& prompt) {
  print(app, texts::kChoicePrompt);
  if (prompt.colon) print(app, ":"_cp);
  std::string choice = app.con.inputText({});
  if (prompt.emptyLineAfter) line(app);
  return choice;
}

}  // namespace plovenka
