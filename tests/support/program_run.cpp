/*
 * Backs tests that play a whole session: constructing a run switches the process into a fresh
 * directory and writes the configuration there, run() feeds the scripted keys until the program
 * throws its end, and the expect functions compare what was shown or logged. The current directory
 * belongs to the whole process, so two runs must not overlap in parallel threads.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp852.h"
#include "shell/shell.h"
#include "support/diff.h"

namespace plovenka::test {

namespace fs = std::filesystem;

WorkingDirectory::WorkingDirectory() : previous_(fs::current_path().string()) {
  fs::current_path(dir_.path());
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  // Leaves the directory before dir_'s destructor, which runs after this body, removes it.
  fs::current_path(previous_, ec);
  // A test may have taken write access away from a directory inside.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path(), ec)) {
    // Deleting entries needs write and search access to their directory, so the owner's bits are
    // added back for that removal.
    if (entry.is_directory(ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

LocalTime testClock() {
  return {2026, 12, 22, 14, 5, 9, 0};
}

ProgramRun::ProgramRun(std::string_view keys, std::string_view cfg) : terminal(keys) {
  // dir is the first member, so the working directory has already changed and this relative name
  // lands in the temporary one. An empty cfg leaves no file.
  if (!cfg.empty()) writeFile("plovenka.cfg", cfg);
}

std::string ProgramRun::run() {
  try {
    runPlovenka(app);
  } catch (const ProgramEnd& end) {
    // Any other exception passes through to the test with ended still false.
    ended = true;
    return cp852::toUtf8(end.farewell);
  }
}

namespace {

// Compares a text with the golden file at `path`, or writes the file with
// PLOVENKA_UPDATE_GOLDEN=1.
void expectGolden(const std::string& dump, const std::string& path) {
  // Only the first character counts; an updating run passes without comparing anything.
  if (const char* update = std::getenv("PLOVENKA_UPDATE_GOLDEN"); update && *update == '1') {
    fs::create_directories(fs::path(path).parent_path());
    writeFile(path, dump);
    return;
  }
  const std::string expected = readFile(path);
  if (expected == dump) return;
  ADD_FAILURE() << "text differs from " << path << ":\n"
                << lineDiff(expected, dump) << "\nwhole text:\n"
                << dump;
}

}  // namespace

void expectScreen(const std::string& dump, const std::string& name) {
  expectGolden(dump, std::string(PLOVENKA_TEST_DATA) + "/golden/" + name + ".screen");
}

void expectLog(const std::vector<std::string>& lines, const std::string& name) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  expectGolden(text, std::string(PLOVENKA_TEST_DATA) + "/golden/" + name + ".log");
}

void expectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // Runs to the longer length so that a missing or surplus line also counts as a difference.
  const std::size_t n = std::max(actual.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string a = i < actual.size() ? actual[i] : "<none>";
    const std::string e = i < expected.size() ? expected[i] : "<none>";
    if (a != e) {
      std::string context;
      for (std::size_t k = (i > 3 ? i - 3 : 0); k < std::min(actual.size(), i + 4); ++k) {
        context += "  " + std::to_string(k + 1) + ": " + actual[k] + "\n";
      }
      ADD_FAILURE() << "line " << i + 1 << " differs\n  want: [" << e << "]\n  got:  [" << a
                    << "]\nactual around it:\n"
                    << context;
      return;
    }
  }
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace plovenka::test
