#pragma once
// The HTML report of a calculation, opened in the browser afterwards.

#include <string>
#include <string_view>
#include <vector>

namespace plovenka {
struct App;

void Protokol(App& app);

// The program that opens the report and its one argument, for running without
// a shell: the first entry of `browser` (the value of the BROWSER variable, a
// colon-separated list; empty when unset) or else xdg-open, then the report's
// name as the operating system knows it.
std::vector<std::string> viewerCommand(std::string_view browser, std::string_view reportName);

}  // namespace plovenka
