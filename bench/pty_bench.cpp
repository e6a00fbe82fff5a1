// The program measured from outside, as a user's terminal sees it: each
// program runs on an 80x25 pseudo-terminal (TERM=xterm-256color,
// LC_ALL=C.UTF-8) beside the yardstick (floor: a bare curses program) and
// dialog and whiptail, round after round in the same run.
//
// A screen is complete when the program waits for a key: its output has
// been quiet for PtyChild::kQuietMs and the process sleeps in a call that
// waits for input. Its time is that of the last byte before the quiet.
//
// usage: plovenka_pty_bench [--rounds N] [--line-rounds M] PLOVENKA FLOOR

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_child.h"

namespace plovenka::bench {
namespace {

// An empty lineArgv makes run() skip the line-input rounds for this program, as for floor. An
// empty toLineInput makes lineInput() take the first settled screen as the input itself, as for
// dialog and whiptail.
struct Program {
  std::string name;
  std::vector<std::string> startArgv;  // its first screen
  std::vector<std::string> lineArgv;   // a run that reaches a line input; empty: none
  std::string toLineInput;             // keys from the first screen to the line input
};

// The samples of one figure, one for each run that got as far as measuring it.
struct Series {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  bool empty() const { return values.empty(); }
  // Takes the middle value, so a few slow rounds hardly move the result: 3, 9, 5 gives 5, and 3,
  // 9, 5, 7 gives (5 + 7) / 2 = 6. It returns 0 without samples, so a caller that must tell "none"
  // from a measured zero asks empty() first, as cell() does.
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
};

// What every measurement of one program gathers.
struct Results {
  // Filled by startUp(), which adds to all of these together or, when the run throws, to none.
  Series startMs, startCpuMs, startBytes, rssKiB, rssWaitingKiB, privateWaitingKiB, eofMs, eofCpuMs;
  // Filled by lineInput() step by step, so their lengths can differ: a run that ends at Esc leaves
  // the two EOF series without a sample.
  Series echoFirst, echoAscii, echoTwoByte, escMs, lineEofMs, lineEofCpuMs;
  int failures = 0;
};

// PtyChild passes the program exactly this environment, so the caller's own settings cannot change
// a result.
std::vector<std::string> environment(const std::string& home) {
  return {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + home};
}

// Pairs of tag and item, as the --menu option of dialog and whiptail takes them after its height,
// width and list height.
const std::vector<std::string> kMenu = {"1", "Nový projekt...",     "2", "Otevřít projekt...",
                                        "3", "O aplikaci Plovenka", "4", "Konec"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Searches fixed directories because PtyChild starts programs with execve, which does no PATH
// lookup. The first executable match wins; an empty string makes run() leave the program out of
// the comparison.
std::string onPath(const char* name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Runs the measurements in one shared working directory. Each call starts a fresh process and adds
// its figures to the caller's Results, so no state of a program carries over in memory between
// rounds.
class Bench {
 public:
  explicit Bench(std::string dir) : dir_(std::move(dir)), env_(environment(dir_)) {}

  void startUp(const Program& p, Results& r) {
    // Every run starts without a log left by an earlier one. A missing file is no error here.
    std::filesystem::remove(dir_ + "/plovenka.log");
    PtyChild child(p.startArgv, env_, dir_);
    const auto complete = child.waitUntilWaiting();
    const std::size_t bytes = child.bytesRead();
    const ChildEnd end = child.closeTerminal();
    // Samples are added only once closeTerminal() has returned, so a run that throws leaves no
    // partial set. The time counts from just before the fork and thus includes starting the
    // process.
    r.startMs.add(millisecondsBetween(child.started(), complete));
    r.startCpuMs.add(end.cpuBeforeMs);
    r.startBytes.add(static_cast<double>(bytes));
    r.rssKiB.add(static_cast<double>(end.maxRssKiB));
    r.rssWaitingKiB.add(static_cast<double>(end.rssWaitingKiB));
    r.privateWaitingKiB.add(static_cast<double>(end.privateWaitingKiB));
    r.eofMs.add(end.exitMs);
    r.eofCpuMs.add(end.cpuAfterMs);
  }

  void lineInput(const Program& p, Results& r) {
    std::filesystem::remove(dir_ + "/plovenka.log");
    PtyChild child(p.lineArgv, env_, dir_);
    child.waitUntilWaiting();
    if (!p.toLineInput.empty()) {
      child.send(p.toLineInput);
      child.waitUntilWaiting();
    }
    // Counts the bytes written in answer to `typed` as the growth of bytesRead() over one
    // settling: 1200 before and 1202 after gives 2. The program must already be waiting, or late
    // drawing would be counted as echo.
    auto echo = [&](std::string_view typed) {
      const std::size_t before = child.bytesRead();
      child.send(typed);
      child.waitUntilWaiting();
      return static_cast<double>(child.bytesRead() - before);
    };
    // Kept apart from echoAscii, so that anything the program writes only for the first character
    // stays out of that median.
    r.echoFirst.add(echo("a"));
    r.echoAscii.add(echo("a"));
    r.echoTwoByte.add(echo("ř"));
    // Taken before the write, so the figure includes delivering the key. waitForReaction() also
    // returns when the program ends, which gives a sample for programs that Esc closes without
    // output.
    const auto sent = Clock::now();
    child.send("\x1b");
    r.escMs.add(millisecondsBetween(sent, child.waitForReaction()));
    try {
      child.waitUntilWaiting();
    } catch (const std::runtime_error&) {
      return;  // Esc ended it (dialog and whiptail cancel their box)
    }
    const ChildEnd end = child.closeTerminal();
    // A program that ended before the closing reports 0 for both figures; adding those zeros would
    // pull the medians down.
    if (!end.endedBefore) {
      r.lineEofMs.add(end.exitMs);
      r.lineEofCpuMs.add(end.cpuAfterMs);
    }
  }

 private:
  // Must stay declared before env_: members are initialised in this order, and environment(dir_)
  // reads dir_ after the constructor's parameter has been moved from.
  std::string dir_;
  std::vector<std::string> env_;
};

// Turns an exception from one run into a count and a line on stderr, so the remaining rounds still
// take place. run() later derives its exit status from these counts.
void runGuarded(const std::function<void()>& measure, Results& r, const std::string& what) {
  try {
    measure();
  } catch (const std::exception& e) {
    ++r.failures;
    std::fprintf(stderr, "%s: %s\n", what.c_str(), e.what());
  }
}

// The format must take exactly one double. snprintf cuts the text at 31 characters.
std::string fmt(const char* format, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Shows "-" where nothing was measured, since median() alone would print a 0 that looks like a
// result.
std::string cell(const Series& s, const char* format) {
  return s.empty() ? "-" : fmt(format, s.median());
}

// Divides median by median: 6.5 against a floor of 5 gives "1.30". A missing series or a zero
// floor gives "-" instead of a division by zero.
std::string ratio(const Series& s, const Series& floor) {
  if (s.empty() || floor.empty() || floor.median() == 0) return "-";
  return fmt("%.2f", s.median() / floor.median());
}

// Columns of `widths` characters: the first left-aligned, the others right.
void printRow(const std::vector<std::string>& cells, const std::vector<int>& widths) {
  std::string line;
  // `widths` needs an entry for every cell; the table in run() uses 16 of each.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string& text = cells[i];
    int shown = 0;  // characters, not bytes
    // Skips UTF-8 continuation bytes, which have the form 10xxxxxx. The heading "echo ř" is 7
    // bytes but 6 characters, so it exactly fills its column of 6; counting bytes would shift the
    // columns after it.
    for (unsigned char c : text) shown += (c & 0xC0) != 0x80;
    // Text wider than its column gets no padding and pushes the row to the right. Without the
    // lower bound of 0, the negative difference would become a huge size in the cast.
    const std::string pad(static_cast<std::size_t>(std::max(0, widths[i] - shown)), ' ');
    line += i == 0 ? text + pad : "  " + pad + text;
  }
  std::puts(line.c_str());
}

// `target` is only the text to print; `met` is worked out separately by the caller, so a changed
// limit has to be changed in both.
struct Goal {
  std::string what;
  std::string target;
  double measured;
  bool met;
  const char* format;
};

void printGoals(const std::vector<Goal>& goals) {
  std::puts("");
  std::puts("Goals for plovenka:");
  for (const Goal& g : goals) {
    std::printf("  %-52s %10s  %-8s %s\n", g.what.c_str(), fmt(g.format, g.measured).c_str(),
                g.target.c_str(), g.met ? "met" : "MISSED");
  }
}

// Returns 2 for wrong usage, 1 when any run failed and 0 otherwise. Missed goals are printed but
// do not affect the status.
int run(int argc, char** argv) {
  int rounds = 60, lineRounds = 20;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (a == "--line-rounds" && i + 1 < argc) {
      lineRounds = std::atoi(argv[++i]);
    } else {
      // Made absolute because the child changes to the benchmark's directory before execve, where
      // a relative path would no longer lead to the program.
      paths.push_back(std::filesystem::absolute(a).string());
    }
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: %s [--rounds N] [--line-rounds M] PLOVENKA FLOOR\n", argv[0]);
    return 2;
  }

  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char pattern[] = "/tmp/plovenka-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string dir = pattern;
  // The temporary stream closes at the end of the statement, so the settings are completely
  // written before the first program starts.
  std::ofstream(dir + "/plovenka.cfg", std::ios::binary)
      << "pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n";

  // The order here is both the order within a round and that of the table's rows. The names are
  // keys: "floor", "plovenka" and "dialog" are looked up again in `results` below.
  std::vector<Program> programs = {
      {"floor", {paths[1]}, {}, {}},
      {"plovenka", {paths[0]}, {paths[0]}, "x"},  // the splash screen's key, then "Volba? "
  };
  if (const auto dialog = onPath("dialog"); !dialog.empty()) {
    programs.push_back(
        {"dialog",
         with({dialog, "--title", "Plovenka", "--menu", "Nový projekt", "0", "0", "4"}, kMenu),
         {dialog, "--inputbox", "Volba", "0", "0"},
         {}});
  }
  if (const auto whiptail = onPath("whiptail"); !whiptail.empty()) {
    programs.push_back(
        {"whiptail",
         with({whiptail, "--title", "Plovenka", "--menu", "Nový projekt", "14", "50", "4"}, kMenu),
         {whiptail, "--inputbox", "Volba", "8", "40"},
         {}});
  }

  Bench bench(dir);
  std::map<std::string, Results> results;
  // One round runs every program once, so that they share whatever the machine does.
  for (int round = 0; round < rounds; ++round) {
    for (const Program& p : programs) {
      runGuarded([&] { bench.startUp(p, results[p.name]); }, results[p.name], p.name);
    }
  }
  for (int round = 0; round < lineRounds; ++round) {
    for (const Program& p : programs) {
      if (p.lineArgv.empty()) continue;
      runGuarded([&] { bench.lineInput(p, results[p.name]); }, results[p.name], p.name);
    }
  }
  std::filesystem::remove_all(dir);

  std::printf(
      "80x25 pseudo-terminal, TERM=xterm-256color, LC_ALL=C.UTF-8; medians of %d start-ups "
      "and %d line inputs per program\n\n",
      rounds, lineRounds);
  const std::vector<int> widths = {8, 8, 7, 7, 5, 7, 7, 7, 7, 7, 7, 6, 6, 7, 7, 8};
  printRow({"program", "start ms", "x floor", "CPU ms", "bytes", "RSS KiB", "x floor", "RSS now",
            "private", "EOF ms", "EOF CPU", "echo a", "echo ř", "Esc ms", "EOF2 ms", "EOF2 CPU"},
           widths);
  // The reference stays valid although the loop below uses operator[], because inserting into a
  // std::map does not move its entries.
  const Results& floor = results["floor"];
  for (const Program& p : programs) {
    const Results& r = results[p.name];
    printRow({p.name, cell(r.startMs, "%.2f"), ratio(r.startMs, floor.startMs),
              cell(r.startCpuMs, "%.2f"), cell(r.startBytes, "%.0f"), cell(r.rssKiB, "%.0f"),
              ratio(r.rssKiB, floor.rssKiB), cell(r.rssWaitingKiB, "%.0f"),
              cell(r.privateWaitingKiB, "%.0f"), cell(r.eofMs, "%.2f"), cell(r.eofCpuMs, "%.2f"),
              cell(r.echoAscii, "%.0f"), cell(r.echoTwoByte, "%.0f"), cell(r.escMs, "%.1f"),
              cell(r.lineEofMs, "%.2f"), cell(r.lineEofCpuMs, "%.2f")},
             widths);
  }
  std::puts(
      "\nstart ms: from the start to the complete first screen (plovenka: the splash screen;\n"
      "dialog and whiptail: a menu of plovenka's four main-menu items); CPU ms and bytes: the\n"
      "CPU time used and the bytes written until then. RSS KiB: peak resident memory (wait4\n"
      "ru_maxrss); RSS now: resident memory at that screen, counted page by page (smaps);\n"
      "private: the part of it that no other process maps (Private_Clean + Private_Dirty).\n"
      "EOF: the terminal closed at that screen: ms to the end of the process and the CPU ms\n"
      "used meanwhile. echo: bytes written for a character typed at a line input after the\n"
      "first one (plovenka: the main menu's \"Volba? \"; dialog and whiptail: an input box).\n"
      "Esc: ms from Esc at that line input to the first byte of its effect. EOF2: the terminal\n"
      "closed at that line input.");

  const Results& me = results["plovenka"];
  const double startRatio =
      floor.startMs.median() > 0 ? me.startMs.median() / floor.startMs.median() : 0;
  const double rssRatio =
      floor.rssKiB.median() > 0 ? me.rssKiB.median() / floor.rssKiB.median() : 0;
  const double rssNowRatio = floor.rssWaitingKiB.median() > 0
                                 ? me.rssWaitingKiB.median() / floor.rssWaitingKiB.median()
                                 : 0;
  // Against dialog at its menu, in the same rounds; 0 when dialog is not installed.
  const auto dialog = results.find("dialog");
  // Looked up with find() above, since operator[] would create an empty entry for a dialog that
  // never ran.
  const double rssNowDialog = dialog == results.end() ? 0 : dialog->second.rssWaitingKiB.median();
  const double rssNowDialogRatio = rssNowDialog > 0 ? me.rssWaitingKiB.median() / rssNowDialog : 0;
  const double privateDialog =
      dialog == results.end() ? 0 : dialog->second.privateWaitingKiB.median();
  const double privateDialogRatio =
      privateDialog > 0 ? me.privateWaitingKiB.median() / privateDialog : 0;
  // The slower of the two closings counts, at the first screen and at the line input, so the goal
  // is met only if both medians keep to it.
  const double eofMs = std::max(me.eofMs.median(), me.lineEofMs.median());
  const double eofCpu = std::max(me.eofCpuMs.median(), me.lineEofCpuMs.median());
  // The rows against dialog also require a ratio above 0, because 0 stands for "nothing to compare
  // with" and must not pass as a good result. The echo rows demand exact medians: samples of 1 and
  // 2 bytes give 1.5, which misses.
  printGoals({
      {"start-up to the complete splash screen, x floor", "<= 1.30", startRatio, startRatio <= 1.30,
       "%.2f"},
      {"bytes written until the splash screen is complete", "<= 1000", me.startBytes.median(),
       me.startBytes.median() <= 1000, "%.0f"},
      {"bytes echoed for a typed \"a\" (after the first)", "1", me.echoAscii.median(),
       me.echoAscii.median() == 1, "%.0f"},
      {"bytes echoed for a typed \"ř\" (after the first)", "2", me.echoTwoByte.median(),
       me.echoTwoByte.median() == 2, "%.0f"},
      {"Esc at a line input takes effect, ms", "<= 30", me.escMs.median(), me.escMs.median() <= 30,
       "%.1f"},
      {"peak resident memory, x floor", "<= 1.10", rssRatio, rssRatio <= 1.10, "%.2f"},
      {"resident memory at the splash screen, x floor", "<= 1.20", rssNowRatio, rssNowRatio <= 1.20,
       "%.2f"},
      {"  the same, x dialog's at its menu", "< 1.00", rssNowDialogRatio,
       rssNowDialogRatio > 0 && rssNowDialogRatio < 1.00, "%.2f"},
      {"private memory at the splash screen, x dialog's", "< 1.00", privateDialogRatio,
       privateDialogRatio > 0 && privateDialogRatio < 1.00, "%.2f"},
      {"end of input to the end of the process, ms", "<= 50", eofMs, eofMs <= 50, "%.2f"},
      {"CPU used after the end of input, ms", "< 10", eofCpu, eofCpu < 10, "%.2f"},
  });
  int failures = 0;
  for (const auto& [name, r] : results) failures += r.failures;
  if (failures > 0) std::printf("\n%d runs failed (see above)\n", failures);
  return failures > 0 ? 1 : 0;
}

}  // namespace
}  // namespace plovenka::bench

// Catches what runGuarded() does not cover, such as a failed mkdtemp, and ends with the same
// status 1 as failed runs.
int main(int argc, char** argv) {
  try {
    return plovenka::bench::run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plovenka_pty_bench: %s\n", e.what());
    return 1;
  }
}
