#include "files/file_name_prompt.h"

#include "app/app.h"

namespace plovenka {

namespace {
constexpr std::size_t kNejdelsiNazev = 8;
}  // namespace

std::string zadatKratkyNazev(App& app, std::string_view question) {
  for (;;) {
    app.con.printText(kConsole, question);
    std::string name = app.con.inputText({});
    if (name.size() <= kNejdelsiNazev) return name;
  }
}

}  // namespace plovenka
