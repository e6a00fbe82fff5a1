#pragma once
// Runs the whole program in-process: a scripted keyboard, the 80x25 model,
// a temporary working directory with its own plovenka.cfg, a fixed clock.

#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "support/diff.h"
#include "support/files.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace plovenka::test {

// A fresh temporary directory that becomes the working directory for the
// object's lifetime; removed with everything in it afterwards.
class WorkingDirectory {
 public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  const std::string& path() const { return dir_.path(); }

 private:
  test::TempDir dir_;
  std::string previous_;
};

inline constexpr std::string_view kDefaultCfg = "pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n";

// The fixed moment of every test run: 22 December 2026, 14:05:09.
LocalTime testClock();

struct ProgramRun {
  explicit ProgramRun(std::string_view keys, std::string_view cfg = kDefaultCfg);

  // Runs the program to its end; returns the farewell text (UTF-8).
  std::string run();
  // The console's text down to its last non-blank row (UTF-8).
  std::string screenText() const { return cp852::toUtf8(console.screenText()); }

  WorkingDirectory dir;
  ScriptedTerminal terminal;
  Console console{terminal, testClock};
  Projekt projekt;
  App app{console, projekt};
  bool ended = false;

  std::vector<std::string> log() const { return linesOf(readFile("plovenka.log")); }
  const std::vector<std::string>& snaps() const { return terminal.snapshots(); }
};

// Compares a screen dump with the golden file tests/golden/<name>.screen;
// with PLOVENKA_UPDATE_GOLDEN=1 in the environment it writes the file instead.
void expectScreen(const std::string& dump, const std::string& name);

// Compares the lines of a file (UTF-8, dates and times as the test clock
// gives them) with tests/golden/<name>.log, one line to a line; updated as
// the screens are.
void expectLog(const std::vector<std::string>& lines, const std::string& name);

// The lines of `a` followed by those of `b`.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// Compares lines with an expected list, reporting the first difference.
void expectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

}  // namespace plovenka::test
