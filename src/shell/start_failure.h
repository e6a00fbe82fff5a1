#pragma once
// What the user reads when the program cannot start, or runs out of memory.

#include <string>
#include <string_view>

#include "platform/start_error.h"

namespace plovenka {

// One line, ending in a newline, in plain English.
std::string startFailureMessage(StartFailure why, std::string_view term = {});

}  // namespace plovenka
