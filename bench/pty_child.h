#pragma once
// A program run on an 80x25 pseudo-terminal and watched from outside, as the
// user's terminal sees it: every byte it writes and when it came, whether it
// sits waiting for a key, and what it cost when it ends.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka::bench {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to);

// What the end of a run cost.
struct ChildEnd {
  double exitMs = 0;           // from closing the terminal to the end of the process
  double cpuAfterMs = 0;       // CPU time spent after the terminal was closed
  double cpuTotalMs = 0;       // CPU time of the whole run (user + system)
  double cpuBeforeMs = 0;      // CPU time up to the moment the terminal was closed
  long maxRssKiB = 0;          // peak resident memory of the whole run (wait4)
  long rssWaitingKiB = 0;      // resident memory just before the end, counted page by page
  long privateWaitingKiB = 0;  // of it the pages no other process maps (clean or written)
  bool endedBefore = false;    // the program had ended on its own already
};

class PtyChild {
 public:
  // How long the output must stay quiet before the program counts as waiting.
  static constexpr int kQuietMs = 60;

  // Starts argv[0] (a full path) in `dir` with exactly `env` on a fresh
  // 80x25 pseudo-terminal.
  PtyChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::string& dir);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // Reads the output until the program has drawn everything and waits for a
  // key: no output for kQuietMs and the process found asleep in a call that
  // waits for input (read on standard input, poll, select and their kin).
  // Returns the time of the last byte read. Throws std::runtime_error when the
  // program ends first or nothing settles within a few seconds.
  Clock::time_point waitUntilWaiting();

  // Reads until the next byte arrives or the program ends; returns that moment.
  Clock::time_point waitForReaction();

  void send(std::string_view bytes);
  // The same for a paste larger than the terminal's buffers: what the program
  // writes meanwhile is read, so that it never waits for its output.
  void paste(std::string_view bytes);

  // CPU time (user and system) of the program so far, and its resident
  // memory now and at its peak, counted page by page; of the resident memory
  // now, the private part: pages that no other process maps.
  double cpuSoFarMs() const;
  long residentNowKiB() const;
  long privateNowKiB() const;
  long peakResidentKiB() const;

  // Closes the terminal (the end of input, with the hang-up that goes with
  // it) and waits for the program to end.
  ChildEnd closeTerminal();

  Clock::time_point started() const { return start_; }
  std::size_t bytesRead() const { return out_.size(); }
  const std::string& output() const { return out_; }

 private:
  bool readFor(int timeoutMs);  // false when nothing came
  bool asleepWaitingForInput() const;
  bool reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  bool hungUp_ = false;
  bool reaped_ = false;
  int status_ = 0;
  long maxRssKiB_ = 0;
  double cpuTotalMs_ = 0;
  Clock::time_point start_;
  Clock::time_point lastByte_;
  std::string out_;
};

}  // namespace plovenka::bench
