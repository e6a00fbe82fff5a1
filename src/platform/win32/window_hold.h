#pragma once
// Whether the program's last message waits for a key: a pure function of what
// the Windows backend learns of its console, so that the rule is tested on
// every platform.

#include "base/failure.h"

namespace plovenka::term {

// The console of a program at its end, as the Win32 console API tells it.
struct ConsoleAtEnd {
  unsigned long processes = 0;  // attached to the console (GetConsoleProcessList); 0: none
  bool inputIsConsole = false;
  bool outputIsConsole = false;
};

// True where the message of a program that cannot go on would vanish
// unread: the program is the only process on its console (started by a
// double-click, whose window closes as the program ends; a command prompt is a
// process on the console too), and a key can be read from that console and the
// request for it seen there.
bool waitsForKeyAtEnd(EndReason reason, const ConsoleAtEnd& console);

}  // namespace plovenka::term
