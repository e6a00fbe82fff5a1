// A whole session in-process: the program on a scripted keyboard runs the
// worked example (a person of 70 kg, g 9.81, water 998.2 and the twenty body
// measurements) from the main menu to the results and back, over and over,
// then ends through Konec. Reports calculations per second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "base/cp852.h"
#include "shell/shell.h"
#include "support/scripted_terminal.h"

namespace {

using namespace plovenka;

// One pass of the main menu: a new project, the mass, g from the menu (9.81),
// water from the menu (998.2), the twenty measurements in centimetres, no
// saving, and from the results back to the main menu.
std::string oneCalculation() {
  std::string keys = "1<Enter>70<Enter>2<Enter>1<Enter>1<Enter>";
  for (const char* cm : {"20", "15", "25", "12", "10", "60", "35", "20", "10", "6",
                         "65", "18", "9",  "3",  "18", "9",  "85", "26", "10", "8"}) {
    keys += cm;
    keys += "<Enter>";
  }
  return keys + "n<Enter>2<Enter>";
}

// A working directory of its own with a plovenka.cfg, for the whole benchmark.
class Workplace {
 public:
  Workplace() : previous_(std::filesystem::current_path()) {
    char pattern[] = "/tmp/plovenka-session-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ofstream(dir_ / "plovenka.cfg", std::ios::binary)
        << "pathtmp=standard\r\nbackup=0\r\ndeltmp=0\r\n";
    std::filesystem::current_path(dir_);
  }
  ~Workplace() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string takeLog() const {
    std::ifstream in(dir_ / "plovenka.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::filesystem::remove(dir_ / "plovenka.log");
    return text.str();
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

struct Run {
  bool endedByKonec = false;  // every key used and the program ended at Konec
};

Run runProgram(const std::string& keys) {
  test::ScriptedTerminal terminal(keys);
  Console console(terminal, [] { return LocalTime{2026, 12, 22, 14, 5, 9, 0}; });
  Projekt projekt;
  App app(console, projekt);
  Run run;
  try {
    runPlovenka(app);
  } catch (const ProgramEnd& end) {
    run.endedByKonec = end.farewell.empty() && terminal.finished();
  }
  return run;
}

void BM_session(benchmark::State& state) {
  const auto calculations = static_cast<int>(state.range(0));
  std::string keys = "s";  // the splash screen's key
  for (int i = 0; i < calculations; ++i) keys += oneCalculation();
  keys += "4<Enter>k";  // Konec, and its key

  Workplace workplace;
  // The script must lead through every screen as meant: checked once, untimed.
  if (!runProgram(keys).endedByKonec) {
    state.SkipWithError("the key script no longer fits the program's screens");
    return;
  }
  if (workplace.takeLog().find("Procedura - Výpočet"_cp) == std::string::npos) {
    state.SkipWithError("the key script no longer reaches the calculation");
    return;
  }
  state.SetLabel("main menu to results and back");

  for (auto _ : state) {
    benchmark::DoNotOptimize(runProgram(keys));
    state.PauseTiming();
    workplace.takeLog();
    state.ResumeTiming();
  }
  state.counters["calculations/s"] = benchmark::Counter(
      static_cast<double>(calculations) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_session)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
