#pragma once
// Opening a document in the user's viewer: the BROWSER setting, or the
// platform's default viewer.

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace plovenka {

// The programs that may open a document, each with its arguments, in the
// order to try them, for running without a shell: the entries of `browser`
// (the value of the BROWSER variable, a colon-separated list; empty when
// unset) split into words at blanks, entries without a word left out, or else
// the platform's default viewer (xdg-open; explorer on Windows). "%s" in a
// word stands for the document's name as the operating system knows it and "%%"
// for "%"; without "%s" the name is the last argument. A name beginning with
// "-" gets "./" before it.
std::vector<std::vector<std::string>> viewerCommands(std::string_view browser,
                                                     std::string_view name);

// Opens the document `name` (a name the program built) with the commands of
// the BROWSER variable for it, as openViewer does.
void openDocument(std::string_view name, const ViewerHooks& hooks);

}  // namespace plovenka
