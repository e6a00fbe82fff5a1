#pragma once
// The one table from the operating system's errno values to the program's
// failure codes.

#include <string_view>

#include "base/failure.h"
#include "base/file_mode.h"

namespace plovenka {

// The failure code for an errno value met while opening, reading, writing or
// deleting `path` (the operating system's path; a delete counts as
// FileMode::Input, since it needs the file to exist). Values the table lacks
// give the device I/O error.
FailureCode failureCodeFor(int error, std::string_view path, FileMode mode);

}  // namespace plovenka
