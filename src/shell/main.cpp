// Starts Plovenka on the real terminal. Every end of the program leaves the
// terminal restored; the program's own ends exit 0, while a terminal that
// cannot be used (or standard input or output that is not one) exits 1.

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "app/app.h"
#include "platform/application_folder.h"
#include "platform/system_terminal.h"
#include "shell/shell.h"
#include "shell/start_failure.h"

int main() {
  using namespace plovenka;
  if (!system_terminal::isInteractive()) {
    const std::string message = startFailureMessage(StartFailure::NotInteractive);
    std::fputs(system_terminal::plainText(message).c_str(), stderr);
    return 1;
  }
  enterApplicationFolder();
  std::string farewell;
  EndReason reason = EndReason::Normal;
  int status = 0;
  try {
    const auto terminal = system_terminal::open();
    Console console(*terminal);
    Projekt projekt;
    App app(console, projekt);
    try {
      runPlovenka(app);
    } catch (const ProgramEnd& end) {
      farewell = end.farewell;
      reason = end.reason;
    }
  } catch (const StartError& e) {
    farewell = startFailureMessage(e.why, e.term);
    reason = EndReason::Failure;
    status = 1;
  } catch (const std::bad_alloc&) {
    farewell = startFailureMessage(StartFailure::OutOfMemory);
    reason = EndReason::Failure;
    status = 1;
  } catch (const std::exception& e) {
    farewell = std::string("plovenka: ") + e.what() + "\n";
    reason = EndReason::Failure;
    status = 1;
  }
  // The terminal is restored and the files are closed by now.
  system_terminal::writeFarewell(farewell, reason);
  return status;
}
