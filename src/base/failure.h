#pragma once
// Failure codes and the one path they travel: an operation throws `Failure`,
// `attempt` hands it to the installed handler and obeys its answer.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace plovenka {

// The program's failure codes, by what they mean; the numbers are those the
// user reads ("Číslo chyby") and the run log keeps.
enum class FailureCode : std::int16_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  DivisionByZero = 11,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  FileAlreadyExists = 58,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

constexpr std::int16_t number(FailureCode code) {
  return static_cast<std::int16_t>(code);
}

// What the file of a failing operation is to the program.
enum class FileKind { None, Configuration, RunLog, Project, Report };

// Thrown by a low-level operation that failed; never seen outside `attempt`.
// The file name (as the program built it) and the kind are filled in by the
// operation that knows them, on the way to the handler.
struct Failure {
  FailureCode code;
  std::string file = {};
  FileKind kind = FileKind::None;
};

// Why the program ends: one that cannot go on (its configuration is missing or
// damaged, the terminal cannot be used) leaves a message that must stay
// readable, even where the console window would close with the program.
enum class EndReason : std::uint8_t { Normal, Failure };

// Ends the program: unwinds to main, which restores the terminal, closes the
// files and exits 0. `farewell` (CP852) is printed once the terminal is restored.
struct ProgramEnd {
  std::string farewell;
  EndReason reason = EndReason::Normal;
};

enum class Answer { Retry, Skip };
// The handler answers retry or skip; for a retry it may give the operation a
// new file name in `failure.file`.
using FailureHandler = std::function<Answer(Failure& failure)>;

// English name of a failure code, for the rare message printed outside the console.
std::string_view failureName(FailureCode code);

// The file an operation works on: the variable that holds its name (a retry
// reads it anew, and a new name from the handler is put there) and its kind.
struct FileRef {
  std::string* name = nullptr;
  FileKind kind = FileKind::None;
};

class FailurePath {
 public:
  // The handler answers retry or skip, or ends the program by throwing ProgramEnd.
  void install(FailureHandler handler) { handler_ = std::move(handler); }

  // Hands a failure to the handler. A failure while the handler runs ends the program.
  Answer ask(Failure& failure);

  // Try, ask, obey: runs `op` until it succeeds (true) or the handler answers
  // skip (false). `op` must leave its results untouched when it throws, and
  // must read its inputs anew on each call (a retry may follow a new file name).
  template <class Op>
  bool attempt(Op&& op, FileRef file = {}) {
    for (;;) {
      try {
        op();
        return true;
      } catch (Failure& failure) {
        if (file.name != nullptr) {
          failure.file = *file.name;
          failure.kind = file.kind;
        }
        if (ask(failure) == Answer::Skip) return false;
        if (file.name != nullptr) *file.name = failure.file;
      }
    }
  }

 private:
  FailureHandler handler_;
  FailureCode active_{};  // the code being handled
  bool handling_ = false;
};

}  // namespace plovenka
