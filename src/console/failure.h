#pragma once
// Failure codes and the one path they travel: an operation throws `Failure`,
// `attempt` hands the code to the installed handler and obeys its answer.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace plovenka {

// Thrown by a low-level operation that failed; never seen outside `attempt`.
struct Failure {
  int code;
};

// Ends the program: unwinds to main, which restores the terminal, closes the
// files and exits 0. `farewell` (CP852) is printed once the terminal is restored.
struct ProgramEnd {
  std::string farewell;
};

enum class Answer { Retry, Skip };
using FailureHandler = std::function<Answer(int code)>;

// English name of a failure code, for the rare message printed outside the console.
std::string_view failureName(int code);

class FailurePath {
 public:
  // The handler answers retry or skip, or ends the program by throwing ProgramEnd.
  void install(FailureHandler handler) { handler_ = std::move(handler); }

  // Hands a code to the handler. A failure while the handler runs ends the program.
  Answer ask(int code);

  // Try, ask, obey: runs `op` until it succeeds (true) or the handler answers
  // skip (false). `op` must leave its results untouched when it throws, and
  // must read its inputs anew on each call (a retry may follow a new file name).
  template <class Op>
  bool attempt(Op&& op) {
    for (;;) {
      try {
        op();
        return true;
      } catch (const Failure& failure) {
        if (ask(failure.code) == Answer::Skip) return false;
      }
    }
  }

 private:
  FailureHandler handler_;
  int active_ = 0;  // the code being handled, 0 when idle
};

}  // namespace plovenka
