#pragma once
// The real terminal of the platform the program is built for: the ncursesw
// backend (curses_terminal.*), the Win32 console one (win32_terminal.*) or the
// browser page's (web_terminal.*), whichever the build links.

#include <memory>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "platform/start_error.h"
#include "platform/terminal.h"

namespace plovenka::system_terminal {

// Whether standard input and standard output are both the terminal.
bool isInteractive();
// Takes over the terminal; throws StartError when it cannot be used.
std::unique_ptr<Terminal> open();
// CP852 text as the terminal shows it, for a line written before the terminal
// is taken over or after it is given back.
std::string plainText(std::string_view cp852);
// Writes the program's last text (CP852) on standard output once the terminal
// is given back: on a Windows console as its characters (UTF-16) whatever the
// code page, elsewhere as plainText. The message of a program that cannot go
// on (EndReason::Failure) then waits for a key where its window would close
// with the program.
void writeFarewell(std::string_view cp852, EndReason reason);

}  // namespace plovenka::system_terminal
