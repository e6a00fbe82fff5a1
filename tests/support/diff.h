#pragma once
// The one line diff of the tests: what a golden screen, an expected run log
// or an expected file comparison prints when the texts differ.

#include <string>
#include <string_view>
#include <vector>

namespace plovenka::test {

// The lines of a text ("\n" between them; a last line without one counts).
std::vector<std::string> splitAtNewlines(std::string_view text);

// Each line that differs, numbered from 1, as "line N\n  want: …\n  got:  …\n"
// ("<none>" where one side has no such line); empty when all are equal.
std::string lineDiff(const std::vector<std::string>& want, const std::vector<std::string>& got,
                     std::string_view label = "line");
std::string lineDiff(std::string_view want, std::string_view got, std::string_view label = "line");

}  // namespace plovenka::test
