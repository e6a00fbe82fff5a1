#include "input/step_menu.h"

#include "app/app.h"
#include "app/texts.h"

namespace plovenka {

void stepHeading(App& app, std::string_view heading) {
  app.con.printText(kConsole, heading);
  app.con.endLine(kConsole);
  emptyLine(app);
}

void menuItem(App& app, int number, std::string_view text, std::string_view tail) {
  app.con.printText(kConsole, choiceText(number) + std::string(" - "_cp));
  app.con.printText(kConsole, text);
  app.con.printText(kConsole, tail);
  app.con.endLine(kConsole);
}

void emptyLine(App& app) {
  app.con.endLine(kConsole);
}

std::string readChoice(App& app) {
  app.con.printText(kConsole, texts::kVolba);
  app.con.printText(kConsole, ":"_cp);
  std::string choice = app.con.inputText({});
  emptyLine(app);
  return choice;
}

std::string choiceText(int number) {
  return std::to_string(number);
}

}  // namespace plovenka
