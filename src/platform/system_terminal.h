#pragma once
// The real terminal of the platform the program is built for: the ncursesw
// backend (curses_terminal.*) or the Win32 console one (win32_terminal.*),
// whichever the build links.

#include <memory>
#include <string>
#include <string_view>

#include "platform/start_error.h"
#include "platform/terminal.h"

namespace plovenka::system_terminal {

// Whether standard input and standard output are both the terminal.
bool isInteractive();
// Takes over the terminal; throws StartError when it cannot be used.
std::unique_ptr<Terminal> open();
// CP852 text as the terminal shows it, for a line written after the terminal
// is given back.
std::string plainText(std::string_view cp852);

}  // namespace plovenka::system_terminal
