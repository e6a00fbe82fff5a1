// A paste at the main menu's line input, as the terminal delivers it: the
// built program on an 80x25 pseudo-terminal (TERM=xterm-256color,
// LC_ALL=C.UTF-8) gets 10 MiB at once, either plain text or a hostile mix of
// text and escape sequences (keys, unknown sequences, strings, mouse reports,
// C1 controls). The time is the program's CPU time from the paste to the
// moment it has read everything and waits for a key again; the counters give
// the wall time until then (with the 60 ms of quiet that show it waits) and
// how much its peak resident memory grew meanwhile. PLOVENKA_BENCH_PROGRAM
// names another build of the program to measure (one from before a change).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pty_child.h"

namespace {

using plovenka::bench::Clock;
using plovenka::bench::millisecondsBetween;
using plovenka::bench::PtyChild;

constexpr std::size_t kPasteBytes = 10 * 1024 * 1024;

// Text, then the keys a paste may carry (cursor keys plain and with Ctrl,
// Backspace), sequences that are no key (an SGR colour, an OSC title, a mouse
// report, bracketed-paste marks, CSI as the C1 control), Alt with a letter,
// and Czech letters in UTF-8.
constexpr std::string_view kHostileUnit =
    "Plovouc\xc3\xad text \x1b[A\x1b[1;5D\x1b[38;2;1;2;3m\x1b]0;titulek\x07"
    "\x1b[M !!\x1bx\xc2\x9b"
    "2J\x1b[200~vlo\xc5\xbe"
    "en\xc3\xbd\x1b[201~\x7f";
constexpr std::string_view kPlainUnit = "Plovouc\xc3\xad text bez escape sekvenc\xc3\xad. ";

std::string program() {
  const char* other = std::getenv("PLOVENKA_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : PLOVENKA_PROGRAM;
}

std::string repeated(std::string_view unit, std::size_t size) {
  std::string bytes;
  bytes.reserve(size + unit.size());
  while (bytes.size() < size) bytes += unit;
  bytes.resize(size);
  return bytes;
}

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/plovenka-paste-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ofstream(dir_ / "plovenka.cfg", std::ios::binary)
        << "pathtmp=standard\r\nbackup=0\r\ndeltmp=0\r\n";
  }
  ~Folder() { std::filesystem::remove_all(dir_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string path() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

void BM_paste(benchmark::State& state, std::string_view unit) {
  const std::string bytes = repeated(unit, kPasteBytes);
  double wallMs = 0;
  double growthKiB = 0;
  for (auto _ : state) {
    const Folder folder;
    PtyChild child(
        {program()},
        {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + folder.path()},
        folder.path());
    child.waitUntilWaiting();  // the splash screen
    child.send("x");
    child.waitUntilWaiting();  // the main menu's "Volba? "
    const long peakBefore = child.peakResidentKiB();
    const double cpuBefore = child.cpuSoFarMs();
    const Clock::time_point start = Clock::now();
    child.paste(bytes);
    child.waitUntilWaiting();
    const Clock::time_point settled = Clock::now();
    const double cpuMs = child.cpuSoFarMs() - cpuBefore;
    wallMs += millisecondsBetween(start, settled);
    growthKiB += static_cast<double>(child.peakResidentKiB() - peakBefore);
    state.SetIterationTime(cpuMs / 1e3);
    child.closeTerminal();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wallMs / n;
  state.counters["peak_KiB_more"] = growthKiB / n;
  state.SetLabel("10 MiB at the main menu's input; time is the program's CPU");
}
BENCHMARK_CAPTURE(BM_paste, hostile, kHostileUnit)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_paste, plain, kPlainUnit)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
