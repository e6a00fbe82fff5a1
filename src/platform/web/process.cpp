// Opening a viewer in the browser: the document opens in a new tab of the
// page's browser, from the file's exact bytes, and the program goes on at
// once. Where the browser blocks the tab, the page shows a link to it.

#include <emscripten.h>

#include "base/failure.h"
#include "platform/process.h"

namespace plovenka {

namespace {

// clang-format off
EM_JS(int, web_open_document, (const char* path), {
  return Module['page']['openDocument'](FS, UTF8ToString(path)) ? 1 : 0;
});
// clang-format on

}  // namespace

void openViewer(const std::vector<std::vector<std::string>>& commands, const ViewerHooks&) {
  // Only the browser itself can show a document: no other program runs here.
  for (const auto& argv : commands) {
    if (argv.size() == 2 && argv[0] == defaultViewer() && web_open_document(argv[1].c_str()) != 0)
      return;
  }
  throw Failure{FailureCode::IllegalFunctionCall};
}

std::string_view defaultViewer() {
  return "new-tab";
}

}  // namespace plovenka
