#pragma once
// Numbered menus as data: a table of items, one function that draws them and
// one that reads the choice, compares it exactly with the item numbers and
// writes the run-log line of what was chosen.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/print.h"

namespace plovenka {

// One item, shown as "n - " + text + tail; an empty line follows it when
// `emptyLineAfter` is set. `log` goes to the run log when the item is chosen (an
// empty text writes nothing). `action` tells the menu's owner what to do.
template <class Action>
struct MenuItem {
  std::string_view text;
  std::string_view tail;
  bool emptyLineAfter;
  std::string_view log;
  Action action;
};

// How a menu asks for its choice.
struct MenuPrompt {
  bool colon;                 // "Volba:" (the step menus and the results) or "Volba"
  bool emptyLineAfter;        // an empty line after the line input
  std::string_view wrongLog;  // the run-log line of a choice that picks no item; empty: none
};

// The text the user types to pick item `number` (counted from 1).
std::string choiceText(int number);

// "Volba", the line input and the prompt's empty line; returns what was typed.
std::string readChoice(App& app, const MenuPrompt& prompt);

template <class Action>
void drawMenu(App& app, std::span<const MenuItem<Action>> items) {
  int number = 0;
  for (const MenuItem<Action>& item : items) {
    print(app, choiceText(++number) + std::string(" - "_cp));
    print(app, item.text);
    line(app, item.tail);
    if (item.emptyLineAfter) line(app);
  }
}

// Reads the choice and logs it; the action of the item chosen, or nullopt
// for a choice that picks none.
template <class Action>
std::optional<Action> readMenuChoice(App& app, std::span<const MenuItem<Action>> items,
                                     const MenuPrompt& prompt) {
  const std::string choice = readChoice(app, prompt);
  int number = 0;
  for (const MenuItem<Action>& item : items) {
    if (choice != choiceText(++number)) continue;
    if (!item.log.empty()) app.log.line(item.log);
    return item.action;
  }
  if (!prompt.wrongLog.empty()) app.log.line(prompt.wrongLog);
  return std::nullopt;
}

template <class Action>
std::optional<Action> chooseFrom(App& app, std::span<const MenuItem<Action>> items,
                                 const MenuPrompt& prompt) {
  drawMenu(app, items);
  return readMenuChoice(app, items, prompt);
}

}  // namespace plovenka
