#pragma once
// The file-name prompt of the save, open and report dialogs.

#include <cstddef>
#include <string>
#include <string_view>

namespace plovenka {
struct App;

// The longest name the prompt takes, in characters (CP852 bytes).
inline constexpr std::size_t kLongestName = 8;

// Prints `question` without a line end and reads a name with the line input,
// again and again (no message, no log line) while the name is longer than
// kLongestName characters. The empty name is accepted.
std::string askShortName(App& app, std::string_view question);

}  // namespace plovenka
