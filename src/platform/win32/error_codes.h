#pragma once
// The one table from Windows error values (GetLastError) to the program's
// failure codes, the counterpart of errno_codes.h on Windows.

#include <cstdint>

#include "base/failure.h"

namespace plovenka {

// The failure code for a GetLastError value met while opening, reading,
// writing, replacing or deleting a file. Values the table lacks give the
// device I/O error.
FailureCode failureCodeForWin32(std::uint32_t error);

}  // namespace plovenka
