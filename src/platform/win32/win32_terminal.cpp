#include "platform/win32/win32_terminal.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "base/cp852.h"
#include "platform/system_terminal.h"
#include "platform/terminal_tables.h"
#include "platform/win32/console_keys.h"
#include "platform/win32/window_hold.h"

namespace plovenka {

namespace {

constexpr int kMinRows = 24;  // row 25 is never written, so 24 rows show everything
constexpr int kMinCols = Screen::kCols;
constexpr DWORD kEscDelayMs = 25;
// How long the console's close waits for the main path to end the program.
constexpr DWORD kCloseGraceMs = 4000;

// --- The control handler only sets flags (and wakes a waiting read). --------

std::atomic<bool> gBreakPending{false};
std::atomic<bool> gInputGone{false};
HANDLE gWake = nullptr;
std::atomic<bool> gInstanceExists{false};

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      gBreakPending = true;
      if (gWake != nullptr) ::SetEvent(gWake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      gInputGone = true;
      if (gWake != nullptr) ::SetEvent(gWake);
      // The process ends when the handler returns: the main path gets the
      // time to close the files and give the console back first.
      ::Sleep(kCloseGraceMs);
      return TRUE;
    default:
      return FALSE;
  }
}

// The key table's numbers are the console's own.
static_assert(term::vk::kEscape == VK_ESCAPE && term::vk::kPrior == VK_PRIOR &&
              term::vk::kNext == VK_NEXT && term::vk::kEnd == VK_END &&
              term::vk::kHome == VK_HOME && term::vk::kLeft == VK_LEFT && term::vk::kUp == VK_UP &&
              term::vk::kRight == VK_RIGHT && term::vk::kDown == VK_DOWN &&
              term::vk::kInsert == VK_INSERT && term::vk::kDelete == VK_DELETE &&
              term::vk::kF1 == VK_F1 && VK_F12 == VK_F1 + 11);
static_assert(term::control::kRightAlt == RIGHT_ALT_PRESSED &&
              term::control::kLeftAlt == LEFT_ALT_PRESSED &&
              term::control::kRightCtrl == RIGHT_CTRL_PRESSED &&
              term::control::kLeftCtrl == LEFT_CTRL_PRESSED);

WORD attributeOf(const Cell& cell) {
  // The PC's colour numbers are the console's: blue 1, green 2, red 4, bright 8.
  return static_cast<WORD>((cell.fg & 15) | ((cell.bg & 7) << 4));
}

}  // namespace

struct Win32Terminal::State {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE user = INVALID_HANDLE_VALUE;  // the user's screen buffer
  HANDLE ours = INVALID_HANDLE_VALUE;  // the program's, or the user's where none can be made
  DWORD userInMode = 0;
  DWORD userOutMode = 0;
  CONSOLE_CURSOR_INFO userCursor{};
  // What the user's window showed, and where its cursor stood, when the
  // program took the console: written back when it gives the console back,
  // as a console that does not repaint a buffer made active again (Wine's on
  // a terminal) would go on showing the program's screen.
  CONSOLE_SCREEN_BUFFER_INFO userScreen{};
  std::vector<CHAR_INFO> userCells;
  bool haveUserScreen = false;
  bool active = false;  // the console is the program's
  bool ended = false;
  bool notice = false;
  bool full = true;  // the next show writes every row
  bool haveModel = false;
  Screen model;
  std::deque<Key> pending;          // keys of a repeat count, or handed back
  std::deque<INPUT_RECORD> events;  // events read ahead while reading an escape sequence
};

Win32Terminal::Win32Terminal() : state_(std::make_unique<State>()) {
  if (gInstanceExists.exchange(true)) throw StartError(StartFailure::InUse);
  State& s = *state_;
  s.in = ::GetStdHandle(STD_INPUT_HANDLE);
  s.user = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (!::GetConsoleMode(s.in, &s.userInMode) || !::GetConsoleMode(s.user, &s.userOutMode)) {
    gInstanceExists = false;
    throw StartError(StartFailure::NotInteractive);
  }
  ::GetConsoleCursorInfo(s.user, &s.userCursor);
  gWake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(onControl, TRUE);
  // A screen buffer of its own keeps the user's screen as it was.
  s.ours =
      ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (s.ours == INVALID_HANDLE_VALUE) s.ours = s.user;
  takeConsole();
}

Win32Terminal::~Win32Terminal() {
  State& s = *state_;
  giveBack();
  // Keys typed ahead, at whatever end, are not for the command prompt.
  ::FlushConsoleInputBuffer(s.in);
  if (s.ours != s.user) ::CloseHandle(s.ours);
  ::SetConsoleCtrlHandler(onControl, FALSE);
  if (gWake != nullptr) ::CloseHandle(std::exchange(gWake, nullptr));
  gInstanceExists = false;
}

void Win32Terminal::takeConsole() {
  State& s = *state_;
  s.haveUserScreen = false;
  if (s.ours != s.user && ::GetConsoleScreenBufferInfo(s.user, &s.userScreen)) {
    SMALL_RECT window = s.userScreen.srWindow;
    const COORD size{static_cast<SHORT>(window.Right - window.Left + 1),
                     static_cast<SHORT>(window.Bottom - window.Top + 1)};
    s.userCells.assign(static_cast<std::size_t>(size.X) * static_cast<std::size_t>(size.Y), {});
    s.haveUserScreen = ::ReadConsoleOutputW(s.user, s.userCells.data(), size, COORD{0, 0}, &window);
  }
  // Ctrl+C as a key where the console gives it so (Windows); Wine sends the
  // control event all the same, which the handler takes.
  ::SetConsoleMode(s.in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  if (s.ours != s.user) ::SetConsoleActiveScreenBuffer(s.ours);
  // The window of 80x25 and a buffer of the same size, where the console
  // allows: the buffer may not be smaller than the window, so the window
  // shrinks first.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(s.ours, &info)) {
    const auto width =
        static_cast<SHORT>(std::min(info.srWindow.Right - info.srWindow.Left + 1, Screen::kCols));
    const auto height =
        static_cast<SHORT>(std::min(info.srWindow.Bottom - info.srWindow.Top + 1, Screen::kRows));
    const SMALL_RECT smaller{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    ::SetConsoleWindowInfo(s.ours, TRUE, &smaller);
    ::SetConsoleScreenBufferSize(s.ours, COORD{Screen::kCols, Screen::kRows});
    const SMALL_RECT whole{0, 0, Screen::kCols - 1, Screen::kRows - 1};
    ::SetConsoleWindowInfo(s.ours, TRUE, &whole);
  }
  s.active = true;
  s.full = true;
  s.notice = false;
}

void Win32Terminal::giveBack() {
  State& s = *state_;
  if (!s.active) return;
  if (s.ours != s.user) ::SetConsoleActiveScreenBuffer(s.user);
  if (s.haveUserScreen) {
    SMALL_RECT window = s.userScreen.srWindow;
    const COORD size{static_cast<SHORT>(window.Right - window.Left + 1),
                     static_cast<SHORT>(window.Bottom - window.Top + 1)};
    ::WriteConsoleOutputW(s.user, s.userCells.data(), size, COORD{0, 0}, &window);
    ::SetConsoleCursorPosition(s.user, s.userScreen.dwCursorPosition);
  }
  ::SetConsoleMode(s.in, s.userInMode);
  ::SetConsoleMode(s.user, s.userOutMode);
  ::SetConsoleCursorInfo(s.user, &s.userCursor);
  s.active = false;
}

bool Win32Terminal::windowFits() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(state_->ours, &info)) return true;
  return info.srWindow.Right - info.srWindow.Left + 1 >= kMinCols &&
         info.srWindow.Bottom - info.srWindow.Top + 1 >= kMinRows;
}

void Win32Terminal::show(const Screen& screen) {
  draw(screen);
}

void Win32Terminal::draw(const Screen& screen) {
  State& s = *state_;
  if (!s.active) resume();  // drawing takes the console back
  if (!windowFits()) {
    if (&screen != &s.model) s.model = screen;
    s.haveModel = true;
    s.full = true;
    if (!s.notice) drawNotice();
    return;
  }
  if (s.notice) {
    s.notice = false;
    s.full = true;
  }
  std::array<CHAR_INFO, Screen::kCols> row{};
  for (int r = 1; r <= Screen::kRows; ++r) {
    if (!s.full && sameRow(screen, s.model, r)) continue;
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      CHAR_INFO& out = row[static_cast<std::size_t>(c - 1)];
      out.Char.UnicodeChar = static_cast<WCHAR>(term::glyph(cell.ch));
      out.Attributes = attributeOf(cell);
    }
    SMALL_RECT area{0, static_cast<SHORT>(r - 1), Screen::kCols - 1, static_cast<SHORT>(r - 1)};
    ::WriteConsoleOutputW(s.ours, row.data(), COORD{Screen::kCols, 1}, COORD{0, 0}, &area);
  }
  if (&screen != &s.model) s.model = screen;
  s.haveModel = true;
  s.full = false;
  CONSOLE_CURSOR_INFO cursor{};
  ::GetConsoleCursorInfo(s.ours, &cursor);
  cursor.bVisible = screen.cursorVisible() ? TRUE : FALSE;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  ::SetConsoleCursorInfo(s.ours, &cursor);
  // Column 81 (past the end of the row) shows at column 80.
  ::SetConsoleCursorPosition(s.ours,
                             COORD{static_cast<SHORT>(std::min(screen.col(), Screen::kCols) - 1),
                                   static_cast<SHORT>(screen.row() - 1)});
}

void Win32Terminal::drawNotice() {
  State& s = *state_;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(s.ours, &info);
  const SHORT cols = info.dwSize.X;
  const SHORT rows = info.dwSize.Y;
  DWORD written = 0;
  const auto cells = static_cast<DWORD>(cols) * static_cast<DWORD>(rows);
  ::FillConsoleOutputCharacterW(s.ours, L' ', cells, COORD{0, 0}, &written);
  ::FillConsoleOutputAttribute(s.ours, 7, cells, COORD{0, 0}, &written);
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const auto lines = term::wrapWords(term::kSmallNotice, width);
  for (std::size_t i = 0; i < lines.size() && static_cast<SHORT>(i) < rows; ++i) {
    std::wstring text;
    for (const char c : lines[i])
      text += static_cast<wchar_t>(term::glyph(static_cast<std::uint8_t>(c)));
    ::WriteConsoleOutputCharacterW(
        s.ours, text.c_str(), static_cast<DWORD>(text.size()),
        COORD{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + static_cast<SHORT>(i))},
        &written);
  }
  CONSOLE_CURSOR_INFO cursor{};
  ::GetConsoleCursorInfo(s.ours, &cursor);
  cursor.bVisible = FALSE;
  ::SetConsoleCursorInfo(s.ours, &cursor);
  s.notice = true;
}

// The key of one input event; nullopt for an event that is no key of ours.
std::optional<Key> Win32Terminal::keyOfEvent(const void* record) {
  State& s = *state_;
  const auto& event = *static_cast<const INPUT_RECORD*>(record);
  if (event.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    s.full = true;
    s.notice = false;  // to be drawn again for the new size, if still needed
    if (s.haveModel) draw(s.model);
    return std::nullopt;
  }
  if (event.EventType != KEY_EVENT) return std::nullopt;
  const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
  if (!key.bKeyDown) return std::nullopt;
  const term::ConsoleKeyEvent typed{key.wVirtualKeyCode, key.dwControlKeyState,
                                    static_cast<char32_t>(key.uChar.UnicodeChar)};
  std::optional<Key> result = term::startsEscapeSequence(typed) ? keyAfterEscape(typed.ch)
                                                                : term::keyForConsoleEvent(typed);
  if (!result) return std::nullopt;
  if (result && key.wRepeatCount > 1) {
    for (WORD i = 1; i < key.wRepeatCount; ++i) s.pending.push_back(*result);
  }
  return result;
}

// Esc alone, or an escape sequence that a console on a Unix terminal passes on
// as characters (Wine gives Home and End as ESC [ H and ESC [ F so), or what a
// C1 control (`start`) introduces.
std::optional<Key> Win32Terminal::keyAfterEscape(char32_t start) {
  State& s = *state_;
  term::EscapeReader reader(start);
  while (!reader.ended()) {
    // The next character event, coming with the ESC or within the escape delay.
    std::optional<wchar_t> next;
    while (!next) {
      if (s.events.empty()) {
        DWORD count = 0;
        if (!::GetNumberOfConsoleInputEvents(s.in, &count) || count == 0) {
          if (reader.atOnce() || ::WaitForSingleObject(s.in, kEscDelayMs) != WAIT_OBJECT_0) break;
        }
        INPUT_RECORD record{};
        DWORD n = 0;
        if (!::ReadConsoleInputW(s.in, &record, 1, &n) || n == 0) break;
        s.events.push_back(record);
      }
      const INPUT_RECORD& record = s.events.front();
      const bool character = record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                             record.Event.KeyEvent.uChar.UnicodeChar != 0;
      const bool skippable = record.EventType == KEY_EVENT && !character;
      if (character) {
        next = record.Event.KeyEvent.uChar.UnicodeChar;
      } else if (!skippable) {
        break;  // another event ends the sequence; it is read as usual
      } else {
        s.events.pop_front();
      }
    }
    if (!next) {
      reader.end();
      return reader.key();
    }
    switch (reader.feed(static_cast<char32_t>(*next))) {
      case term::EscapeReader::Step::More:
        s.events.pop_front();
        break;
      case term::EscapeReader::Step::Done:
        s.events.pop_front();
        return reader.key();
      case term::EscapeReader::Step::HandBack:
        return reader.key();  // the event stays, to be read as a key of its own
    }
  }
  return reader.key();
}

std::optional<Key> Win32Terminal::readKey(KeyWait how) {
  State& s = *state_;
  for (;;) {
    if (gInputGone) s.ended = true;
    if (s.ended) return Key::endOfInput();
    if (gBreakPending.exchange(false)) return Key::breakKey();
    if (!s.pending.empty()) {
      const Key key = s.pending.front();
      s.pending.pop_front();
      return key;
    }
    INPUT_RECORD record{};
    if (!s.events.empty()) {
      record = s.events.front();
      s.events.pop_front();
    } else {
      // Asking for the count first also starts Wine's reading of a Unix
      // terminal, which a wait on the handle alone does not.
      DWORD count = 0;
      if (!::GetNumberOfConsoleInputEvents(s.in, &count)) {
        s.ended = true;
        continue;
      }
      if (count == 0) {
        if (how == KeyWait::None) return std::nullopt;
        // Until an input event (a key, a resize) or the control handler's flag.
        const HANDLE handles[2] = {s.in, gWake};
        const DWORD ready = ::WaitForMultipleObjects(
            2, handles, FALSE, how == KeyWait::Key ? INFINITE : DWORD{kKeyBurstGapMs});
        if (ready == WAIT_TIMEOUT) return std::nullopt;
        if (ready == WAIT_OBJECT_0 + 1) continue;  // a flag of the handler
        if (ready != WAIT_OBJECT_0) {
          s.ended = true;
          continue;
        }
        if (!::GetNumberOfConsoleInputEvents(s.in, &count) || count == 0) continue;
      }
      DWORD n = 0;
      if (!::ReadConsoleInputW(s.in, &record, 1, &n)) {
        s.ended = true;
        continue;
      }
      if (n == 0) continue;
    }
    std::optional<Key> key = keyOfEvent(&record);
    if (!key) {
      if (how != KeyWait::Key && s.events.empty()) return std::nullopt;
      continue;
    }
    const bool typed = key->kind == Key::Kind::Char || key->kind == Key::Kind::Extended ||
                       key->kind == Key::Kind::Unmappable;
    if (typed && s.notice) {
      s.pending.clear();
      continue;  // the user cannot see what it would do
    }
    if (key->kind == Key::Kind::Break) gBreakPending = false;
    return key;
  }
}

void Win32Terminal::discardTypedAhead() {
  State& s = *state_;
  ::FlushConsoleInputBuffer(s.in);
  s.pending.clear();
  s.events.clear();
}

void Win32Terminal::beep() {
  ::MessageBeep(MB_OK);
}

void Win32Terminal::suspend() {
  giveBack();
}

void Win32Terminal::resume() {
  if (state_->active) return;
  takeConsole();
  if (state_->haveModel) draw(state_->model);
}

bool Win32Terminal::endRequested() const {
  return gBreakPending || gInputGone;
}

std::string Win32Terminal::plainText(std::string_view cp852) {
  const UINT page = ::GetConsoleOutputCP();
  if (page == 852) return std::string(cp852);
  std::wstring text;
  for (const char c : cp852)
    text += static_cast<wchar_t>(cp852::toUnicode(static_cast<unsigned char>(c)));
  if (text.empty()) return {};
  const UINT target = page == 0 ? CP_UTF8 : page;
  const int size = ::WideCharToMultiByte(target, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string(cp852);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(target, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

bool Win32Terminal::isInteractive() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

namespace {

// CP852 text as the console's characters; a line end is CR LF, as the C
// library's text mode writes it.
std::wstring consoleText(std::string_view cp852) {
  std::wstring text;
  for (const char c : cp852) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') text += L'\r';
    text += static_cast<wchar_t>(cp852::toUnicode(byte));
  }
  return text;
}

void writeConsole(HANDLE out, std::wstring_view text) {
  constexpr std::size_t kChunk = 8192;  // older consoles take only so much at once
  while (!text.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(text.size(), kChunk));
    if (!::WriteConsoleW(out, text.data(), size, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

term::ConsoleAtEnd consoleAtEnd() {
  std::array<DWORD, 4> ids{};  // only the count matters
  return {.processes = ::GetConsoleProcessList(ids.data(), static_cast<DWORD>(ids.size())),
          .inputIsConsole = isConsole(::GetStdHandle(STD_INPUT_HANDLE)),
          .outputIsConsole = isConsole(::GetStdHandle(STD_OUTPUT_HANDLE))};
}

// Asks for a key, as the program's own key wait does, and waits for one key
// pressed from now on: a character, a cursor or function key, Ctrl+C (Shift,
// Ctrl or Alt alone is none). The window then closes with the program.
void waitForKey() {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  writeConsole(out, consoleText("Stiskněte libovolnou klávesu"_cp));
  DWORD inMode = 0;
  ::GetConsoleMode(in, &inMode);
  // Keys one by one, unechoed, Ctrl+C among them (a console that sends it as
  // the control event all the same, as Wine's, has it ignored).
  ::SetConsoleMode(in, 0);
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  ::FlushConsoleInputBuffer(in);
  for (;;) {
    // Asking for the count first starts Wine's reading of a Unix terminal.
    DWORD count = 0;
    INPUT_RECORD record{};
    DWORD n = 0;
    if (!::GetNumberOfConsoleInputEvents(in, &count) || !::ReadConsoleInputW(in, &record, 1, &n))
      break;
    if (n == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (term::keyForConsoleEvent({key.wVirtualKeyCode, key.dwControlKeyState,
                                  static_cast<char32_t>(key.uChar.UnicodeChar)})) {
      break;
    }
  }
  // The rest of an escape sequence is not for a command prompt either.
  ::FlushConsoleInputBuffer(in);
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  ::SetConsoleMode(in, inMode);
  writeConsole(out, L"\r\n");
}

}  // namespace

}  // namespace plovenka

namespace plovenka::system_terminal {

bool isInteractive() {
  return Win32Terminal::isInteractive();
}

std::unique_ptr<Terminal> open() {
  return std::make_unique<Win32Terminal>();
}

std::string plainText(std::string_view cp852) {
  return Win32Terminal::plainText(cp852);
}

void writeFarewell(std::string_view cp852, EndReason reason) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (isConsole(out)) {
    // The letters themselves: the console shows them whatever its code page.
    writeConsole(out, consoleText(cp852));
  } else {
    // Redirected: bytes in the console's code page, as other console programs write.
    std::fputs(Win32Terminal::plainText(cp852).c_str(), stdout);
    std::fflush(stdout);
  }
  if (term::waitsForKeyAtEnd(reason, consoleAtEnd())) waitForKey();
}

}  // namespace plovenka::system_terminal
