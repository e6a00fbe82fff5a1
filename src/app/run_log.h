#pragma once
// The run log: a plain-text trace of everything the program does. One line
// is a sequence of text, number and integer items joined with nothing between.
// A line whose write fails and is skipped gives the log up for the rest of the
// run, so a full disk asks once.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp852.h"
#include "console/console.h"

namespace plovenka {

inline constexpr int kRunLogChannel = 100;

// The run log's file: plovenka.log in the directory `cestaTmp`, which is empty
// for the working directory or ends in a backslash.
inline std::string runLogPath(const std::string& cestaTmp) {
  return cestaTmp + std::string("plovenka.log"_cp);
}

class RunLog {
 public:
  explicit RunLog(Console& console) : console_(console) {}

  // Opens the file named by `name` (read anew on retry, and given a new name
  // by the handler) for appending. Skipped, the run goes on without a log.
  void open(std::string& name) {
    static_cast<void>(console_.openFile(name, kRunLogChannel, FileMode::Append, FileKind::RunLog));
    opened_ = true;
  }
  void open(const std::string& name) {
    std::string path = name;
    open(path);
  }

  // Nothing is written before the log has been opened: while start-up reads
  // its configuration, and while the error handler deals with a failure of
  // the log's own open. This holds for the start alone. Once the log has been
  // open, a line written after the files were closed (the normal end closes
  // them before it deletes the log) is a failure of a channel that is not
  // open (52), and a failure while the handler runs ends the program.
  template <class... Items>
  void line(const Items&... items) {
    if (!opened_) return;
    (item(items), ...);
    console_.endLine(kRunLogChannel);
  }

 private:
  void item(std::string_view text) { console_.printText(kRunLogChannel, text); }
  void item(const std::string& text) { console_.printText(kRunLogChannel, text); }
  void item(float value) { console_.printNumber(kRunLogChannel, value); }
  void item(std::int16_t value) { console_.printInteger(kRunLogChannel, value); }

  Console& console_;
  bool opened_ = false;  // start-up has tried to open the log (or has skipped it)
};

}  // namespace plovenka
