/*
 * Keeps the console picture in memory and joins it to the terminal, the file channels and the
 * failure handler. Printing changes only screen_ and sets dirty_; the terminal gets the picture
 * later, when line input runs out of keys, a key is polled, a document is opened or a break ends
 * the program, so many prints share one redraw. File operations run inside failures_.attempt,
 * mostly with the name and kind kept in files_ from open to close. The program ends through a
 * thrown ProgramEnd, after the files are closed.
 */
#include "console/console.h"

#include <utility>

#include "base/cp852.h"
#include "console/line_editor.h"
#include "platform/viewer.h"
#include "text/arithmetic.h"
#include "text/number_input.h"
#include "text/number_text.h"

namespace plovenka {

namespace {

constexpr int kZone = 14;

// Keeps the last two decimal digits, with a leading zero: 7 gives "07" and 123 gives "23". The
// value must not be negative.
std::string twoDigits(int v) {
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

Console::Console(Terminal& terminal, Clock clock) : terminal_(terminal), clock_(std::move(clock)) {}

// Blank rows wait in pending and are added only once a later row has text, so gaps between rows
// stay while blank rows at the bottom are dropped.
std::string Console::screenText() const {
  std::string text, pending;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string line;
    for (int c = 1; c <= Screen::kCols; ++c) line += static_cast<char>(screen_.at(r, c).ch);
    // On a row of spaces the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    pending += line + '\n';
    if (!line.empty()) text += std::exchange(pending, {});
  }
  return text;
}

void Console::put(std::string_view text) {
  for (char c : text) screen_.put(static_cast<std::uint8_t>(c));
  dirty_ = true;
}

// Moves an item that would not fit in the rest of the row to a new one. At column 75 six cells are
// left, so seven characters start a new row. At column 1 nothing moves, since a new row would give
// no more room.
void Console::fit(std::size_t length) {
  const int left = Screen::kCols - (screen_.col() - 1);
  if (static_cast<int>(length) > left && screen_.col() != 1) {
    screen_.newline();
    dirty_ = true;
  }
}

void Console::printItem(int channel, std::string_view text) {
  if (channel == kConsole) {
    fit(text.size());
    put(text);
    return;
  }
  onChannel(channel, [&] { channels_.write(channel, text); });
}

void Console::printText(int channel, std::string_view text) {
  printItem(channel, text);
}
void Console::printNumber(int channel, float value) {
  printItem(channel, numberText(value));
}
void Console::printInteger(int channel, std::int16_t value) {
  printItem(channel, integerText(value));
}

void Console::printUtf8(int channel, std::string_view utf8) {
  if (channel == kConsole) {
    printItem(channel, cp852::fromUtf8(utf8));
    return;
  }
  onChannel(channel, [&] { channels_.writeUtf8(channel, utf8); });
}

void Console::printZone(int channel) {
  if (channel != kConsole) {
    onChannel(channel, [&] {
      const int c = channels_.column(channel);
      // At a zone boundary the remainder is 0 and a full 14 blanks are written, so two zone steps
      // in a row skip a whole zone.
      channels_.write(channel, std::string(static_cast<std::size_t>(kZone - c % kZone), ' '));
    });
    return;
  }
  const int c = screen_.col() - 1;
  const int blanks = kZone - c % kZone;
  // Pads only if a full zone still fits after the blanks. With 20 columns used, 8 blanks lead to
  // column 29; with 60 used, 10 blanks and 14 columns exceed the 20 left, so a new row starts.
  if (blanks + kZone <= Screen::kCols - c) {
    put(std::string(static_cast<std::size_t>(blanks), ' '));
  } else if (screen_.col() != 1) {
    screen_.newline();
    dirty_ = true;
  }
}

void Console::endLine(int channel) {
  if (channel == kConsole) {
    screen_.newline();
    dirty_ = true;
    return;
  }
  onChannel(channel, [&] { channels_.endLine(channel); });
}

void Console::moveCursor(std::optional<Wide> row, std::optional<Wide> col) {
  failures_.attempt([&] {
    const int r = row ? roundToInt16(*row) : screen_.row();
    // A cursor standing past the last column counts as column 80, so that leaving out the column
    // does not fail the range check below.
    const int c = col ? roundToInt16(*col) : std::min(screen_.col(), Screen::kCols);
    if (r < 1 || r > Screen::kRows || c < 1 || c > Screen::kCols)
      throw Failure{FailureCode::IllegalFunctionCall};
    screen_.moveTo(r, c);
    dirty_ = true;
  });
}

void Console::setColours(std::optional<Wide> fg, std::optional<Wide> bg) {
  failures_.attempt([&] {
    const int f = fg ? roundToInt16(*fg) : screen_.fg();
    const int b = bg ? roundToInt16(*bg) : screen_.bg();
    if (f < 0 || f > 15 || b < 0 || b > 7) throw Failure{FailureCode::IllegalFunctionCall};
    screen_.setColours(static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(b));
  });
}

void Console::clearScreen() {
  screen_.clear();
  dirty_ = true;
}

void Console::showIfChanged() {
  if (!dirty_) return;
  terminal_.show(screen_);
  dirty_ = false;
}

std::string Console::readLine() {
  put("? ");
  LineEditor editor(screen_);
  for (;;) {
    // The keys of a paste, or of a burst of typing, are taken one after the
    // other as they come; once they stop, the screen is shown and one beep
    // sounds for all that they refused. After a refused key, the burst goes
    // on while keys come within a moment of each other.
    std::optional<Key> key = terminal_.readKey(beepOwed_ ? KeyWait::Moment : KeyWait::None);
    // No key here means the burst is over, which is the moment to beep and redraw before blocking.
    if (!key) {
      settleBeep();
      showIfChanged();
      key = terminal_.readKey(KeyWait::Key);
      if (!key) continue;
    }
    switch (editor.feed(*key)) {
      case LineEditor::Step::Continue:
        dirty_ = true;
        break;
      case LineEditor::Step::Beep:
        beepOwed_ = true;
        // A paste runs on past the end of the line: the rest goes in bulk.
        if (editor.full()) terminal_.dropTypedCharacters();
        break;
      case LineEditor::Step::Enter:
        dirty_ = true;
        return editor.text();
      case LineEditor::Step::Break:
        // Other keys can lead to this step too, but only the break key itself throws away what was
        // typed after it.
        dirty_ = true;
        // The keys typed after it are not for the shell either.
        if (key->kind == Key::Kind::Break) terminal_.discardTypedAhead();
        breakOut();
    }
  }
}

void Console::settleBeep() {
  if (!beepOwed_) return;
  beepOwed_ = false;
  terminal_.beep();
}

// Shows the screen itself, because endProgram does not, and then leaves by exception. Callers
// therefore need no return after it.
void Console::breakOut() {
  if (screen_.col() != 1) screen_.newline();
  put("*Break*");
  screen_.newline();
  showIfChanged();
  endProgram("*Break*\n");
}

namespace {

// The lines that the line input prints before it asks again.
std::string_view faultLine(EntryFault fault) {
  switch (fault) {
    case EntryFault::Overflow:
      return "Overflow";
    case EntryFault::TypeMismatch:
      return "Type mismatch";
    default:
      return {};
  }
}

}  // namespace

std::string Console::inputText(std::string_view prompt) {
  for (;;) {
    put(prompt);
    TextEntry entry = readTextEntry(readLine());
    // The value is a member of entry, so a plain return would copy it.
    if (entry.fault == EntryFault::None) return std::move(entry.value);
    screen_.newline();
    put("Redo from start");
    screen_.newline();
  }
}

float Console::inputNumber(std::string_view prompt) {
  for (;;) {
    put(prompt);
    const NumberEntry entry = readNumberEntry(readLine());
    if (entry.fault == EntryFault::None) return entry.value;
    screen_.newline();
    // Faults without a line of their own go straight to "Redo from start".
    if (const auto line = faultLine(entry.fault); !line.empty()) {
      put(line);
      screen_.newline();
    }
    put("Redo from start");
    screen_.newline();
  }
}

std::string Console::pollKey() {
  return nextKey(KeyWait::None);
}

std::string Console::waitKey() {
  return nextKey(KeyWait::Key);
}

// Settles the beep and the redraw first, so the user sees all earlier output before the program
// polls or waits.
std::string Console::nextKey(KeyWait wait) {
  settleBeep();
  showIfChanged();
  for (;;) {
    const auto key = terminal_.readKey(wait);
    if (!key) {
      if (wait == KeyWait::Key) continue;
      return {};
    }
    switch (key->kind) {
      case Key::Kind::Break:
        // Reads again with the same wait: a poll goes on to the next waiting key or returns "", a
        // wait goes on blocking.
        continue;  // the break key means nothing here
      case Key::Kind::EndOfInput:
        breakOut();
      case Key::Kind::Char:
        return std::string(1, static_cast<char>(key->code));
      case Key::Kind::Extended:
        // The braces build the string from two characters; a C string would end at the leading
        // zero.
        return std::string{'\0', static_cast<char>(key->code)};
      case Key::Kind::Unmappable:
        // Two zero characters tell the caller that a key came, which "" would not.
        return std::string{'\0', '\0'};
    }
  }
}

std::string Console::dateText() {
  const LocalTime t = clock_();
  return twoDigits(t.month) + '-' + twoDigits(t.day) + '-' + twoDigits(t.year / 100) +
         twoDigits(t.year % 100);
}

std::string Console::timeText() {
  const LocalTime t = clock_();
  // Rounding is done on the seconds of the whole day so that it carries into minutes and hours:
  // 23:59:59.50 becomes 86400, which the next line wraps to 00:00:00.
  int seconds = (t.hour * 60 + t.minute) * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
  seconds %= 24 * 3600;
  return twoDigits(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' +
         twoDigits(seconds % 60);
}

// The result points at the name inside files_, so it holds only until that channel's entry is
// erased or replaced. A channel without an entry gives an empty reference.
FileRef Console::fileOn(int channel) {
  const auto it = files_.find(channel);
  if (it == files_.end()) return {};
  return {&it->second.name, it->second.kind};
}

bool Console::openFile(std::string& name, int channel, FileMode mode, FileKind kind,
                       FileEncoding encoding) {
  const bool opened = failures_.attempt(
      [&] {
        // Reads name by reference on every try, so a name replaced by the handler is used by the
        // retry.
        channels_.open(name, channel, mode);
        if (encoding != FileEncoding::Cp852) channels_.setEncoding(channel, encoding);
      },
      {&name, kind});
  if (!opened) channels_.openFailed(channel, mode);
  // Recorded after the attempt, so that it holds the name finally used, and also for a skipped
  // open, whose channel stays in use until closed.
  files_[channel] = {name, kind};
  return opened;
}

bool Console::readNumberField(int channel, float& target) {
  // The target is assigned only after the read has returned, so a throw leaves it unchanged.
  return onChannel(channel, [&] { target = channels_.readNumberField(channel); });
}

bool Console::readTextField(int channel, std::string& target) {
  return onChannel(channel, [&] { target = channels_.readTextField(channel); });
}

bool Console::closeFile(int channel) {
  bool complete = false;
  const bool closed =
      failures_.attempt([&] { complete = channels_.close(channel); }, fileOn(channel));
  // Must follow the attempt, which still uses the name stored in this entry.
  files_.erase(channel);
  if (!closed) {
    // A skipped close may leave an unfinished temporary file, which this removes.
    channels_.discard(channel);
    return false;
  }
  return complete;
}

void Console::closeAllFiles() {
  channels_.closeAll();
  files_.clear();
}

bool Console::deleteFile(std::string& name, FileKind kind) {
  return failures_.attempt([&] { plovenka::deleteFile(name); }, {&name, kind});
}

bool Console::openDocument(std::string_view name) {
  // What the program printed before is on the terminal while the program runs
  // (where the terminal has no second screen to switch to, it stays in sight).
  showIfChanged();
  const bool ran = failures_.attempt([&] {
    // A viewer that had the terminal may have written anywhere on it: the
    // terminal is taken back, and the next show draws every cell anew.
    struct TakeBack {
      Terminal& t;
      bool handedOver = false;
      // Runs when the operation is left by a failure as well, so the terminal is back before the
      // handler deals with it.
      ~TakeBack() {
        if (handedOver) t.resume();
      }
    } takeBack{terminal_};
    plovenka::openDocument(name, {.handOver =
                                      [&] {
                                        terminal_.suspend();
                                        // Set only after suspend has returned, so resume is not
                                        // called for a terminal that was not handed over.
                                        takeBack.handedOver = true;
                                      },
                                  .stop = [this] { return terminal_.endRequested(); }});
  });
  dirty_ = true;
  return ran;
}

void Console::endProgram(std::string farewell, EndReason reason) {
  // Comes before the throw so that output files are put in place; closeAll ignores failures, so
  // none can keep the program from ending.
  closeAllFiles();
  throw ProgramEnd{.farewell = std::move(farewell), .reason = reason};
}

}  // namespace plovenka
