#pragma once
// The data of the terminal backends, curses, the Windows console and the
// browser's page alike: how PC colours and code page 852 bytes are shown, how
// the keys a terminal, the console or the page sends become PC keys, the
// signals the program meets, and the notice for a small terminal. Nothing here
// includes curses or <windows.h>, so the tables can be checked without a
// terminal.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp852.h"
#include "base/key.h"

namespace plovenka::term {

// Colour numbers as curses counts them (COLOR_BLACK .. COLOR_WHITE, then the
// bright ones on terminals with 16 colours). PC order differs: PC 1 is blue.
namespace ansi {
inline constexpr short kBlack = 0;
inline constexpr short kRed = 1;
inline constexpr short kGreen = 2;
inline constexpr short kYellow = 3;
inline constexpr short kBlue = 4;
inline constexpr short kMagenta = 5;
inline constexpr short kCyan = 6;
inline constexpr short kWhite = 7;
inline constexpr short kBright = 8;  // added to a colour on terminals with 16 colours
}  // namespace ansi

// What a terminal too small for the screen shows in its place.
inline constexpr std::string_view kSmallNotice =
    "Zvětšete prosím okno terminálu alespoň na 80 × 24 znaků."_cp;

// How one PC cell colour is shown.
struct CellColour {
  short fg = ansi::kWhite;  // curses colour number
  short bg = ansi::kBlack;
  bool bold = false;  // brightness through A_BOLD on terminals with only 8 colours
  friend bool operator==(const CellColour&, const CellColour&) = default;
};

// The curses colours of PC foreground 0..15 on PC background 0..7.
CellColour cellColour(std::uint8_t pcFg, std::uint8_t pcBg, bool sixteenColours);

// Gives a few blanks between two stretches of text in the same colours those
// colours (the colours of a row, with the blanks marked): writing the blanks
// costs a byte each, a colour change there and back about twenty.
void adoptShortGaps(std::span<CellColour> colours, std::span<const bool> blank);

// The character a CP852 byte shows as: byte 0 a blank, bytes 1..31 and 127 the
// classic PC glyphs, the soft hyphen a plain hyphen (terminals disagree on its
// width), every other byte its CP852 character.
char32_t glyph(std::uint8_t byte);

// A printable ASCII stand-in for a byte, for a terminal whose character set
// lacks the glyph: letters lose their accents, lines and blocks become + - | = #.
char asciiLookalike(std::uint8_t byte);

// The key of a character the terminal delivered.
Key keyForChar(char32_t ch);

// Function, cursor and editing keys by their terminfo capability names, the
// unmodified keys first (a capability that shares its sequence with an earlier
// one gives way to it).
struct KeyCap {
  const char* name;
  Key key;
};
std::span<const KeyCap> keyCaps();

// The key of an escape sequence that the terminal description does not know:
// `intro` is '[' or 'O', `body` the bytes up to and including the final byte
// (xterm and rxvt forms, modifiers included). nullopt for a sequence that is no
// key of ours; it is to be dropped rather than typed.
std::optional<Key> keyForEscape(char intro, std::string_view body);

// The key of Alt with a character (the terminal sends ESC and the character):
// the PC's Alt scan code for letters, digits and the unshifted punctuation keys,
// code 0 for any other character.
Key altKey(char32_t ch);

// Whether a character the terminal delivered starts what an EscapeReader
// reads: ESC, or a C1 control (U+0080..U+009F), which no one types.
bool startsEscape(char32_t ch);

// The length of the run of plain characters that `bytes` begins with: bytes
// that each type one character (printable ASCII; with `utf8`, also whole
// UTF-8 sequences of characters from U+00A0 on). A sequence cut off at the
// end is not counted.
std::size_t plainCharacters(std::string_view bytes, bool utf8);

// Reads what follows an ESC, one character at a time, and says where it ends:
// Esc alone, Alt with a character, a key's escape sequence, or a sequence the
// program does not know (mouse reports, OSC, DCS, APC, PM and SOS strings,
// device answers, parameters of any length), which is dropped whole.
// Characters are fed as they come; when none comes in time the caller calls
// end(). Only the first character after ESC must have come with the ESC
// itself, and the one after the introducer (`atOnce`: ESC [ alone is Alt+[);
// the rest of a sequence may take the escape delay.
// Started with a C1 control instead, it reads what that control introduces as
// it reads the ESC form: CSI (U+009B) as ESC [, SS3 as ESC O, OSC, DCS, APC,
// PM and SOS as their strings; a key's sequence is that key, anything else,
// the control alone included, is dropped. No C1 control is a key by itself.
class EscapeReader {
 public:
  enum class Step : std::uint8_t {
    More,      // the sequence goes on: feed the next character, or end()
    Done,      // the sequence ended with this character
    HandBack,  // the sequence ended before this character, which is a key of its own
  };
  // `start` is ESC or a C1 control (see startsEscape).
  explicit EscapeReader(char32_t start = ctl::kEscape);
  Step feed(char32_t ch);
  void end();
  bool atOnce() const {
    return state_ == State::Start ||
           (!c1_ && (state_ == State::StringStart || (state_ == State::Sequence && body_.empty())));
  }
  // Whether the sequence has ended: the key (or nothing) is known.
  bool ended() const { return state_ == State::Ended; }
  // Once ended: the key, or nullopt for a sequence to be dropped.
  std::optional<Key> key() const { return key_; }

 private:
  enum class State : std::uint8_t {
    Start,        // right after ESC
    Sequence,     // ESC [ or ESC O and its parameter and intermediate bytes
    Mouse,        // ESC [ M and its three bytes
    StringStart,  // ESC ] (or P _ ^ X): Alt with that key unless more came with it
    String,       // the string, up to BEL or ESC backslash
    StringEsc,    // ESC inside the string
    Ended,
  };
  Step finish(std::optional<Key> key, Step step);

  State state_ = State::Start;
  bool c1_ = false;  // started by a C1 control: nothing of it is Alt with a key
  char intro_ = 0;
  std::string body_;
  bool tooLong_ = false;
  int mouseBytes_ = 0;
  std::optional<Key> key_;
};

// How the program treats each signal. The real-time signals, not listed, are
// fatal too.
enum class SignalUse : std::uint8_t {
  Break,     // the break key
  End,       // the end of input: the program ends as at the break key
  Suspend,   // job control: the terminal is given back and the program stops
  Continue,  // continued after a stop: the screen is drawn again whole
  Ignore,    // a write that fails instead reports its error (SIGPIPE, SIGXFSZ)
  Fatal,     // the terminal is given back, then the program dies of the signal
};
struct SignalEntry {
  int number;
  SignalUse use;
};
std::span<const SignalEntry> signalUses();

// Whether nl_langinfo(CODESET) names UTF-8.
bool isUtf8Codeset(std::string_view codeset);

// Breaks a CP852 text into lines of at most `width` bytes at blanks; a word
// longer than a line is cut.
std::vector<std::string> wrapWords(std::string_view text, int width);

}  // namespace plovenka::term
