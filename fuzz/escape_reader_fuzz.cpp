// The reader of what follows an ESC, fed random characters: it always ends,
// gives Esc, an extended key or nothing, and a sequence it does not know is
// dropped whole, up to its last character and not one further.
//
// The bytes: the first picks the form. 0: the rest as it is. 1: a CSI
// sequence (parameter and intermediate bytes from the data, then a final
// byte), then the rest. 2: a string (OSC, DCS, APC, PM, SOS) of the data's
// printable bytes, ended by BEL or ESC backslash, then the rest. The byte
// FF stands for a pause: nothing came in time.

#include <cstdint>
#include <optional>
#include <string>

#include "base/key.h"
#include "fuzz_support.h"
#include "platform/terminal_tables.h"

using namespace plovenka;

namespace {

constexpr char32_t kPause = 0xFF;

// Feeds `input` as it comes; how many characters the reader took, and its key.
std::size_t readAll(const std::u32string& input, std::optional<Key>& key) {
  term::EscapeReader reader;
  std::size_t at = 0;
  for (;;) {
    if (at == input.size() || input[at] == kPause) {
      reader.end();
      break;
    }
    const auto step = reader.feed(input[at]);
    if (step == term::EscapeReader::Step::HandBack) break;
    ++at;
    if (step == term::EscapeReader::Step::Done) break;
  }
  key = reader.key();
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int form = data[0] % 3;
  std::u32string input;
  std::size_t whole = 0;  // the length of the sequence made, 0 for none
  std::size_t pos = 1;
  if (form == 1) {
    input += U'[';
    const std::size_t count = data[pos++] % 40;
    for (std::size_t i = 0; i < count && pos < size; ++i) {
      input += static_cast<char32_t>(0x20 + data[pos++] % 0x20);  // 20..3F
    }
    const char32_t final = 0x40 + (pos < size ? data[pos++] : 0) % 0x3F;  // 40..7E
    input += final;
    // ESC [ M is the X10 mouse report, which takes three more bytes.
    if (input.size() > 2 || final != U'M') whole = input.size();
  } else if (form == 2) {
    static constexpr char32_t kIntros[] = {U']', U'P', U'_', U'^', U'X'};
    input += kIntros[data[pos++] % 5];
    const std::size_t count = 1 + (pos < size ? data[pos++] : 0) % 60;
    for (std::size_t i = 0; i < count && pos < size; ++i) {
      input += static_cast<char32_t>(0x20 + data[pos++] % 0x5F);  // printable ASCII
    }
    if (pos < size && data[pos++] % 2) {
      input += U"\x1b\\";
    } else {
      input += U'\a';
    }
    whole = input.size();
  }
  for (; pos < size; ++pos) input += static_cast<char32_t>(data[pos]);

  std::optional<Key> key;
  const std::size_t taken = readAll(input, key);
  FUZZ_CHECK(taken <= input.size());
  FUZZ_CHECK(!key || key->kind == Key::Kind::Extended ||
             (key->kind == Key::Kind::Char && key->code == ctl::kEscape));
  if (whole > 0) {
    FUZZ_CHECK(taken == whole);
    // Whatever followed, and whether it came at once or later.
    std::optional<Key> alone;
    FUZZ_CHECK(readAll(input.substr(0, whole), alone) == whole);
    FUZZ_CHECK(alone == key);
    if (form == 2) FUZZ_CHECK(!key);
  }
  return 0;
}
