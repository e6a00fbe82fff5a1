/*
 * Requires a failure and exactly one attached process, so a count of 0 gives false too.
 */
#include "platform/win32/window_hold.h"

namespace plovenka::term {

bool waitsForKeyAtEnd(EndReason reason, const ConsoleAtEnd& console) {
  return reason == EndReason::Failure && console.processes == 1 && console.inputIsConsole &&
         console.outputIsConsole;
}

}  // namespace plovenka::term
