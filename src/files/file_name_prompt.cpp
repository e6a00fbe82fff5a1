/*
 * Asks on the console until the name fits; callers append the extension afterwards.
 */
#include "files/file_name_prompt.h"

#include "app/app.h"

namespace plovenka {

std::string askShortName(App& app, std::string_view question) {
  for (;;) {
    app.con.printText(kConsole, question);
    std::string name = app.con.inputText({});
    // Eight bytes return, nine ask again.
    if (name.size() <= kLongestName) return name;
  }
}

}  // namespace plovenka
