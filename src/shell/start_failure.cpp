/*
 * Builds the message from the program's name, a text chosen by the reason, and a newline.
 */
#include "shell/start_failure.h"

#include "base/cp852.h"

namespace plovenka {

std::string startFailureMessage(StartFailure why, std::string_view term) {
  // Used only by the two cases that name an unusable terminal, so term can stay empty for the
  // others. A term of dumb appears there as "dumb", with its quotation marks.
  const std::string name = "\"" + std::string(term) + "\"";
  std::string text;
  switch (why) {
    case StartFailure::NotInteractive:
      text = "standardní vstup a výstup musí být terminál"_cp;
      break;
    case StartFailure::NoTerm:
      text = "proměnná TERM není nastavena"_cp;
      break;
    case StartFailure::UnknownTerminal:
      text = std::string("nelze použít terminál "_cp) + name;
      break;
    case StartFailure::CannotMoveCursor:
      text = std::string("nelze použít terminál "_cp) + name;
      text += ": neumí přesunout kurzor"_cp;
      break;
    case StartFailure::OutOfMemory:
      text = "nedostatek paměti"_cp;
      break;
    case StartFailure::InUse:
      text = "terminál už program používá"_cp;
      break;
  }
  return "plovenka: " + text + "\n";
}

}  // namespace plovenka
