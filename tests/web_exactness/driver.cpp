// Prints what the text layer makes of a large deterministic sample: the
// number text form of singles, the number input of texts, and wide
// expressions stored to single or rounded to a whole number. Built natively
// and with em++, run natively and under node: the two outputs must be the
// same bytes (cmake/web_exactness.cmake).
//
//   web_exactness_driver [SCALE]   (SCALE thousands of cases of each kind; 100)
//   web_exactness_driver all FIRST LAST
//     every single with magnitude bits FIRST..LAST (hex) and its negative:
//     one line of hashes of the texts and of what they read back as, for
//     each 2^20 patterns (all of them take minutes; run ranges side by side)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "text/arithmetic.h"
#include "text/number_input.h"
#include "text/number_text.h"
#include "text/wide.h"

using namespace plovenka;

namespace {

// The same numbers everywhere: a 64-bit generator of its own (SplitMix64).
class Sequence {
 public:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15u);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9u;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBu;
    return z ^ (z >> 31);
  }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

 private:
  std::uint64_t state_ = 18;
};

// Output gathered in large pieces: node writes each flush on its own.
class Output {
 public:
  ~Output() { flush(); }
  void line(const std::string& text) {
    buffer_ += text;
    buffer_ += '\n';
    if (buffer_.size() > (1 << 16)) flush();
  }
  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  std::string buffer_;
};

std::string hex(std::uint64_t v, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(v));
  return text;
}

std::uint32_t bitsOf(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

float floatOf(std::uint32_t b) {
  float f = 0;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

std::string wideText(const Wide& w) {
  return (w.negative() ? "-" : "+") + hex(w.exponent(), 4) + ":" + hex(w.significand(), 16);
}

std::string entryText(const NumberEntry& e) {
  switch (e.fault) {
    case EntryFault::None:
      return hex(bitsOf(e.value), 8);
    case EntryFault::Redo:
      return "redo";
    case EntryFault::Overflow:
      return "overflow";
    case EntryFault::TypeMismatch:
      return "type";
  }
  return "?";
}

// A single of any scale: random bits, or near a power of ten.
float anySingle(Sequence& s) {
  if (s.below(4) == 0) {
    float f = 1;
    const auto k = static_cast<int>(s.below(84)) - 45;
    for (int i = 0; i < (k < 0 ? -k : k); ++i) f = k < 0 ? f / 10 : f * 10;
    return floatOf(bitsOf(f) + s.below(17) - 8);
  }
  return floatOf(static_cast<std::uint32_t>(s.next()) & 0xFF7F'FFFFu);
}

// A single as the measurements are: a few digits, a few places.
float typedSingle(Sequence& s) {
  return static_cast<float>(s.below(100000)) / static_cast<float>(1u << s.below(12));
}

// A decimal text: up to 250 digits (or few), a point, an exponent.
std::string decimalText(Sequence& s) {
  std::string t = s.below(2) != 0 ? "-" : "";
  const std::uint32_t count = s.below(3) == 0 ? 1 + s.below(250) : 1 + s.below(12);
  const std::uint32_t point = s.below(count + 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i == point) t += '.';
    // Runs of 9s and 0s, where the rounding carries or stops.
    const std::uint32_t kind = s.below(8);
    t += static_cast<char>('0' + (kind == 0 ? 9 : kind == 1 ? 0 : s.below(10)));
  }
  // Mostly near the single range: 10^-48 to 10^40.
  if (s.below(4) != 0) {
    t += "E" + std::to_string(static_cast<int>(s.below(89)) - 48 - static_cast<int>(point));
  }
  return t;
}

template <class F>
std::string stored(F&& f) {
  try {
    return hex(bitsOf(f()), 8);
  } catch (const Failure&) {
    return "overflow";
  }
}

}  // namespace

// FNV-1a, over the texts and the bits read back.
class Hash {
 public:
  void add(const std::string& bytes) {
    for (unsigned char c : bytes) value_ = (value_ ^ c) * 0x100'0000'01B3u;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF2'9CE4'8422'2325u;
};

int everySingle(std::uint32_t first, std::uint32_t last) {
  Output out;
  Hash hash;
  for (std::uint64_t b = first; b <= last; ++b) {
    for (std::uint32_t sign : {0u, 0x8000'0000u}) {
      const std::string text = numberText(floatOf(static_cast<std::uint32_t>(b) | sign));
      hash.add(text);
      hash.add(entryText(readNumberEntry(text)));
    }
    if ((b & 0xF'FFFF) == 0xF'FFFF || b == last) {
      out.line("A " + hex(b, 8) + " " + hex(hash.value(), 16));
      hash = Hash();
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "all") == 0) {
    std::uint32_t last = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
    if (last > 0x7F7F'FFFFu) last = 0x7F7F'FFFFu;
    return everySingle(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16)), last);
  }
  const long scale = argc > 1 ? std::atol(argv[1]) : 100;
  const long count = scale * 1000;
  Sequence s;
  Output out;

  // The number text form, and the number input reading it back.
  for (long i = 0; i < count; ++i) {
    const float f = anySingle(s);
    const std::string text = numberText(f);
    out.line("T " + hex(bitsOf(f), 8) + " [" + text + "] " + entryText(readNumberEntry(text)));
  }
  // The number input of decimal texts, long and short, and as file fields.
  for (long i = 0; i < count; ++i) {
    const std::string text = decimalText(s);
    const std::string field = stored([&] { return leadingNumber(text); });
    std::string line = "N " + text;
    line += " " + entryText(readNumberEntry(text));
    line += " " + field;
    out.line(line);
  }
  // The calculation's expressions, on singles of any scale and as typed.
  const Wide pi = 3.141593f;
  for (long i = 0; i < count; ++i) {
    const bool any = i % 2 == 0;
    float v[5];
    for (float& x : v) x = any ? anySingle(s) : typedSingle(s);
    const Wide a = v[0];
    const Wide results[] = {
        a * v[1] * v[2],
        square(a) * pi / 4,
        (a + v[1]) / 2,
        a * v[1] + Wide{v[2]} * v[3],
        a + v[1] + v[2] + v[3] + v[4],
        a / v[1],
        a * 100,
        a / 100,
        Wide{100000.0f} * a,
    };
    std::string line = "C";
    for (const Wide& r : results)
      line += " " + wideText(r) + "=" + stored([&] { return toSingle(r); });
    line += " " + stored([&] { return static_cast<float>(roundToInt16(a)); });
    out.line(line);
  }
  // Where extended precision rounds twice and lands on the other single than
  // the exact value would (binary128, wasm's long double, gives the other).
  out.line("M " +
           stored([] { return toSingle(Wide{0x1.a8c308p-1f} * 0x1.7c5c5ep-2f * 0x1.dc273p-2f); }));
  out.line("M " + stored([] {
             return toSingle(Wide{0x1p-20f} * 0x1p-20f * 0x1p-20f + Wide{4097.0f} * 1.0f * 4097.0f);
           }));
  return 0;
}
