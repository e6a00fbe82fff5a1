// The configuration file plovenka.cfg through the real start-up, in a scratch
// working directory: the three fields, the damaged-file message, the end of
// the file, and the settings and run log of a sound file.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "base/cp852.h"
#include "fuzz_support.h"
#include "reference.h"
#include "shell/shell.h"
#include "support/scripted_terminal.h"

using namespace plovenka;

namespace {

bool startsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Whether a run-log directory stays inside the scratch directory: relative,
// and no ".." among its parts.
bool staysInside(const std::string& dir) {
  if (dir.empty() || dir[0] == '/') return false;
  std::size_t start = 0;
  while (start <= dir.size()) {
    std::size_t end = dir.find('/', start);
    if (end == std::string::npos) end = dir.size();
    if (dir.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::scratchDir(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ::unlink("plovenka.log");
  fuzz::writeFile("plovenka.cfg", bytes);

  // What the reference rules make of the file.
  const std::string_view readable = reference::readable(bytes);
  std::array<std::string, 3> fields;
  bool complete = true;
  std::size_t pos = 0;
  for (std::string& f : fields) {
    const auto field = reference::textField(readable, pos);
    if (!field) {
      complete = false;
      break;
    }
    f = field->text;
    pos = field->next;
  }
  const bool damaged = !startsWith(fields[0], "pathtmp=") || !startsWith(fields[1], "backup=") ||
                       !startsWith(fields[2], "deltmp=");
  const bool standard = fields[0] == "pathtmp=standard";
  std::string cestaTmp;
  if (!standard && complete && !damaged) {
    cestaTmp = fields[0].substr(8);
    if (fields[0].back() != '\\') cestaTmp += '\\';
  }
  const std::string logName = cestaTmp + std::string("plovenka.log");
  const std::string logDir = cestaTmp.empty() ? "." : systemPath(cestaTmp);
  const std::string logPath = systemPath(logName);
  const bool nul = logName.find('\0') != std::string::npos;  // no file has such a name

  if (complete) {
    const Configuration cfg{fields};
    FUZZ_CHECK(cfg.damaged() == damaged);
    if (!damaged) {
      FUZZ_CHECK(cfg.standardPath() == standard);
      FUZZ_CHECK(cfg.cestaTmp() == cestaTmp);
      FUZZ_CHECK(cfg.zaloha() == (fields[1] == "backup=0" ? 0.0f : 1.0f));
      FUZZ_CHECK(cfg.mazatLog() == (fields[2] == "deltmp=1" ? 1.0f : 0.0f));
      // The run log may be anywhere; only a place inside the scratch
      // directory is tried for real.
      if (!staysInside(logDir)) return 0;
    }
  }

  test::ScriptedTerminal terminal;
  Console console(terminal);
  Projekt projekt;
  App app(console, projekt);
  bool ended = false;
  std::string farewell;
  try {
    startUp(app);
  } catch (const ProgramEnd& end) {
    ended = true;
    farewell = end.farewell;
  }
  const std::string screen = cp852::toUtf8(console.screenText());

  if (!complete) {
    FUZZ_CHECK(ended);
    FUZZ_CHECK(screen.find("Konec souboru plovenka.cfg!\n") != std::string::npos);
    FUZZ_CHECK(!fuzz::fileExists("plovenka.log"));
  } else if (damaged) {
    FUZZ_CHECK(ended);
    FUZZ_CHECK(screen == "Soubor plovenka.cfg je poškozen\nProveďte novou instalaci aplikace!\n");
    FUZZ_CHECK(cp852::toUtf8(farewell) == screen);
    FUZZ_CHECK(!fuzz::fileExists("plovenka.log"));
  } else if (!nul && isDirectory(logDir)) {
    FUZZ_CHECK(!ended);
    FUZZ_CHECK(projekt.cestaTmp == cestaTmp);
    FUZZ_CHECK(projekt.nazevSouboru == logName);
    FUZZ_CHECK(projekt.zaloha == (fields[1] == "backup=0" ? 0.0f : 1.0f));
    FUZZ_CHECK(projekt.mazatLog == (fields[2] == "deltmp=1" ? 1.0f : 0.0f));
    FUZZ_CHECK(startsWith(fuzz::readFile(logPath), "* * * Start aplikace * * * \r\n"));
    ::unlink(logPath.c_str());
  } else {
    // A run-log directory that does not exist: the error handler, which ends
    // the program when no key answers it.
    FUZZ_CHECK(ended);
    FUZZ_CHECK(nul || !fuzz::fileExists(logPath));
  }
  return 0;
}
