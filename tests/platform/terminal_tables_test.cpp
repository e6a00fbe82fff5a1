/*
 * Checks the lookups between a terminal and a program that works in PC terms: colour attributes,
 * CP852 bytes and keyboard scan codes. On the way out, PC colours become curses colours, short
 * blank gaps take the colours of the text around them, and bytes become glyphs or ASCII
 * lookalikes. On the way in, typed characters, terminfo capabilities and escape sequences become
 * Key values, and a sequence that stands for no key gives an empty optional. The escape reader
 * keeps state between characters, so a helper feeds it one at a time and also returns the input it
 * left unread.
 */
#include "platform/terminal_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/cp852.h"

namespace plovenka::term {
namespace {

// The PC counts blue as 1 and red as 4, curses the other way round, so a number passed through
// unchanged would swap them. Colours 8 to 15 are the bright ones: with sixteen colours 9 becomes
// kBright + kBlue, with eight it becomes kBlue and the last field, bold, is set. The backgrounds
// stay within 0 to 7.
TEST(TerminalTables, PcColoursMapOntoCursesOrder) {
  struct Case {
    std::uint8_t fg, bg;
    bool sixteen;
    CellColour want;
  };
  const Case cases[] = {
      {0, 0, true, {ansi::kBlack, ansi::kBlack, false}},
      {1, 0, true, {ansi::kBlue, ansi::kBlack, false}},
      {2, 3, true, {ansi::kGreen, ansi::kCyan, false}},
      {3, 0, true, {ansi::kCyan, ansi::kBlack, false}},
      {4, 0, true, {ansi::kRed, ansi::kBlack, false}},
      {5, 2, true, {ansi::kMagenta, ansi::kGreen, false}},
      {6, 0, true, {ansi::kYellow, ansi::kBlack, false}},  // brown
      {7, 1, true, {ansi::kWhite, ansi::kBlue, false}},
      {8, 6, true, {ansi::kBright + ansi::kBlack, ansi::kYellow, false}},  // dark grey on brown
      {9, 5, true, {ansi::kBright + ansi::kBlue, ansi::kMagenta, false}},
      {10, 1, true, {ansi::kBright + ansi::kGreen, ansi::kBlue, false}},
      {11, 1, true, {ansi::kBright + ansi::kCyan, ansi::kBlue, false}},
      {12, 4, true, {ansi::kBright + ansi::kRed, ansi::kRed, false}},
      {13, 0, true, {ansi::kBright + ansi::kMagenta, ansi::kBlack, false}},
      {14, 1, true, {ansi::kBright + ansi::kYellow, ansi::kBlue, false}},
      {15, 7, true, {ansi::kBright + ansi::kWhite, ansi::kWhite, false}},
      // Eight colours: brightness through bold.
      {2, 2, false, {ansi::kGreen, ansi::kGreen, false}},
      {7, 1, false, {ansi::kWhite, ansi::kBlue, false}},
      {8, 0, false, {ansi::kBlack, ansi::kBlack, true}},
      {10, 1, false, {ansi::kGreen, ansi::kBlue, true}},
      {9, 3, false, {ansi::kBlue, ansi::kCyan, true}},
      {14, 1, false, {ansi::kYellow, ansi::kBlue, true}},
      {15, 5, false, {ansi::kWhite, ansi::kMagenta, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellColour(c.fg, c.bg, c.sixteen), c.want)
        << "fg " << int{c.fg} << " bg " << int{c.bg} << (c.sixteen ? " (16)" : " (8)");
  }
}

// A row of cells written as letters: t and o text in two colours on blue,
// '.' a blank on blue, 'r' a blank on red.
constexpr CellColour kText{ansi::kCyan, ansi::kBlue, false};
// Shares kText's blue background, so where a gap between the two stays unfilled, the differing
// text colours are the reason.
constexpr CellColour kOther{ansi::kYellow, ansi::kBlue, true};
// The white foreground differs from both text colours, so a blank that took over its neighbours'
// colours shows up as a changed letter.
constexpr CellColour kBlank{ansi::kWhite, ansi::kBlue, false};
constexpr CellColour kRedBlank{ansi::kWhite, ansi::kRed, false};

// Turns the pattern into colours and blank flags, runs adoptShortGaps on them and spells the
// result with the same letters, so a filled gap reads as t or o. A pattern may hold just t, o, '.'
// and r, because both conversions treat whatever is left over as r.
std::string adoptedRow(std::string_view pattern) {
  std::vector<CellColour> colours;
  // A plain bool array, since std::vector<bool> packs its bits and cannot be viewed as a span of
  // bool.
  std::unique_ptr<bool[]> blank(new bool[pattern.size()]);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    colours.push_back(p == 't' ? kText : p == 'o' ? kOther : p == '.' ? kBlank : kRedBlank);
    blank[i] = p == '.' || p == 'r';
  }
  // Changes the colours in place. The flags go in separately because a colour alone does not tell
  // whether its cell holds a visible character.
  adoptShortGaps(colours, std::span<const bool>(blank.get(), pattern.size()));
  std::string out;
  for (const CellColour& c : colours) {
    out += c == kText ? 't' : c == kOther ? 'o' : c == kBlank ? '.' : 'r';
  }
  return out;
}

// A gap is filled when it has at most 8 cells, lies between text of equal colours and shares their
// background. In t.t.o.o the first and last gaps qualify, while the middle one has t on one side
// and o on the other and stays.
TEST(TerminalTables, ShortBlankGapsInsideTextTakeTheTextColours) {
  EXPECT_EQ(adoptedRow("tt.tt"), "ttttt");
  EXPECT_EQ(adoptedRow("t........t"), "tttttttttt");    // 8 blanks
  EXPECT_EQ(adoptedRow("t.........t"), "t.........t");  // 9 blanks: a jump is cheaper
  EXPECT_EQ(adoptedRow("t.t.o.o"), "ttt.ooo");          // different colours on either side
  EXPECT_EQ(adoptedRow("t.r.t"), "t.r.t");              // another background in the gap
  EXPECT_EQ(adoptedRow("..t..t.."), "..tttt..");        // leading and trailing blanks stay
  EXPECT_EQ(adoptedRow(""), "");
}

// Input is Unicode and the key carries the CP852 byte: ř is U+0159 and gives 0xFD. The euro sign
// and ñ have no place in that code page, so they give an unmappable key instead of a wrong letter.
// Terminals differ in what they send for Enter and Backspace, hence two codes for each.
TEST(TerminalTables, TypedCharactersBecomeCp852Keys) {
  struct Case {
    char32_t ch;
    Key want;
  };
  const Case cases[] = {
      {U'a', Key::character('a')},
      {U'\r', Key::character(ctl::kEnter)},
      {U'\n', Key::character(ctl::kEnter)},
      {127, Key::character(ctl::kBackspace)},
      {8, Key::character(ctl::kBackspace)},
      {27, Key::character(ctl::kEscape)},
      {9, Key::character(ctl::kTab)},
      {3, Key::breakKey()},
      {U'ř', Key::character(0xFD)},
      {U'Š', Key::character(0xE6)},
      {U'ů', Key::character(0x85)},
      {U'\u00A0', Key::character(0xFF)},
      {U'€', Key::unmappable()},
      {U'ñ', Key::unmappable()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyForChar(c.ch), c.want) << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
}

// Returns the first entry of that name, or null when there is none. The pointer leads into the
// table itself, and the order check below subtracts keyCaps().data() from it, so keyCaps() must
// give the same lasting storage on each call.
const KeyCap* findCap(std::string_view name) {
  for (const KeyCap& cap : keyCaps()) {
    if (name == cap.name) return &cap;
  }
  return nullptr;
}

// The wanted numbers are the PC's extended scan codes. F1 to F10 run from 59 to 68, but F11 and
// F12 are 133 and 134, so the function keys cannot be counted from one base.
TEST(TerminalTables, TerminfoKeysGivePcScanCodes) {
  struct Case {
    const char* cap;
    Key want;
  };
  const Case cases[] = {
      {"kf1", Key::extended(59)},   {"kf10", Key::extended(68)},  {"kf11", Key::extended(133)},
      {"kf12", Key::extended(134)}, {"khome", Key::extended(71)}, {"kcuu1", Key::extended(72)},
      {"kpp", Key::extended(73)},   {"kcub1", Key::extended(75)}, {"kcuf1", Key::extended(77)},
      {"kend", Key::extended(79)},  {"kcud1", Key::extended(80)}, {"knp", Key::extended(81)},
      {"kich1", Key::extended(82)}, {"kdch1", Key::extended(83)}, {"kEND5", Key::extended(117)},
      {"kEND", Key::extended(117)}, {"kent", Key::character(13)}, {"kbs", Key::character(8)},
  };
  for (const Case& c : cases) {
    const KeyCap* cap = findCap(c.cap);
    // Stops the test here, as the next line would read through a null pointer.
    ASSERT_NE(cap, nullptr) << c.cap;
    EXPECT_EQ(cap->key, c.want) << c.cap;
  }
  std::set<std::string> names;
  // insert gives false in second for a name already in the set, which catches a capability listed
  // twice.
  for (const KeyCap& cap : keyCaps()) EXPECT_TRUE(names.insert(cap.name).second) << cap.name;
  // The plain keys come before the modified ones that terminals may send alike.
  const auto index = [](const char* name) { return findCap(name) - keyCaps().data(); };
  EXPECT_LT(index("kend"), index("kEND"));
  EXPECT_LT(index("khome"), index("kHOM5"));
}

// The body is what follows ESC and the introducer. The number after the semicolon tells the
// modifiers: 5 is Ctrl, so 1;5F is Ctrl+End, while 3 is Alt, and 1;3D falls back to plain Left. An
// empty optional means that the sequence is dropped, so that its bytes are not taken for typed
// text.
TEST(TerminalTables, UnknownEscapeSequencesAreDecodedOrDropped) {
  struct Case {
    char intro;
    const char* body;
    std::optional<Key> want;
  };
  const Case cases[] = {
      {'[', "1;5F", Key::extended(scan::kCtrlEnd)},  // xterm Ctrl+End
      {'[', "4;5~", Key::extended(scan::kCtrlEnd)},
      {'[', "8^", Key::extended(scan::kCtrlEnd)},    // rxvt Ctrl+End
      {'[', "1;2F", Key::extended(scan::kCtrlEnd)},  // Shift+End
      {'[', "8$", Key::extended(scan::kCtrlEnd)},    // rxvt Shift+End
      {'[', "F", Key::extended(scan::kEnd)},
      {'O', "F", Key::extended(scan::kEnd)},
      {'[', "1~", Key::extended(scan::kHome)},
      {'[', "1;5H", Key::extended(119)},
      {'[', "3~", Key::extended(scan::kDelete)},
      {'[', "3;5~", Key::extended(scan::kDelete)},
      {'[', "2~", Key::extended(scan::kInsert)},
      {'[', "1;3D", Key::extended(scan::kLeft)},  // Alt+Left: the plain key
      {'[', "1;5C", Key::extended(116)},
      {'O', "P", Key::extended(scan::kF1)},
      {'[', "15~", Key::extended(scan::kF1 + 4)},
      {'[', "21~", Key::extended(scan::kF10)},
      {'[', "24;2~", Key::extended(scan::kF12)},
      {'[', "Z", Key::extended(15)},
      {'[', "200~", std::nullopt},   // bracketed paste start
      {'[', "?1;2c", std::nullopt},  // a device report
      {'[', "M", std::nullopt},
      {'[', "2;5X", std::nullopt},
      {'[', "", std::nullopt},
      {'x', "A", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyForEscape(c.intro, c.body), c.want) << "ESC " << c.intro << c.body;
  }
}

// The result counts bytes, not characters: ř followed by x gives 3, two for ř and one for x. The
// count stops before a control character, an invalid byte or a character cut off at the end, so x
// and a lone 0xC5 give 1.
TEST(TerminalTables, PlainCharactersRunUpToTheFirstKeyOfAnotherKind) {
  struct Case {
    std::string_view bytes;
    bool utf8;
    std::size_t want;
  };
  // The CSI literal is split in two because a hex escape takes in as many hex digits as follow,
  // and A is one.
  const Case cases[] = {
      {"abc", true, 3},
      {"ab\rc", true, 2},
      {"ab\x1b[A", true, 2},
      {"a\x7f", true, 1},      // Backspace
      {"a\tb", true, 1},       // Tab is typed, but not in bulk
      {"\xc5\x99x", true, 3},  // "ř"
      {"x\xc5", true, 1},      // cut off: the rest comes later
      {"\xc2\x9b"
       "A",
       true, 0},                   // CSI as one character
      {"\xe2\x82\xacx", true, 4},  // the euro sign: refused like any character
      {"\xff", true, 0},
      {"\xc5\x99", false, 0},  // no multi-byte characters in an 8-bit locale
      {"", true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plainCharacters(c.bytes, c.utf8), c.want) << testing::PrintToString(c.bytes);
  }
}

// What follows an ESC (or `start`, a C1 control), as fed to an EscapeReader:
// kPause where nothing comes in time. The key it gives, and what it leaves to
// be read as keys of their own.
constexpr char32_t kPause = 0xFFFF;
std::pair<std::optional<Key>, std::u32string> readEscape(std::u32string_view input,
                                                         char32_t start = ctl::kEscape) {
  EscapeReader reader(start);
  std::size_t at = 0;
  // A reader that has ended before its first character takes nothing, and the whole input comes
  // back as the rest.
  while (!reader.ended()) {
    // Running out of input counts as a pause too. A pause mark is stepped over so that it does not
    // show up in the rest: [, pause, A leaves just A.
    if (at == input.size() || input[at] == kPause) {
      reader.end();
      if (at < input.size()) ++at;
      break;
    }
    const EscapeReader::Step step = reader.feed(input[at]);
    // The order matters: a character handed back is not counted as read and stays in the rest,
    // while one that completes a sequence is. With [Ax the A ends the key and x remains; with ]
    // and a carriage return, the return is handed back.
    if (step == EscapeReader::Step::HandBack) break;
    ++at;
    if (step == EscapeReader::Step::Done) break;
  }
  // at never passes the input's size, so substr cannot throw and gives an empty rest when the
  // input is used up.
  return {reader.key(), std::u32string(input.substr(at))};
}

// Esc, Alt with a character and a key's sequence begin with the same byte, so what follows and
// when decides: ESC [ and then nothing is Alt+[, while ESC [ A is Up. A C1 control has no such
// second reading, so CSI alone gives no key. A dropped sequence must be read to its end, or its
// tail would arrive as typed letters.
TEST(TerminalTables, WhatFollowsEscIsOneKeyOrDroppedWhole) {
  // Two hundred digits are beyond any built-in integer, and the sequence must still be read up to
  // its final character.
  const std::u32string manyDigits(200, U'1');
  struct Case {
    std::u32string input;
    std::optional<Key> want;
    std::u32string rest;
    char32_t start = ctl::kEscape;
  };
  // A C1 control stands for ESC and the character 0x40 below it: 0x9B less 0x40 is 0x5B, the [
  // that opens a CSI sequence, and 0x8F gives O.
  constexpr char32_t kCsi = 0x9B, kOsc = 0x9D, kSs3 = 0x8F, kNel = 0x85, kSt = 0x9C;
  const Case cases[] = {
      // Esc alone; Esc, then a key that came later or is no character.
      {U"", Key::character(ctl::kEscape), U""},
      {U"\uFFFFx", Key::character(ctl::kEscape), U"x"},
      {U"\x1b", Key::character(ctl::kEscape), U"\x1b"},
      {U"\r", Key::character(ctl::kEscape), U"\r"},
      // Alt with a character: one key, with the PC's scan code where it has one.
      {U"x", Key::extended(45), U""},
      {U"Zy", Key::extended(44), U"y"},
      {U"q", Key::extended(16), U""},
      {U"m", Key::extended(50), U""},
      {U"1", Key::extended(120), U""},
      {U"=", Key::extended(131), U""},
      {U"č", Key::extended(0), U""},
      {U" ", Key::extended(0), U""},
      {U"[", Key::extended(26), U""},
      {U"[\uFFFFA", Key::extended(26), U"A"},
      {U"O", Key::extended(24), U""},
      {U"]", Key::extended(27), U""},
      {U"P", Key::extended(25), U""},
      {U"]\r", Key::extended(27), U"\r"},
      // Keys' sequences, with what follows them left.
      {U"[Ax", Key::extended(scan::kUp), U"x"},
      {U"[1;5F", Key::extended(scan::kCtrlEnd), U""},
      {U"OP", Key::extended(scan::kF1), U""},
      {U"[2$", Key::extended(scan::kInsert), U""},
      // Sequences of no key, dropped whole.
      {U"[<0;10;10Mab", std::nullopt, U"ab"},  // SGR mouse press and release
      {U"[<0;10;10m", std::nullopt, U""},
      {U"[M !!x", std::nullopt, U"x"},  // X10 mouse report
      {U"[M\u00FF\u00FF\u00FFx", std::nullopt, U"x"},
      {U"[M !\x1bOD", std::nullopt, U"\x1bOD"},  // broken off by a key
      {U"]0;title\ax", std::nullopt, U"x"},      // OSC to BEL or ST
      {U"]11;rgb:0000/0000/0000\x1b\\x", std::nullopt, U"x"},
      {U"]0;title\u009Cx", std::nullopt, U"x"},
      {U"P1$r0m\x1b\\x", std::nullopt, U"x"},  // DCS, APC, PM, SOS
      {U"_app\x1b\\", std::nullopt, U""},
      {U"^pm\a", std::nullopt, U""},
      {U"Xsos\a", std::nullopt, U""},
      {U"]0;cut short\uFFFFx", std::nullopt, U"x"},
      {U"[?1;2cx", std::nullopt, U"x"},  // device attributes
      {U"[>0;276;0c", std::nullopt, U""},
      {U"[" + manyDigits + U"~x", std::nullopt, U"x"},  // parameters of any length
      {U"[1;" + manyDigits + U"Fx", std::nullopt, U"x"},
      {U"[1;5\rx", std::nullopt, U"\rx"},                        // broken off
      {U"\u009B[A", Key::character(ctl::kEscape), U"\u009B[A"},  // ESC, then a C1 control
      // C1 controls read as their ESC forms, with no Alt key of their own.
      {U"200~x", std::nullopt, U"x", kCsi},  // bracketed paste start
      {U"A", Key::extended(scan::kUp), U"", kCsi},
      {U"1;5Fx", Key::extended(scan::kCtrlEnd), U"x", kCsi},
      {U"<0;10;10Mab", std::nullopt, U"ab", kCsi},
      {U"M !!x", std::nullopt, U"x", kCsi},
      {U"?1;2cx", std::nullopt, U"x", kCsi},
      {U"\uFFFFx", std::nullopt, U"x", kCsi},  // CSI alone
      {U"\rx", std::nullopt, U"\rx", kCsi},
      {U"1;5\rx", std::nullopt, U"\rx", kCsi},
      {U"P", Key::extended(scan::kF1), U"", kSs3},
      {U"\uFFFFx", std::nullopt, U"x", kSs3},
      {U"0;title\ax", std::nullopt, U"x", kOsc},
      {U"0;title\u009Cx", std::nullopt, U"x", kOsc},
      {U"0;title\x1b\\x", std::nullopt, U"x", kOsc},
      {U"0;cut short\uFFFFx", std::nullopt, U"x", kOsc},
      {U"1$r0m\x1b\\x", std::nullopt, U"x", 0x90},  // DCS
      {U"app\ax", std::nullopt, U"x", 0x9F},        // APC
      {U"x", std::nullopt, U"x", kNel},             // a control that begins nothing
      {U"x", std::nullopt, U"x", kSt},
  };
  for (const Case& c : cases) {
    const auto [key, rest] = readEscape(c.input, c.start);
    // Spells the input out for the failure message, with characters outside printable ASCII as
    // numbers, since raw controls would act on the terminal that shows the report.
    std::string shown =
        c.start == ctl::kEscape ? "ESC " : "C1 control " + std::to_string(c.start) + ": ";
    for (char32_t ch : c.input) {
      shown += ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch))
                                       : "<" + std::to_string(static_cast<unsigned>(ch)) + ">";
    }
    EXPECT_EQ(key, c.want) << shown;
    // Checked along with the key, since a reader that took one character too many could still give
    // the right key.
    EXPECT_TRUE(rest == c.rest) << shown;
  }
}

TEST(TerminalTables, LookalikesKeepLettersReadable) {
  // The _cp suffix gives CP852, one byte per letter, so an index means the same letter in both
  // strings; in UTF-8 the accented one would be longer. The size check guards that pairing before
  // the loop relies on it.
  const std::string_view accented = "áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ äöüÄÖÜ łŁőŐ"_cp;
  const std::string_view plain = "acdeeinorstuuyz ACDEEINORSTUUYZ aouAOU lLoO";
  ASSERT_EQ(accented.size(), plain.size());
  for (std::size_t i = 0; i < accented.size(); ++i) {
    EXPECT_EQ(asciiLookalike(static_cast<std::uint8_t>(accented[i])), plain[i])
        << cp852::toUtf8(accented.substr(i, 1));
  }
  const std::string_view lines = "│─┼═║╔█▀▄░"_cp;
  const std::string_view lineLookalikes = "|-+=|+#\"_#";
  // Both strings must have the same length, ten here, because the loop runs over the first and
  // indexes the second.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(asciiLookalike(static_cast<std::uint8_t>(lines[i])), lineLookalikes[i]) << i;
  }
  // The counter is an int, because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end. Printable ASCII must come back unchanged, and other bytes must still give something
  // printable.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = asciiLookalike(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(c, static_cast<char>(byte));
    }
  }
}

// Control bytes are drawn as the PC's pictures: 16 is a triangle, 127 a house and 0 a blank. 0xF0
// is CP852's soft hyphen, which a terminal may not draw at all, so a plain hyphen takes its place.
TEST(TerminalTables, GlyphsAreCp852ExceptControlBytesAndSoftHyphen) {
  EXPECT_EQ(glyph(0), U' ');
  EXPECT_EQ(glyph(16), U'►');
  EXPECT_EQ(glyph(127), U'⌂');
  EXPECT_EQ(glyph(0xF0), U'-');
  EXPECT_EQ(glyph('A'), U'A');
  EXPECT_EQ(glyph(0xDB), U'█');
  EXPECT_EQ(glyph(0xDF), U'▀');
  EXPECT_EQ(glyph(0xDC), U'▄');
  EXPECT_EQ(glyph(0xFD), U'ř');
}

// ANSI_X3.4-1968 is glibc's name for the codeset of the plain C locale. An empty name counts as
// not UTF-8.
TEST(TerminalTables, Utf8CodesetNames) {
  EXPECT_TRUE(isUtf8Codeset("UTF-8"));
  EXPECT_TRUE(isUtf8Codeset("utf8"));
  EXPECT_FALSE(isUtf8Codeset("ANSI_X3.4-1968"));
  EXPECT_FALSE(isUtf8Codeset("ISO-8859-2"));
  EXPECT_FALSE(isUtf8Codeset(""));
}

// Width is counted in CP852 bytes, one per column. At 14 columns, Zvětšete (8), a blank and prosím
// (6) need 15, so the line breaks, while prosím okno takes 11 and fits. At 3, the leftover gh is
// not joined by ij, as that needs 5. A width of 0 gives no lines at all.
TEST(TerminalTables, WrapWordsBreaksAtBlanksAndCutsLongWords) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(wrapWords("Zvětšete prosím okno terminálu"_cp, 14),
            (Lines{std::string("Zvětšete"_cp), std::string("prosím okno"_cp),
                   std::string("terminálu"_cp)}));
  EXPECT_EQ(wrapWords("ab  cd", 80), (Lines{"ab cd"}));
  EXPECT_EQ(wrapWords("abcdefgh ij", 3), (Lines{"abc", "def", "gh", "ij"}));
  EXPECT_EQ(wrapWords("abc", 0), Lines{});
}

}  // namespace
}  // namespace plovenka::term
