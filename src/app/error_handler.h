#pragma once

#include "base/failure.h"

namespace plovenka {
struct App;

// The program's one failure handler: explains the failure in Czech and
// answers retry or skip, asks for a new file name (put into `failure.file`)
// and retries, or ends the program.
Answer ChybovaObsluha(App& app, Failure& failure);

}  // namespace plovenka
