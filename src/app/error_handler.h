#pragma once

#include "console/failure.h"

namespace plovenka {
struct App;

// The program's one failure handler: explains the failure in Czech and
// answers retry or skip, asks for a new file name and retries, or ends the
// program.
Answer ChybovaObsluha(App& app, int code);

}  // namespace plovenka
