#pragma once
// The file-name prompt of the save, open and report dialogs.

#include <string>
#include <string_view>

namespace plovenka {
struct App;

// Prints `question` without a line end and reads a name with the line input,
// again and again (no message, no log line) while the name is longer than 8
// characters. The empty name is accepted.
std::string askShortName(App& app, std::string_view question);

}  // namespace plovenka
