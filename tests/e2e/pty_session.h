#pragma once
// The built program on a pseudo-terminal of its own, read back through a
// terminal emulator (libvterm): what a person would see, cell by cell. The
// program runs as a job of a small shell: the shell leads the terminal's
// session, the program has a process group of its own in the foreground, and
// the shell takes the terminal back when the program stops, as job control
// does.

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace plovenka::e2e {

// One cell as the emulator shows it.
struct ShownCell {
  char32_t ch = U' ';
  int fg = 7;  // PC colour 0..15; -1 for a colour outside the PC palette
  int bg = 0;  // PC colour 0..7, the same
};

struct SessionOptions {
  std::string binary;
  std::string workDir;
  std::string term = "xterm-256color";
  int cols = 80;
  int rows = 25;
  std::vector<std::pair<std::string, std::string>> env;  // set on top of ours
  // Standard input on a pseudo-terminal of its own, so that closing it is the
  // end of input while the terminal itself stays there to be looked at.
  bool separateInput = false;
  // Bold brightens the eight basic colours (terminals with only eight).
  bool boldIsBright = false;
  // Resource limits for the program (RLIMIT_FSIZE, ...).
  std::vector<std::pair<int, unsigned long long>> limits;
  // Arguments after the program's name; with any, `binary` is searched in PATH.
  std::vector<std::string> args;
  // The program is a Windows one under Wine's console, whose translation to
  // the terminal writes ESC [ m for "foreground 7" alone (it resets the
  // background as well, which Wine does not write again): it is read so.
  bool wineConsole = false;
  // The user id the program runs as (its group id the same, no other
  // groups); -1 for the test's own. Taking another needs root.
  int account = -1;
};

class PtySession {
 public:
  explicit PtySession(const SessionOptions& options);
  ~PtySession();  // a program still running is killed
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  using Clock = std::chrono::steady_clock;

  // Types the bytes, reading what the program writes meanwhile (so that a
  // long paste cannot stall on a program that answers every key).
  void type(std::string_view bytes);
  // Reads what the program writes until `done` holds (checked whenever the
  // output has been quiet for a moment) or the time is up; returns `done()`.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Waits until the program has read every key typed so far.
  bool waitForKeysRead(std::chrono::milliseconds timeout);
  // Bytes typed that nobody has read (after the end: what the shell would get).
  int unreadKeys() const;
  // Waits for the program to end; the wait status, or nullopt on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout);
  bool running() const { return !status_.has_value(); }
  pid_t pid() const { return pid_; }  // the program's
  // Whether the program is stopped (by SIGTSTP, SIGSTOP ...).
  bool stopped() const { return stopped_; }
  // As the shell's fg: the terminal to the program, and SIGCONT.
  void foreground();
  // What the program has used of the machine so far: its CPU time (user and
  // system) and how often it went to sleep and woke again (voluntary context
  // switches of its main thread).
  struct Usage {
    long cpuMs = 0;
    long wakeups = 0;
  };
  Usage usage() const;
  // Writes on the terminal as another program would.
  void scribble(std::string_view bytes);

  void resize(int cols, int rows);
  void signal(int sig);
  // Closes the program's standard input (separate input) or the whole terminal.
  void closeInput();
  void closeTerminal();

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  ShownCell cell(int row, int col) const;  // 1-based
  std::pair<int, int> cursor() const;      // row, column, 1-based
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreen() const { return altScreen_; }
  // Whether the pen (colours and attributes for what comes next) is the default.
  bool penIsDefault() const;
  std::string text() const;  // rows as UTF-8, trailing blanks dropped
  const std::string& output() const { return output_; }

  // The modes of the terminal now, and before the program started.
  termios modes() const;
  const termios& initialModes() const { return initialModes_; }

 private:
  [[noreturn]] void runShell(int inputSlave, int reports, int commands);
  void pump(int timeoutMs);
  void drainQuietly();
  void reap();
  std::string wineAttributes(std::string_view bytes);

  SessionOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes can be read after the program ends
  int inputMaster_ = -1;
  int inputSlave_ = -1;  // kept open to see how much typed input waits unread
  pid_t pid_ = -1;       // the program
  pid_t shellPid_ = -1;  // the shell whose job it is
  int reports_ = -1;     // from the shell: the program's wait statuses
  int commands_ = -1;    // to the shell: "f" for fg
  std::optional<int> status_;
  bool stopped_ = false;
  termios initialModes_{};

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string output_;
  std::string wineHeld_;  // the start of an ESC [ m that a read cut off
  bool masterOpen_ = true;

  friend struct SessionCallbacks;
};

}  // namespace plovenka::e2e
