#pragma once
// The console and text-file layer: the 80x25 console with its print items and
// line input, key polling, date and time texts, numbered file channels,
// deleting files, running a program, and ending the program. Every fallible
// operation here is carried out through the installed failure handler.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp852.h"
#include "base/failure.h"
#include "base/screen.h"
#include "console/channels.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "text/wide.h"

namespace plovenka {

inline constexpr int kConsole = 0;  // channel 0 is the console

using Clock = std::function<LocalTime()>;

class Console {
 public:
  explicit Console(Terminal& terminal, Clock clock = systemTime);

  FailurePath& failures() { return failures_; }
  const Screen& screen() const { return screen_; }
  // The console's text down to its last non-blank row, as CP852 lines: what a
  // user must still read after the program has ended.
  std::string screenText() const;

  // Print items. On channel 0 they obey the fit rule; on a file channel they
  // write exactly the same characters with no row width.
  void printText(int channel, std::string_view text);
  void printNumber(int channel, float value);
  void printInteger(int channel, std::int16_t value);
  void printZone(int channel);  // the comma-separated print: pad to the next 14-column zone
  // Text that is UTF-8 already, for a letter that CP852 lacks (see
  // Channels::writeUtf8); the console shows it as CP852.
  void printUtf8(int channel, std::string_view utf8);
  void endLine(int channel);

  // An omitted argument keeps the current row, column or colour. Computed
  // arguments are rounded to a whole number first; outside row 1..25,
  // column 1..80, foreground 0..15, background 0..7 the failure is code 5.
  void moveCursor(std::optional<Wide> row, std::optional<Wide> col);
  void setColours(std::optional<Wide> fg, std::optional<Wide> bg);
  void clearScreen();

  // The line input: prompt, "? ", an edited line, and its own retry dialogue.
  std::string inputText(std::string_view prompt);
  float inputNumber(std::string_view prompt);

  // The next waiting key without echo: "" when none waits, one character, or
  // a zero character and the scan code for an extended key. Never waits.
  std::string pollKey();
  // The same, waiting until a key comes (never ""): the loop that polls until
  // a key is pressed, without spending anything while nobody types. The
  // break key is dropped here too.
  std::string waitKey();

  std::string dateText();  // "MM-DD-YYYY"
  std::string timeText();  // "HH:MM:SS", seconds rounded from hundredths

  // The operations on files. Each failure reaches the handler with the file's
  // name and kind; a new name the handler gives is put into `name`, which a
  // retry reads anew (so pass the variable that names the file). Each returns
  // true when done, false when the user chose to skip it.
  //
  // After a skipped open, or a skipped write on a file opened for output or
  // appending (the run log), every later print or read on that channel is
  // skipped without a word until it is closed. A skipped read leaves `target`
  // as it was and passes over the field that failed. An output file may be
  // written as UTF-8 (see Channels::setEncoding).
  [[nodiscard]] bool openFile(std::string& name, int channel, FileMode mode, FileKind kind,
                              FileEncoding encoding = FileEncoding::Cp852);
  [[nodiscard]] bool readNumberField(int channel, float& target);
  [[nodiscard]] bool readTextField(int channel, std::string& target);
  // True when the file was completely read or written; false after a skipped
  // open, write or close. An output file that is not complete is not put in
  // place: the file of its name stays as it was.
  [[nodiscard]] bool closeFile(int channel);
  // Whether the channel is open, given up or not (a channel whose open was
  // skipped counts as open).
  bool isOpen(int channel) const { return channels_.isOpen(channel); }
  void closeAllFiles();
  [[nodiscard]] bool deleteFile(std::string& name, FileKind kind);

  // Opens the document `name` in the user's viewer (see openDocument and openViewer:
  // a viewer that keeps the terminal gets it in its normal mode and is waited
  // for, and the whole screen is drawn anew afterwards; a desktop viewer runs
  // detached). True when one started, false when the user skipped the failure.
  [[nodiscard]] bool openDocument(std::string_view name);

  // Closes all files and ends the program; `farewell` (CP852) is shown on the
  // terminal once it is restored.
  [[noreturn]] void endProgram(std::string farewell = {}, EndReason reason = EndReason::Normal);

 private:
  void put(std::string_view text);  // raw characters at the cursor
  void fit(std::size_t length);
  void printItem(int channel, std::string_view text);
  // Try, ask, obey for an operation on an open file channel: nothing once the
  // file was given up; skipped, the rest of the file is given up too (for an
  // input file, only the field that failed). True when done.
  template <class Op>
  bool onChannel(int channel, Op&& op) {
    if (channels_.failed(channel)) return false;
    if (failures_.attempt(op, fileOn(channel))) return true;
    channels_.giveUp(channel);
    return false;
  }
  std::string readLine();
  std::string nextKey(KeyWait wait);
  // Sounds the one beep for the refused keys of a burst, if one is owed.
  void settleBeep();
  [[noreturn]] void breakOut();
  void showIfChanged();

  Terminal& terminal_;
  Clock clock_;
  Screen screen_;
  Channels channels_;
  // The name and kind of the file open on each channel, for its failures.
  struct ChannelFile {
    std::string name;
    FileKind kind = FileKind::None;
  };
  std::map<int, ChannelFile> files_;
  FileRef fileOn(int channel);
  FailurePath failures_;
  bool dirty_ = true;
  bool beepOwed_ = false;
};

}  // namespace plovenka
