#include "platform/posix/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "base/cp852.h"
#include "platform/system_terminal.h"
#include "platform/terminal_tables.h"

// Curses' function-like macros (clear, move, erase, refresh ...) would collide
// with ordinary names; the functions behind them remain.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace plovenka {

namespace {

using term::CellColour;

constexpr int kMinRows = 24;  // row 25 is never written, so 24 rows show everything
constexpr int kMinCols = Screen::kCols;
constexpr int kEscDelayMs = 25;
constexpr wint_t kSuspendKey = 26;  // Ctrl+Z, which raw mode delivers as a byte
// The most the program reads of its input at once, where it reads it itself.
constexpr std::size_t kAheadPiece = 4096;
// So much input waiting is a paste: no key sends as many bytes.
constexpr int kPasteWaiting = 64;
// What an invalid byte of the input reads as: a character that is no key.
constexpr char32_t kInvalidInput = U'\uFFFD';

// --- Signals: the handlers only set flags; readKey acts on them. -------------

volatile sig_atomic_t gBreakPending = 0;
volatile sig_atomic_t gInputGone = 0;
volatile sig_atomic_t gSuspendPending = 0;
volatile sig_atomic_t gContinued = 0;

extern "C" void onInterrupt(int) {
  gBreakPending = 1;
}
extern "C" void onEndSignal(int) {
  gInputGone = 1;
}
extern "C" void onSuspend(int) {
  gSuspendPending = 1;
}
extern "C" void onContinue(int) {
  gContinued = 1;
}

// --- Restoring the terminal when the program dies of a signal. ----------------
// Only async-signal-safe calls: the terminal modes saved at start-up and a
// reset sequence prepared then, written with write(2).

struct FatalRestore {
  termios modes{};
  bool haveModes = false;
  char reset[256]{};
  std::size_t resetLength = 0;
  std::array<struct sigaction, NSIG> previous{};  // by signal number
  std::array<bool, NSIG> installed{};
};
FatalRestore gFatal;
// Off while the terminal is handed over: it is then in its normal modes, and
// the program that has it is not to be disturbed.
volatile sig_atomic_t gTerminalOurs = 0;

extern "C" void onFatal(int sig) {
  if (gTerminalOurs) {
    if (gFatal.resetLength > 0) {
      [[maybe_unused]] const auto n = write(STDOUT_FILENO, gFatal.reset, gFatal.resetLength);
    }
    if (gFatal.haveModes) tcsetattr(STDOUT_FILENO, TCSANOW, &gFatal.modes);
  }
  // Keys typed ahead are not for the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
  // Hand the signal on to whoever had it before: the default kills.
  sigaction(sig, &gFatal.previous[static_cast<std::size_t>(sig)], nullptr);
  raise(sig);
}

// Every signal the program treats in its own way, with what it does: the
// table, then the real-time signals, which are fatal.
template <typename F>
void forEachSignal(F&& f) {
  for (const term::SignalEntry& e : term::signalUses()) f(e.number, e.use);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig, term::SignalUse::Fatal);
}

void clearFlags() {
  gBreakPending = 0;
  gInputGone = 0;
  gSuspendPending = 0;
  gContinued = 0;
}

// Whether Ctrl+Z suspends: not where the program was started with SIGTSTP
// ignored (by a shell without job control, which could not continue it).
bool gJobControl = false;

void installSignals() {
  gJobControl = false;
  forEachSignal([](int sig, term::SignalUse use) {
    auto& previous = gFatal.previous[static_cast<std::size_t>(sig)];
    sigaction(sig, nullptr, &previous);
    // A signal ignored from the start stays ignored, as its starter meant.
    if (previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART for the end flags: a blocked wait must wake up
    switch (use) {
      case term::SignalUse::Break:
        action.sa_handler = onInterrupt;
        break;
      case term::SignalUse::End:
        action.sa_handler = onEndSignal;
        break;
      case term::SignalUse::Suspend:
        action.sa_handler = onSuspend;
        action.sa_flags = SA_RESTART;
        gJobControl = true;
        break;
      case term::SignalUse::Continue:
        action.sa_handler = onContinue;
        action.sa_flags = SA_RESTART;
        break;
      case term::SignalUse::Ignore:
        action.sa_handler = SIG_IGN;
        break;
      case term::SignalUse::Fatal:
        action.sa_handler = onFatal;
        break;
    }
    sigaction(sig, &action, nullptr);
    gFatal.installed[static_cast<std::size_t>(sig)] = true;
  });
  clearFlags();
}

void restoreSignals() {
  forEachSignal([](int sig, term::SignalUse) {
    const auto i = static_cast<std::size_t>(sig);
    if (gFatal.installed[i]) sigaction(sig, &gFatal.previous[i], nullptr);
    gFatal.installed[i] = false;
  });
  clearFlags();
}

// The signals readKey reacts to.
sigset_t flagSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const term::SignalEntry& e : term::signalUses()) {
    if (e.use == term::SignalUse::Break || e.use == term::SignalUse::End ||
        e.use == term::SignalUse::Suspend || e.use == term::SignalUse::Continue) {
      sigaddset(&set, e.number);
    }
  }
  sigaddset(&set, SIGWINCH);
  return set;
}

// Whether curses mode is on, for the exit path.
bool gCursesActive = false;
bool gInstanceExists = false;

void restoreAtExit() {
  if (gCursesActive) {
    endwin();
    gCursesActive = false;
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
}

// Whether tigetstr found the capability: it marks a capability that is not a
// string with (char*)-1, which only a cast can name.
bool present(const char* capability) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// Appends a terminfo string without its padding marks ($<5> and the like).
void appendCapability(std::string& out, const char* name) {
  const char* s = tigetstr(name);
  if (!present(s)) return;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* close = std::strchr(s, '>');
      if (close) {
        s = close;
        continue;
      }
    }
    out += *s;
  }
}

// --- Locale. -----------------------------------------------------------------

bool utf8Now() {
  return term::isUtf8Codeset(nl_langinfo(CODESET));
}

bool gLocaleSettled = false;

void settleLocale() {
  gLocaleSettled = true;
  const char* user = std::setlocale(LC_ALL, "");
  if (!utf8Now()) {
    // A locale that does not exist, or the plain C one, says nothing about the
    // terminal, and terminals today speak UTF-8. A working 8-bit locale is the
    // user's word about the terminal and stays.
    const std::string_view codeset = nl_langinfo(CODESET);
    const bool plain = user == nullptr || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
                       codeset == "US-ASCII";
    if (plain) {
      const std::string before = std::setlocale(LC_CTYPE, nullptr);
      bool found = false;
      for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && utf8Now()) {
          found = true;
          break;
        }
      }
      if (!found) std::setlocale(LC_CTYPE, before.c_str());
    }
  }
  std::setlocale(LC_NUMERIC, "C");
}

// Whether the current character set can show a character in one column.
bool showable(char32_t ch) {
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  const auto wc = static_cast<wchar_t>(ch);
  return std::wcrtomb(buf, wc, &state) != static_cast<std::size_t>(-1) && wcwidth(wc) == 1;
}

// --- Input. ------------------------------------------------------------------

// Holds back the signals readKey reacts to, so that one arriving between the
// check of the flags and the wait cannot be missed: the wait lets them in.
class HeldSignals {
 public:
  HeldSignals() {
    const sigset_t set = flagSignals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_;
};

enum class Input { Ready, Timeout, Interrupted, Gone };

// Whether curses, having handed back the sequence `seen` unmatched, holds
// nothing it read ahead beyond it: it reads ahead only while what it has read
// may still grow into a key it knows, from the last ESC on.
bool nothingReadBeyond(std::string_view seen) {
  const std::size_t esc = seen.rfind('\x1b');
  const std::string tail(esc == std::string_view::npos ? seen : seen.substr(esc));
  return key_defined(tail.c_str()) == 0;
}

// Whether curses, having matched the key `code`, holds nothing it read ahead:
// no sequence of that key is the start of a longer one, for which it would
// have read on.
bool matchedAlone(int code) {
  bool alone = false;
  for (int i = 0;; ++i) {
    char* bound = keybound(code, i);
    if (bound == nullptr) break;
    alone = key_defined(bound) > 0;
    std::free(bound);
    if (!alone) break;
  }
  return alone;
}

// Whether a key types something (and so means nothing while the notice for a
// small terminal is up).
bool typedKey(const Key& key) {
  return key.kind == Key::Kind::Char || key.kind == Key::Kind::Extended ||
         key.kind == Key::Kind::Unmappable;
}

}  // namespace

struct CursesTerminal::State {
  SCREEN* screen = nullptr;
  Screen model;  // what stdscr holds (when `notice` is off and `full` is off)
  bool haveModel = false;
  bool full = true;  // the next draw writes every cell
  bool notice = false;

  bool colour = false;
  bool sixteen = false;
  // Colour pair 0 is what curses returns to after every update. Giving it the
  // current colours of the model, where a typed character is echoed, makes an
  // echo cost one byte instead of two colour changes around it.
  bool pair0Movable = false;
  bool pair0Set = false;
  CellColour pair0;
  std::array<std::array<short, 8>, 16> pairs{};  // by curses foreground and background
  int nextPair = 1;

  int cursor = -1;  // the cursor visibility last set; -1 unknown
  bool suspended = false;
  bool ended = false;
  int emptyReads = 0;
  // Whether curses' queue of input is known to be empty: curses reads ahead
  // while it matches a key's sequence, and takes back what is given back.
  bool queueEmpty = false;
  // Input the program reads itself, past curses, while a paste comes (more
  // waits than a key sends, or the line is full and the rest is dropped):
  // curses reads one byte per system call, with a poll before each, which
  // made a long paste cost seconds. It is taken only while
  // curses holds nothing read ahead, and curses is not asked again until all
  // of it is read and nothing more waits: the bytes keep their order.
  std::string ahead;
  std::size_t aheadAt = 0;  // what is read of it
  bool readingAhead = false;

  std::array<wchar_t, 256> shown{};  // the character each CP852 byte shows as
  std::unordered_map<int, Key> keys;
  std::string mouseIntro;          // what curses takes as the start of a mouse report, after ESC
  struct sigaction ourSuspend {};  // while the terminal is handed over

  short pairFor(short fg, short bg) {
    if (pair0Set && fg == pair0.fg && bg == pair0.bg) return 0;
    short& pair = pairs[fg][bg];
    if (pair != 0) return pair;
    if (nextPair < COLOR_PAIRS && nextPair <= SHRT_MAX &&
        init_pair(static_cast<short>(nextPair), fg, bg) == OK) {
      pair = static_cast<short>(nextPair++);
      return pair;
    }
    // Out of pairs: one with the same background keeps at least that right.
    for (const auto& byFg : pairs) {
      if (byFg[bg] != 0) return byFg[bg];
    }
    return 0;
  }

  // The colours of a blank of background `bg` that stands alone: one pair per
  // background, pair 0 for its background, so that a blank is not redrawn
  // for a text colour it does not show and curses can clear whole stretches.
  CellColour blankColour(std::uint8_t bg) const {
    CellColour c = term::cellColour(7, bg, sixteen);
    if (pair0Set && c.bg == pair0.bg) c.fg = pair0.fg;
    return c;
  }

  // Whether row `row` of the model looks like a row of an erased window: all
  // blanks that putRow would write as blanks of pair 0.
  bool erasedRow(int row, const Screen& grid) const {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = grid.at(row, c);
      if (shown[cell.ch] != L' ') return false;
      if (colour && !(pair0Set && blankColour(cell.bg) == pair0)) return false;
    }
    return true;
  }

  // Writes row `row` of the model into stdscr, the whole row in one call.
  void putRow(int row, const Screen& grid) {
    std::array<CellColour, Screen::kCols> colours{};
    std::array<bool, Screen::kCols> blank{};
    for (int c = 0; c < Screen::kCols; ++c) {
      const Cell& cell = grid.at(row, c + 1);
      blank[c] = shown[cell.ch] == L' ';
      colours[c] = blank[c] ? blankColour(cell.bg) : term::cellColour(cell.fg, cell.bg, sixteen);
    }
    if (colour) term::adoptShortGaps(colours, blank);
    std::array<cchar_t, Screen::kCols> out;
    for (int c = 0; c < Screen::kCols; ++c) {
      const wchar_t ch = shown[grid.at(row, c + 1).ch];
      // Runs of the same character in the same colours (blanks, mostly) are
      // built once.
      if (c > 0 && ch == shown[grid.at(row, c).ch] && colours[c] == colours[c - 1]) {
        out[c] = out[c - 1];
        continue;
      }
      const wchar_t text[2] = {ch, L'\0'};
      attr_t attr = A_NORMAL;
      short pair = 0;
      if (colour) {
        pair = pairFor(colours[c].fg, colours[c].bg);
        if (colours[c].bold) attr |= A_BOLD;
      }
      setcchar(&out[c], text, attr, pair, nullptr);
    }
    // Every character is one column wide (see `shown`), so the row fills the
    // window's row exactly; unlike adding characters one by one, this neither
    // moves the cursor nor scrolls at the bottom-right corner.
    mvwadd_wchnstr(stdscr, row - 1, 0, out.data(), Screen::kCols);
  }

  void setCursor(bool visible) {
    const int want = visible ? 1 : 0;
    if (cursor == want) return;
    curs_set(want);
    cursor = want;
  }

  // Gives colour pair 0 the model's current colours. Cells drawn under the
  // old meaning would now show wrongly, so the whole screen is repainted.
  void movePair0(const Screen& grid) {
    if (!pair0Movable) return;
    CellColour want = term::cellColour(grid.fg(), grid.bg(), sixteen);
    want.bold = false;
    if (pair0Set && want == pair0) return;
    if (assume_default_colors(want.fg, want.bg) != OK) {
      pair0Movable = false;
      return;
    }
    pair0 = want;
    pair0Set = true;
    full = true;
    clearok(curscr, TRUE);
  }

  bool haveAhead() const { return aheadAt < ahead.size(); }

  // Whether a paste waits on standard input (see kPasteWaiting).
  static bool pasteWaits() {
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting >= kPasteWaiting;
  }

  void dropAhead() {
    ahead.clear();
    aheadAt = 0;
    readingAhead = false;
  }

  // Appends a piece of what waits on standard input to `ahead`, waiting up to
  // `timeoutMs` for it: false when nothing came (the end of input included,
  // which curses' own read then finds).
  bool takeAhead(int timeoutMs) {
    ahead.erase(0, aheadAt);  // what was read: the rest, a sequence begun, stays
    aheadAt = 0;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    do {
      ready = ::poll(&in, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (in.revents & POLLIN) == 0) return false;
    const std::size_t had = ahead.size();
    ahead.resize(had + kAheadPiece);
    const ssize_t got = ::read(STDIN_FILENO, ahead.data() + had, kAheadPiece);
    ahead.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    return got > 0;
  }

  // The next character of `ahead` (which holds one) as the locale encodes
  // it, and how many bytes it took; the rest of a character may come a
  // moment later. An invalid byte is kInvalidInput.
  char32_t aheadCharacter(std::size_t& length) {
    for (;;) {
      wchar_t wc = 0;
      std::mbstate_t state{};
      const std::size_t left = ahead.size() - aheadAt;
      const std::size_t n = std::mbrtowc(&wc, ahead.data() + aheadAt, left, &state);
      if (n == static_cast<std::size_t>(-2) && takeAhead(get_escdelay())) continue;
      length = n == 0 || n > left ? 1 : n;
      aheadAt += length;
      if (n == 0) return 0;
      return n > left ? kInvalidInput : static_cast<char32_t>(wc);
    }
  }

  // Waits up to `timeoutMs` (forever when negative) for standard input.
  Input waitForInput(int timeoutMs, const sigset_t& letThrough) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    const int n = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr,
                          timeoutMs < 0 ? nullptr : &timeout, &letThrough);
    if (n < 0) return errno == EINTR ? Input::Interrupted : Input::Gone;
    if (n == 0) {
      emptyReads = 0;
      return Input::Timeout;
    }
    // Readable with nothing to read is the end: a hung-up terminal, a closed
    // pipe, the end of a file.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0)
      return waiting > 0 ? Input::Ready : Input::Gone;
    // Where the count is not known (/dev/null), curses finding nothing twice
    // over is the sign.
    return ++emptyReads >= 2 ? Input::Gone : Input::Ready;
  }
};

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
  if (gInstanceExists) throw StartError(StartFailure::InUse);
  State& s = *state_;

  settleLocale();
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    const char32_t g = term::glyph(b);
    s.shown[b] =
        showable(g) ? static_cast<wchar_t>(g) : static_cast<wchar_t>(term::asciiLookalike(b));
  }

  // Installed before curses starts, so that curses leaves SIGINT, SIGTERM and
  // SIGTSTP to us (it takes only signals that nobody handles).
  gFatal.haveModes = tcgetattr(STDOUT_FILENO, &gFatal.modes) == 0;
  gFatal.resetLength = 0;
  gTerminalOurs = 1;
  installSignals();
  errno = 0;
  s.screen = newterm(nullptr, stdout, stdin);
  const bool noMemory = s.screen == nullptr && errno == ENOMEM;
  // A terminal that cannot move its cursor (TERM=dumb, the consoles of some
  // editors) would get the screens poured out as a stream of text.
  const bool known = s.screen != nullptr;
  const char* cup = known ? tigetstr("cup") : nullptr;
  if (!present(cup)) {
    if (known) {
      endwin();
      delscreen(s.screen);
      s.screen = nullptr;
    }
    restoreSignals();
    gTerminalOurs = 0;
    const char* name = std::getenv("TERM");
    if (noMemory) throw StartError(StartFailure::OutOfMemory);
    if (name == nullptr) throw StartError(StartFailure::NoTerm);
    throw StartError(known ? StartFailure::CannotMoveCursor : StartFailure::UnknownTerminal, name);
  }
  gInstanceExists = true;
  gCursesActive = true;
  static const bool exitHookSet = std::atexit(restoreAtExit) == 0;
  (void)exitHookSet;

  raw();  // Ctrl+C arrives as a key
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // readKey does its own waiting
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);

  if (has_colors() && start_color() == OK) {
    s.colour = true;
    s.sixteen = COLORS >= 16;
    s.pair0Movable = true;
  }

  // Keys by the terminal's own description; unmodified keys first, so that a
  // modified key sharing their sequence does not take it over.
  for (const term::KeyCap& cap : term::keyCaps()) {
    const char* sequence = tigetstr(cap.name);
    if (!present(sequence)) continue;
    const int code = key_defined(sequence);
    if (code > 0) s.keys.try_emplace(code, cap.key);
  }
  s.keys.try_emplace(KEY_ENTER, Key::character(ctl::kEnter));
  s.keys.try_emplace(KEY_BACKSPACE, Key::character(ctl::kBackspace));
  if (const char* mouse = tigetstr("kmous"); present(mouse) && mouse[0] == '\033') {
    s.mouseIntro = mouse + 1;
  }

  std::string reset;
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) appendCapability(reset, name);
  reset += "\r\n";
  std::memcpy(gFatal.reset, reset.data(), std::min(reset.size(), sizeof gFatal.reset));
  gFatal.resetLength = std::min(reset.size(), sizeof gFatal.reset);
}

CursesTerminal::~CursesTerminal() {
  State& s = *state_;
  gTerminalOurs = 0;
  if (!s.suspended) endwin();
  gCursesActive = false;
  // Keys typed ahead, at whatever end, are not for the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
  delscreen(s.screen);
  // The run is over. A hang-up or end signal from now on is one the program
  // has already answered (a shell passes the terminal's hang-up on to its job
  // a moment after the program read the end of its input), and with the
  // handlers gone it would kill a program that ends with status 0: it waits,
  // held, until the exit.
  sigset_t late;
  sigemptyset(&late);
  for (const term::SignalEntry& e : term::signalUses()) {
    if (e.use == term::SignalUse::Break || e.use == term::SignalUse::End)
      sigaddset(&late, e.number);
  }
  sigprocmask(SIG_BLOCK, &late, nullptr);
  restoreSignals();
  gInstanceExists = false;
}

void CursesTerminal::show(const Screen& screen) {
  draw(screen);
}

void CursesTerminal::draw(const Screen& screen) {
  State& s = *state_;
  if (s.suspended) resume();  // drawing takes the terminal back
  s.movePair0(screen);
  const int rows = getmaxy(stdscr);
  const int cols = getmaxx(stdscr);
  if (rows < kMinRows || cols < kMinCols) {
    if (&screen != &s.model) s.model = screen;
    s.haveModel = true;
    s.full = true;  // stdscr does not hold the model
    if (s.notice) {
      wrefresh(stdscr);
    } else {
      drawNotice();
    }
    return;
  }
  if (s.notice) {
    s.notice = false;
    s.full = true;
    werase(stdscr);
  }
  const int shownRows = std::min(rows, Screen::kRows);
  if (s.full) {
    // Every row anew, from an erased window: rows of nothing but blanks in
    // the colours of pair 0 are what it holds already.
    werase(stdscr);
    for (int r = 1; r <= shownRows; ++r) {
      if (!s.erasedRow(r, screen)) s.putRow(r, screen);
    }
  } else {
    for (int r = 1; r <= shownRows; ++r) {
      if (!sameRow(screen, s.model, r)) s.putRow(r, screen);
    }
  }
  if (&screen != &s.model) s.model = screen;
  s.haveModel = true;
  s.full = false;
  s.setCursor(screen.cursorVisible());
  // Column 81 (past the end of the row) shows at column 80.
  wmove(stdscr, std::min(screen.row(), shownRows) - 1, std::min(screen.col(), Screen::kCols) - 1);
  wrefresh(stdscr);
}

void CursesTerminal::drawNotice() {
  State& s = *state_;
  werase(stdscr);
  const int rows = getmaxy(stdscr);
  const int cols = getmaxx(stdscr);
  const auto lines = term::wrapWords(term::kSmallNotice, cols);
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
    for (int j = 0; j < static_cast<int>(lines[i].size()); ++j) {
      const wchar_t text[2] = {s.shown[static_cast<std::uint8_t>(lines[i][j])], L'\0'};
      cchar_t out;
      setcchar(&out, text, A_NORMAL, 0, nullptr);
      mvwadd_wch(stdscr, i, j, &out);
    }
  }
  s.notice = true;
  s.setCursor(false);
  wrefresh(stdscr);
}

void CursesTerminal::redrawAfterResize() {
  State& s = *state_;
  s.full = true;
  s.notice = false;  // to be drawn again for the new size, if still needed
  clearok(curscr, TRUE);
  if (s.haveModel) draw(s.model);
}

std::optional<Key> CursesTerminal::readKey(KeyWait how) {
  State& s = *state_;
  for (;;) {
    if (gInputGone) s.ended = true;
    if (s.ended) return Key::endOfInput();
    if (gSuspendPending) {
      stopForShell();
      continue;
    }
    if (gContinued) {
      // Continued after a stop that was not ours (SIGSTOP): whatever ran
      // meanwhile may have changed the terminal's modes and screen.
      gContinued = 0;
      endwin();
      takeBack();
    }
    if (gBreakPending) {
      gBreakPending = 0;
      return Key::breakKey();
    }
    // A paste is read past curses, in pieces, once curses holds nothing read
    // ahead of it.
    if (!s.readingAhead && s.queueEmpty && State::pasteWaits()) s.readingAhead = true;
    if (s.haveAhead() || (s.readingAhead && s.takeAhead(0))) {
      std::size_t length = 0;
      const char32_t got = s.aheadCharacter(length);
      if (got == kSuspendKey && gJobControl) {
        stopForShell();
        continue;
      }
      std::optional<Key> key =
          term::startsEscape(got) ? aheadKeyAfterEscape(got) : term::keyForChar(got);
      if (!key) continue;
      if (typedKey(*key) && s.notice) continue;  // the user cannot see what it would do
      return key;
    }
    s.readingAhead = false;  // curses reads again, and holds nothing read ahead
    wint_t ch = 0;
    errno = 0;
    const int rc = wget_wch(stdscr, &ch);
    if (rc == KEY_CODE_YES) {
      s.emptyReads = 0;
      if (ch == KEY_RESIZE) {
        redrawAfterResize();
        if (how != KeyWait::Key) return std::nullopt;
        continue;
      }
      if (ch == KEY_SUSPEND && gJobControl) {  // Ctrl+Z where terminfo names it (kspd)
        stopForShell();
        continue;
      }
      s.queueEmpty = matchedAlone(static_cast<int>(ch));
      if (ch == KEY_MOUSE) {
        s.queueEmpty = false;
        // Curses took the start of a mouse report; the rest is still to come.
        (void)keyAfterEscape(ctl::kEscape, s.mouseIntro);
        continue;
      }
      const auto it = s.keys.find(static_cast<int>(ch));
      if (it == s.keys.end() || s.notice) continue;  // a key of no meaning here
      return it->second;
    }
    if (rc == OK) {
      s.emptyReads = 0;
      if (ch == kSuspendKey && gJobControl) {
        stopForShell();
        continue;
      }
      const auto got = static_cast<char32_t>(ch);
      if (got < 0x20 || got == 0x7F) {
        const char control[2] = {static_cast<char>(got), '\0'};
        s.queueEmpty = got != 0 && nothingReadBeyond(control);
      }
      if (term::startsEscape(got)) s.queueEmpty = false;
      std::optional<Key> key =
          term::startsEscape(got) ? keyAfterEscape(got) : term::keyForChar(got);
      if (!key) continue;
      if (typedKey(*key) && s.notice) continue;  // the user cannot see what it would do
      return key;
    }
    // Nothing in curses' buffer.
    if (errno == EINTR) continue;
    s.queueEmpty = true;
    // The signals are held from this look at their flags to the wait, which
    // lets them in: one that comes in between is not missed.
    const HeldSignals held;
    if (gInputGone || gSuspendPending || gContinued || gBreakPending) continue;
    const int timeoutMs = how == KeyWait::Key ? -1 : how == KeyWait::Moment ? kKeyBurstGapMs : 0;
    switch (s.waitForInput(timeoutMs, held.previous())) {
      case Input::Ready:
      case Input::Interrupted:
        break;
      case Input::Timeout:
        if (how != KeyWait::Key) return std::nullopt;
        break;
      case Input::Gone:
        s.ended = true;
        break;
    }
  }
}

// Esc alone, Alt with a character, or an escape sequence that the terminal
// description lacks (curses has already tried the ones it knows and handed
// the bytes back), or what a C1 control introduces (`start`); `taken` is what
// curses took of it already, after the ESC.
std::optional<Key> CursesTerminal::keyAfterEscape(char32_t start, std::string_view taken) {
  const HeldSignals held;  // a signal waits until the sequence is read whole
  term::EscapeReader reader(start);
  std::string seen;  // the sequence as curses read it
  cp852::appendUtf8(seen, start);
  seen += taken;
  for (char c : taken) reader.feed(static_cast<unsigned char>(c));
  while (!reader.ended()) {
    wint_t c = 0;
    int rc = wget_wch(stdscr, &c);
    if (rc == ERR && !reader.atOnce()) {
      // The rest of a sequence may come a moment later.
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, get_escdelay()) > 0) rc = wget_wch(stdscr, &c);
    }
    if (rc == ERR) {
      state_->queueEmpty = true;
      reader.end();
      return reader.key();
    }
    if (rc == KEY_CODE_YES) {
      ungetch(static_cast<int>(c));
      state_->queueEmpty = false;
      reader.end();
      return reader.key();
    }
    cp852::appendUtf8(seen, static_cast<char32_t>(c));
    switch (reader.feed(static_cast<char32_t>(c))) {
      case term::EscapeReader::Step::More:
        break;
      case term::EscapeReader::Step::Done:
        // Known again, so that a paste after it can go in bulk.
        state_->queueEmpty = nothingReadBeyond(seen);
        return reader.key();
      case term::EscapeReader::Step::HandBack:
        unget_wch(static_cast<wchar_t>(c));
        state_->queueEmpty = false;
        return reader.key();
    }
  }
  return reader.key();
}

// The same for an escape in the input the program reads itself. No signal is
// held: a wait for the rest of the sequence that a signal cuts short is taken
// up again.
std::optional<Key> CursesTerminal::aheadKeyAfterEscape(char32_t start) {
  State& s = *state_;
  term::EscapeReader reader(start);
  while (!reader.ended()) {
    // Nobody has waited for the rest yet (curses waits the escape delay
    // before it hands an ESC back): it may come a moment later, whatever
    // part of the sequence it is.
    if (!s.haveAhead() && !s.takeAhead(get_escdelay())) {
      reader.end();
      break;
    }
    std::size_t length = 0;
    const char32_t c = s.aheadCharacter(length);
    switch (reader.feed(c)) {
      case term::EscapeReader::Step::More:
        break;
      case term::EscapeReader::Step::Done:
        return reader.key();
      case term::EscapeReader::Step::HandBack:
        s.aheadAt -= length;
        return reader.key();
    }
  }
  return reader.key();
}

// Ctrl+Z: the terminal goes back to the shell as at the end, and the program
// stops as the shell's job control expects; once continued it takes the
// terminal again and draws its screen whole.
void CursesTerminal::stopForShell() {
  const HeldSignals held;  // SIGTSTP and SIGCONT wait until let through below
  gSuspendPending = 0;
  flushinp();  // keys typed ahead of the stop are not for the shell
  state_->dropAhead();
  endwin();
  // SIGTSTP's own default action stops the program (and its whole job, as a
  // wrapper script may wait for it); the signal is held until let through.
  struct sigaction stop {
  }, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  kill(0, SIGTSTP);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // The SIGCONT that woke the program waits, held: this is its answer.
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  const timespec now{};
  while (sigtimedwait(&cont, nullptr, &now) == SIGCONT) {
  }
  gContinued = 0;
  takeBack();
}

// After a stop: the program's terminal modes, and the whole screen drawn
// again (curses enters its screen mode again on that update).
void CursesTerminal::takeBack() {
  State& s = *state_;
  reset_prog_mode();
  s.cursor = -1;
  redrawAfterResize();
}

void CursesTerminal::discardTypedAhead() {
  flushinp();
  state_->dropAhead();
  state_->queueEmpty = true;
}

void CursesTerminal::dropTypedCharacters() {
  State& s = *state_;
  // What curses has read ahead comes before what waits: then this one is not
  // for now.
  if (!s.readingAhead && !s.queueEmpty) return;
  // From here on the program reads its input itself, until nothing waits.
  s.readingAhead = true;
  const bool utf8 = utf8Now();
  for (;;) {
    if (!s.haveAhead() && !s.takeAhead(0)) return;
    const std::string_view rest(s.ahead.data() + s.aheadAt, s.ahead.size() - s.aheadAt);
    s.aheadAt += term::plainCharacters(rest, utf8);
    // The first byte of another kind, or a character cut off at the end of
    // the piece, is read as usual.
    if (s.haveAhead()) return;
  }
}

bool CursesTerminal::endRequested() const {
  return gInputGone != 0 || gBreakPending != 0;
}

void CursesTerminal::beep() {
  ::beep();
}

void CursesTerminal::suspend() {
  State& s = *state_;
  if (s.suspended) return;
  endwin();
  s.suspended = true;
  gCursesActive = false;
  gTerminalOurs = 0;
  // The program that gets the terminal is part of the job (or a job of the
  // program's own, which stops the program when it stops): Ctrl+Z stops the
  // two together, and the program waits for it without touching the terminal.
  if (gJobControl) {
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &s.ourSuspend);
  }
}

void CursesTerminal::resume() {
  State& s = *state_;
  if (!s.suspended) return;
  if (gJobControl) sigaction(SIGTSTP, &s.ourSuspend, nullptr);
  gContinued = 0;     // the screen is drawn anew in any case
  reset_prog_mode();  // keys come raw at once; the screen returns on the next show
  clearok(curscr, TRUE);
  s.full = true;
  s.cursor = -1;
  s.suspended = false;
  gCursesActive = true;
  gTerminalOurs = 1;
}

std::string CursesTerminal::plainText(std::string_view cp852) {
  // A message from before the terminal was taken over is written in the
  // locale's character set as well.
  if (!gLocaleSettled) settleLocale();
  std::string out;
  out.reserve(cp852.size());
  char buf[MB_LEN_MAX];
  for (char c : cp852) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 32 || byte == 127) {
      out += c;
      continue;
    }
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(term::glyph(byte)), &state);
    if (n == static_cast<std::size_t>(-1)) {
      out += term::asciiLookalike(byte);
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

bool CursesTerminal::isInteractive() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

}  // namespace plovenka

namespace plovenka::system_terminal {

bool isInteractive() {
  return CursesTerminal::isInteractive();
}

std::unique_ptr<Terminal> open() {
  return std::make_unique<CursesTerminal>();
}

std::string plainText(std::string_view cp852) {
  return CursesTerminal::plainText(cp852);
}

void writeFarewell(std::string_view cp852, EndReason /*reason*/) {
  // A terminal outlives the program.
  std::fputs(CursesTerminal::plainText(cp852).c_str(), stdout);
}

}  // namespace plovenka::system_terminal
