// Opening a document in the user's viewer.

#include "platform/viewer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/process.h"
#include "platform/system_files.h"

namespace plovenka {

// Splits the browser list into entries, words and characters, putting the document's path in only
// after the splitting, so blanks or colons in a name never break an argument. openDocument feeds
// it the environment's value and passes the resulting commands to openViewer.
std::vector<std::vector<std::string>> viewerCommands(std::string_view browser,
                                                     std::string_view name) {
  std::string path = system_files::systemPath(name);
  // A name that begins with "-" would be taken for an option.
  if (path.starts_with('-')) path.insert(0, "./");
  std::vector<std::vector<std::string>> commands;
  // For "a:b" `from` goes 0, 2, 4 and stops past the size of 3; the position after a trailing
  // colon gives an empty entry.
  for (std::size_t from = 0; from <= browser.size();) {
    const std::size_t colon = std::min(browser.find(':', from), browser.size());
    const std::string_view entry = browser.substr(from, colon - from);
    from = colon + 1;
    std::vector<std::string> argv;
    bool named = false;  // the entry says where the name goes
    for (std::size_t pos = 0; pos < entry.size();) {
      pos = entry.find_first_not_of(" \t", pos);
      if (pos == std::string_view::npos) break;
      const std::size_t end = std::min(entry.find_first_of(" \t", pos), entry.size());
      const std::string_view word = entry.substr(pos, end - pos);
      std::string arg;
      for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == 's') {
          arg += path;
          named = true;
          // Skipping the second character keeps pairs whole: "%%s" yields a literal "%s" and
          // leaves `named` false.
          ++i;
        } else if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') {
          arg += '%';
          ++i;
        } else {
          arg += word[i];
        }
      }
      argv.push_back(std::move(arg));
      pos = end;
    }
    if (argv.empty()) continue;  // an empty entry names no program
    // "view -r" becomes view, -r, path.
    if (!named) argv.push_back(path);
    commands.push_back(std::move(argv));
  }
  // Also reached when the list holds only colons and blanks.
  if (commands.empty()) commands.push_back({std::string(defaultViewer()), path});
  return commands;
}

void openDocument(std::string_view name, const ViewerHooks& hooks) {
  const char* browser = std::getenv("BROWSER");
  // A string_view must not be built from the null that getenv returns for an unset variable.
  openViewer(viewerCommands(browser != nullptr ? browser : "", name), hooks);
}

}  // namespace plovenka
