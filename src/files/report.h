#pragma once
// The HTML report of a calculation, opened in the browser afterwards.

#include <string>
#include <string_view>
#include <vector>

namespace plovenka {
struct App;

void Protokol(App& app);

// The programs that may open the report, each with its arguments, in the
// order to try them, for running without a shell: the entries of `browser`
// (the value of the BROWSER variable, a colon-separated list; empty when
// unset) split into words at blanks, entries without a word left out, or else
// the platform's default viewer (xdg-open; explorer on Windows). "%s" in a
// word stands for the report's name as the operating system knows it and "%%"
// for "%"; without "%s" the name is the last argument. A name beginning with
// "-" gets "./" before it.
std::vector<std::vector<std::string>> viewerCommands(std::string_view browser,
                                                     std::string_view reportName);

}  // namespace plovenka
