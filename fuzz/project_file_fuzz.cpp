// Opening a project file of random bytes through the real dialog, then saving
// what was read and opening that again: the 24 values are those of the
// reference field rules, the run log shows each of them, a short or broken
// file goes to the error handler, and a saved project reads back with the
// same texts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/error_handler.h"
#include "files/project_file.h"
#include "fuzz_support.h"
#include "reference.h"
#include "support/file_order.h"
#include "support/scripted_terminal.h"
#include "text/number_text.h"

namespace plovenka {
namespace {

// The lines of a project file.
constexpr const auto& kLines = test::kFileOrder;

// The texts whose number, read back, prints as 9.999999 and the power below.
bool powerOfTenException(const std::string& text) {
  return text == " 1E-38 " || text == "-1E-38 " || text == " 1E+28 " || text == "-1E+28 ";
}

// A run of the program's dialogs on a scripted keyboard, with the run log open.
struct Run {
  explicit Run(std::string_view keys, Projekt& p) : terminal(keys), app(console, p) {
    console.failures().install([this](Failure& failure) { return ChybovaObsluha(app, failure); });
    p.nazevSouboru = "plovenka.log";
    app.log.open(p.nazevSouboru);
  }
  template <class Dialog>
  bool ends(Dialog dialog) {
    try {
      dialog(app);
      return false;
    } catch (const ProgramEnd&) {
      return true;
    }
  }
  test::ScriptedTerminal terminal;
  Console console{terminal};
  App app;
};

constexpr std::string_view kReadStart = "Začátek - Čtení ze souboru "_cp;
constexpr std::string_view kReadEnd = "Konec - Čtení ze souboru "_cp;
constexpr std::string_view kFailureNumber = "Číslo chyby: "_cp;

std::string logSection(const std::string& log, std::string_view name) {
  const std::string begin = std::string(kReadStart).append(name) + "\r\n";
  const std::string end = std::string(kReadEnd).append(name) + "\r\n";
  const std::size_t from = log.find(begin);
  const std::size_t to = log.find(end);
  if (from == std::string::npos || to == std::string::npos || to < from) return "<missing>";
  return log.substr(from + begin.size(), to - from - begin.size());
}

void check(std::string_view bytes) {
  fuzz::writeFile("p.swi", bytes);
  fuzz::writeFile("plovenka.log", "");

  // The reference: 24 number fields; where one is missing (62) or beyond the
  // single range (6), the error handler takes over.
  const std::string_view readable = reference::readable(bytes);
  std::array<float, 24> values{};
  std::size_t read = 0;
  int failure = 0;
  for (std::size_t pos = 0; read < values.size(); ++read) {
    const auto field = reference::numberField(readable, pos);
    const auto value = field ? reference::leadingNumber(field->text) : std::nullopt;
    if (!value) {
      failure = field ? 6 : 62;
      break;
    }
    values[read] = *value;
    pos = field->next;
  }

  Projekt p;
  Run open("p<Enter>", p);
  const bool ended = open.ends(NacistZeSouboru);
  FUZZ_CHECK(ended == (failure != 0));
  for (std::size_t k = 0; k < read; ++k) FUZZ_CHECK(fuzz::sameFloat(p.*kLines[k], values[k]));
  if (ended) {
    const std::string screen = open.console.screenText();
    // The screen text has no trailing blanks.
    const std::string line = std::string(kFailureNumber) + " " + std::to_string(failure) + "\n";
    FUZZ_CHECK(screen.find(line) != std::string::npos);
    return;
  }
  std::string shown;
  for (float v : values) shown += numberText(v) + "\r\n";
  FUZZ_CHECK(logSection(fuzz::readFile("plovenka.log"), "p.swi") == shown);
  bool noMeasurements = true;
  for (std::size_t k = 3; k < 23; ++k) noMeasurements = noMeasurements && values[k] == 0;
  FUZZ_CHECK(p.vlastniObjem == (noMeasurements && values[23] != 0 ? 1.0f : 0.0f));

  // Saved (no backup) and opened again: the same 24 texts.
  p.zaloha = 0;
  Run save("a<Enter>q<Enter>", p);
  FUZZ_CHECK(!save.ends(UlozitDoSouboru));
  FUZZ_CHECK(fuzz::readFile("q.swi") == shown);
  FUZZ_CHECK(!fuzz::fileExists("q.bak"));
  Projekt again;
  Run reopen("q<Enter>", again);
  FUZZ_CHECK(!reopen.ends(NacistZeSouboru));
  for (std::size_t k = 0; k < kLines.size(); ++k) {
    const std::string text = numberText(values[k]);
    FUZZ_CHECK(numberText(again.*kLines[k]) == text || powerOfTenException(text));
  }
}

}  // namespace
}  // namespace plovenka

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plovenka::fuzz::scratchDir(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plovenka::check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
