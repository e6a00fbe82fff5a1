#include "platform/terminal_tables.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/cp852.h"

namespace plovenka::term {

namespace {

// PC colours 0..7 (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr std::array<short, 8> kPcToAnsi = {
    ansi::kBlack, ansi::kBlue,    ansi::kGreen,  ansi::kCyan,
    ansi::kRed,   ansi::kMagenta, ansi::kYellow, ansi::kWhite,
};

// The PC glyphs of the control bytes 1..31 (byte 0 shows as a blank).
constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
constexpr char32_t kHouse = U'\u2302';  // the PC glyph of byte 127
constexpr std::uint8_t kSoftHyphen = 0xF0;

// ASCII stand-ins of the bytes 0..31, one character each.
constexpr std::string_view kControlLookalikes = " oo*****#o#oo***><|!PS-|^v><L-^v";
static_assert(kControlLookalikes.size() == 32);

// ASCII stand-ins of the bytes 128..255, eight to a line as in cp852::kHigh.
constexpr std::string_view kHighLookalikes =
    "Cueaaucc"    // 80 Ç ü é â ä ů ć ç
    "leOoiZAC"    // 88 ł ë Ő ő î Ź Ä Ć
    "ELlooLlS"    // 90 É Ĺ ĺ ô ö Ľ ľ Ś
    "sOUTtLxc"    // 98 ś Ö Ü Ť ť Ł × č
    "aiouAaZz"    // A0 á í ó ú Ą ą Ž ž
    "Ee-zCs<>"    // A8 Ę ę ¬ ź Č ş « »
    "###|+AAE"    // B0 ░ ▒ ▓ │ ┤ Á Â Ě
    "S+|++Zz+"    // B8 Ş ╣ ║ ╗ ╝ Ż ż ┐
    "++++-+Aa"    // C0 └ ┴ ┬ ├ ─ ┼ Ă ă
    "+++++=+*"    // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    "dDDEdNII"    // D0 đ Đ Ď Ë ď Ň Í Î
    "e++#_TU\""   // D8 ě ┘ ┌ █ ▄ Ţ Ů ▀
    "OsONnnSs"    // E0 Ó ß Ô Ń ń ň Š š
    "RUrUyYt'"    // E8 Ŕ Ú ŕ Ű ý Ý ţ ´
    "-\",^^S/,"   // F0 SHY ˝ ˛ ˇ ˘ § ÷ ¸
    "o\".uRr# ";  // F8 ° ¨ ˙ ű Ř ř ■ NBSP
static_assert(kHighLookalikes.size() == 128);

constexpr Key ext(std::uint8_t scan) {
  return Key::extended(scan);
}

// PC scan codes beyond those the line editor names.
constexpr std::uint8_t kShiftTab = 15;
constexpr std::uint8_t kCtrlLeft = 115;
constexpr std::uint8_t kCtrlRight = 116;
constexpr std::uint8_t kCtrlPageDown = 118;
constexpr std::uint8_t kCtrlHome = 119;
constexpr std::uint8_t kCtrlPageUp = 132;
constexpr std::uint8_t kCtrlAt = 3;  // Ctrl+@ gives 0 and 3 on the PC

constexpr std::array<KeyCap, 38> kKeyCaps = {{
    {"kf1", ext(scan::kF1)},
    {"kf2", ext(scan::kF1 + 1)},
    {"kf3", ext(scan::kF1 + 2)},
    {"kf4", ext(scan::kF1 + 3)},
    {"kf5", ext(scan::kF1 + 4)},
    {"kf6", ext(scan::kF1 + 5)},
    {"kf7", ext(scan::kF1 + 6)},
    {"kf8", ext(scan::kF1 + 7)},
    {"kf9", ext(scan::kF1 + 8)},
    {"kf10", ext(scan::kF10)},
    {"kf11", ext(scan::kF11)},
    {"kf12", ext(scan::kF12)},
    {"khome", ext(scan::kHome)},
    {"kcuu1", ext(scan::kUp)},
    {"kpp", ext(scan::kPageUp)},
    {"kcub1", ext(scan::kLeft)},
    {"kcuf1", ext(scan::kRight)},
    {"kend", ext(scan::kEnd)},
    {"kcud1", ext(scan::kDown)},
    {"knp", ext(scan::kPageDown)},
    {"kich1", ext(scan::kInsert)},
    {"kdch1", ext(scan::kDelete)},
    {"kent", Key::character(ctl::kEnter)},
    {"kbs", Key::character(ctl::kBackspace)},
    // Keypad corners and the VT220 names of Home and End.
    {"ka1", ext(scan::kHome)},
    {"ka3", ext(scan::kPageUp)},
    {"kc1", ext(scan::kEnd)},
    {"kc3", ext(scan::kPageDown)},
    {"kfnd", ext(scan::kHome)},
    {"kslt", ext(scan::kEnd)},
    // Modified keys. Shift+End counts as Ctrl+End: many terminals have no
    // Ctrl+End of their own, and the program gives Shift+End no other meaning.
    {"kEND5", ext(scan::kCtrlEnd)},
    {"kEND", ext(scan::kCtrlEnd)},
    {"kHOM5", ext(kCtrlHome)},
    {"kLFT5", ext(kCtrlLeft)},
    {"kRIT5", ext(kCtrlRight)},
    {"kPRV5", ext(kCtrlPageUp)},
    {"kNXT5", ext(kCtrlPageDown)},
    {"kcbt", ext(kShiftTab)},
}};

// The number of an xterm "~" key (ESC [ n ~) as a PC scan code.
std::optional<std::uint8_t> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kInsert;
    case 3:
      return scan::kDelete;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPageUp;
    case 6:
      return scan::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return scan::kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return scan::kF1 + 5 + (n - 17);
    case 23:
      return scan::kF11;
    case 24:
      return scan::kF12;
    default:
      return std::nullopt;
  }
}

// The final byte of ESC [ A .. ESC O S as a PC scan code.
std::optional<std::uint8_t> letterKey(char final) {
  switch (final) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return scan::kF1 + (final - 'P');
    case 'Z':
      return kShiftTab;
    default:
      return std::nullopt;
  }
}

// The Ctrl form of a cursor key; other keys stay as they are.
std::uint8_t withCtrl(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::kHome:
      return kCtrlHome;
    case scan::kEnd:
      return scan::kCtrlEnd;
    case scan::kLeft:
      return kCtrlLeft;
    case scan::kRight:
      return kCtrlRight;
    case scan::kPageUp:
      return kCtrlPageUp;
    case scan::kPageDown:
      return kCtrlPageDown;
    default:
      return scanCode;
  }
}

// PC scan codes of the keys that Alt gives one for, by their unshifted
// character on a US keyboard.
constexpr std::string_view kAltRow1 = "qwertyuiop[]";    // 16..27
constexpr std::string_view kAltRow2 = "asdfghjkl;'`";    // 30..41
constexpr std::string_view kAltRow3 = "\\zxcvbnm,./";    // 43..53
constexpr std::string_view kAltDigits = "1234567890-=";  // 120..131

constexpr char32_t kBell = 7;
constexpr char32_t kStringTerminator = 0x9C;  // ST as one C1 character
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

bool printable(char32_t ch) {
  return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0);
}

// The introducers of the strings that run to BEL or ST: OSC, DCS, APC, PM, SOS.
bool stringIntro(char32_t ch) {
  return ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X';
}

// Parameters longer than any key's are no key's.
constexpr std::size_t kLongestBody = 32;

}  // namespace

CellColour cellColour(std::uint8_t pcFg, std::uint8_t pcBg, bool sixteenColours) {
  const short base = kPcToAnsi[pcFg & 7];
  const bool bright = (pcFg & 8) != 0;
  const short bg = kPcToAnsi[pcBg & 7];
  if (sixteenColours) return {static_cast<short>(bright ? base + ansi::kBright : base), bg, false};
  return {base, bg, bright};
}

void adoptShortGaps(std::span<CellColour> colours, std::span<const bool> blank) {
  constexpr std::size_t kShortGap = 8;
  const std::size_t n = std::min(colours.size(), blank.size());
  for (std::size_t i = 1; i < n;) {
    if (!blank[i] || blank[i - 1]) {
      ++i;
      continue;
    }
    const CellColour before = colours[i - 1];
    std::size_t j = i;
    while (j < n && blank[j] && colours[j].bg == before.bg) ++j;
    if (j < n && !blank[j] && j - i <= kShortGap && colours[j] == before) {
      for (std::size_t k = i; k < j; ++k) colours[k] = before;
    }
    i = std::max(j, i + 1);
  }
}

char32_t glyph(std::uint8_t byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == 127) return kHouse;
  if (byte == kSoftHyphen) return U'-';
  return cp852::toUnicode(byte);
}

char asciiLookalike(std::uint8_t byte) {
  if (byte < 32) return kControlLookalikes[byte];
  if (byte == 127) return '^';
  if (byte < 128) return static_cast<char>(byte);
  return kHighLookalikes[byte - 128];
}

Key keyForChar(char32_t ch) {
  switch (ch) {
    case 3:
      return Key::breakKey();
    case U'\r':
    case U'\n':
      return Key::character(ctl::kEnter);
    case 8:
    case 127:
      return Key::character(ctl::kBackspace);
    case 0:
      return Key::extended(kCtrlAt);
    default:
      break;
  }
  if (const auto byte = cp852::fromUnicode(ch)) return Key::character(*byte);
  return Key::unmappable();
}

std::span<const KeyCap> keyCaps() {
  return kKeyCaps;
}

std::optional<Key> keyForEscape(char intro, std::string_view body) {
  if ((intro != '[' && intro != 'O') || body.empty()) return std::nullopt;
  const char final = body.back();
  // Parameters: up to two numbers, the key and the xterm modifier (1 + bits of
  // Shift 1, Alt 2, Ctrl 4).
  int params[2] = {0, 0};
  int count = 0;
  bool digits = false;
  for (char c : body.substr(0, body.size() - 1)) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      params[count] = params[count] * 10 + (c - '0');
      if (params[count] > 999) return std::nullopt;
      digits = true;
    } else if (c == ';' && count < 1) {
      ++count;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (digits || count > 0) ++count;
  const int modifier = count >= 2 ? params[1] - 1 : 0;
  bool ctrl = modifier > 0 && (modifier & 4) != 0;
  bool shift = modifier > 0 && (modifier & 1) != 0;

  std::optional<std::uint8_t> base;
  switch (final) {
    case '~':
      base = tildeKey(params[0]);
      break;
    // rxvt marks modifiers by the final byte.
    case '^':
      base = tildeKey(params[0]), ctrl = true;
      break;
    case '$':
      base = tildeKey(params[0]), shift = true;
      break;
    case '@':
      base = tildeKey(params[0]), ctrl = shift = true;
      break;
    default:
      if (count > 1 && params[0] != 1) return std::nullopt;
      base = letterKey(final);
      break;
  }
  if (!base) return std::nullopt;
  if (ctrl) return Key::extended(withCtrl(*base));
  if (shift && *base == scan::kEnd) return Key::extended(scan::kCtrlEnd);
  return Key::extended(*base);
}

Key altKey(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  const auto in = [ch](std::string_view row, int first) -> std::optional<Key> {
    if (ch >= 0x80) return std::nullopt;
    const auto at = row.find(static_cast<char>(ch));
    if (at == std::string_view::npos) return std::nullopt;
    return Key::extended(static_cast<std::uint8_t>(first + static_cast<int>(at)));
  };
  for (const auto& key :
       {in(kAltRow1, 16), in(kAltRow2, 30), in(kAltRow3, 43), in(kAltDigits, 120)}) {
    if (key) return *key;
  }
  return Key::extended(0);
}

std::size_t plainCharacters(std::string_view bytes, bool utf8) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead >= 0x20 && lead < 0x7F) {
      ++pos;
      continue;
    }
    if (!utf8 || lead < 0xC2) break;
    std::size_t at = pos;
    const auto cp = cp852::decodeUtf8(bytes, at);
    if (!cp || *cp < 0xA0) break;
    pos = at;
  }
  return pos;
}

bool startsEscape(char32_t ch) {
  return ch == ctl::kEscape || (ch >= kFirstC1 && ch <= kLastC1);
}

EscapeReader::EscapeReader(char32_t start) {
  if (start == ctl::kEscape) return;
  c1_ = true;
  // The ESC form of a C1 control is ESC and the control less 0x40.
  const auto intro = static_cast<char32_t>(start - 0x40);
  if (intro == '[' || intro == 'O') {
    intro_ = static_cast<char>(intro);
    state_ = State::Sequence;
  } else if (stringIntro(intro)) {
    intro_ = static_cast<char>(intro);
    state_ = State::String;
  } else {
    finish(std::nullopt, Step::Done);
  }
}

EscapeReader::Step EscapeReader::finish(std::optional<Key> key, Step step) {
  key_ = key;
  state_ = State::Ended;
  return step;
}

EscapeReader::Step EscapeReader::feed(char32_t ch) {
  switch (state_) {
    case State::Start:
      if (ch == '[' || ch == 'O') {
        intro_ = static_cast<char>(ch);
        state_ = State::Sequence;
        return Step::More;
      }
      if (stringIntro(ch)) {
        intro_ = static_cast<char>(ch);
        state_ = State::StringStart;
        return Step::More;
      }
      if (printable(ch)) return finish(altKey(ch), Step::Done);
      return finish(Key::character(ctl::kEscape), Step::HandBack);
    case State::Sequence:
      if (intro_ == '[' && body_.empty() && ch == 'M') {
        state_ = State::Mouse;  // X10 mouse report: three bytes of any value follow
        return Step::More;
      }
      if (ch >= 0x20 && ch <= 0x7E) {
        if (body_.size() < kLongestBody) {
          body_ += static_cast<char>(ch);
        } else {
          tooLong_ = true;
        }
        if (ch < 0x40) return Step::More;  // parameter and intermediate bytes
        return finish(tooLong_ ? std::nullopt : keyForEscape(intro_, body_), Step::Done);
      }
      end();
      return Step::HandBack;
    case State::Mouse:
      // Every byte of a report is 32 or more: a control breaks it off and is
      // a key of its own (an ESC that begins one, say).
      if (ch < 0x20) return finish(std::nullopt, Step::HandBack);
      if (++mouseBytes_ < 3) return Step::More;
      return finish(std::nullopt, Step::Done);
    case State::StringStart:
      if (ch < 0x20 && ch != kBell && ch != ctl::kEscape) {
        return finish(altKey(static_cast<char32_t>(intro_)), Step::HandBack);
      }
      state_ = State::String;
      [[fallthrough]];
    case State::String:
      if (ch == kBell || ch == kStringTerminator) return finish(std::nullopt, Step::Done);
      if (ch == ctl::kEscape) state_ = State::StringEsc;
      return Step::More;
    case State::StringEsc:
      if (ch == '\\') return finish(std::nullopt, Step::Done);
      return finish(std::nullopt, Step::HandBack);
    case State::Ended:
      break;
  }
  return Step::HandBack;
}

void EscapeReader::end() {
  switch (state_) {
    case State::Ended:
      return;
    case State::Start:
      key_ = Key::character(ctl::kEscape);
      break;
    case State::Sequence:
      if (body_.empty()) {
        key_ = c1_ ? std::nullopt : std::optional<Key>(altKey(static_cast<char32_t>(intro_)));
      } else {
        key_ = tooLong_ ? std::nullopt : keyForEscape(intro_, body_);
      }
      break;
    case State::StringStart:
      key_ = altKey(static_cast<char32_t>(intro_));
      break;
    default:
      key_ = std::nullopt;
      break;
  }
  state_ = State::Ended;
}

bool isUtf8Codeset(std::string_view codeset) {
  std::string lower;
  for (char c : codeset) {
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "utf8";
}

std::vector<std::string> wrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width < 1) return lines;
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end;
    while (!word.empty()) {
      const std::size_t room = line.empty() ? w : (line.size() + 1 < w ? w - line.size() - 1 : 0);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
      } else {
        lines.emplace_back(word.substr(0, w));
        word.remove_prefix(w);
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace plovenka::term
