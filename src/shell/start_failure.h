#pragma once
// What the user reads when the program cannot start, or runs out of memory.

#include <string>
#include <string_view>

#include "platform/start_error.h"

namespace plovenka {

// One line in Czech, ending in a newline, in CP852 (the value of TERM is
// inserted as it is).
std::string startFailureMessage(StartFailure why, std::string_view term = {});

}  // namespace plovenka
