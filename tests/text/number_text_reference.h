#pragma once
// A second formulation of the number text form, written from the rule alone:
// the exact decimal value of the single by long arithmetic, rounded to 16 and
// then to 7 significant digits, laid out digit by digit. And a check of bit
// patterns that compares it with the program's numberText and reads every
// text back with the number input.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plovenka::test {

// The number text form of a finite single.
std::string referenceNumberText(float value);

// The same, but rounded to 7 digits straight from the exact value, without
// the rounding to 16 digits first (to find where that first step matters).
std::string referenceNumberTextDirect(float value);

struct PatternReport {
  struct Mismatch {
    std::uint32_t bits;
    std::string got, want;
  };
  struct RoundTrip {
    std::uint32_t bits;
    std::string text;  // the text of the single
    std::string back;  // the text of the single that the text reads back as
  };
  std::uint64_t checked = 0;  // bit patterns, both signs counted
  std::uint64_t mismatches = 0;
  std::uint64_t readFaults = 0;  // a text that the number input rejects
  // read back otherwise than strtof reads the text, or the negative text not
  // as the negative single
  std::uint64_t readBackDiffers = 0;
  std::uint64_t roundTripFailures = 0;
  std::uint64_t sixteenDigitsMatter = 0;
  std::vector<Mismatch> mismatchSamples;           // the first few
  std::vector<RoundTrip> roundTrips;               // the first 1000
  std::vector<std::uint32_t> sixteenDigitSamples;  // the first few

  void merge(const PatternReport& other);
};

// Checks singles one by one: the single with the given bits (sign bit clear)
// and its negative each print as the second formulation says, the text reads
// back (as strtof reads it, and the negative text as the negative), and the
// single read back prints the same text again. Fastest in ascending order.
class PatternChecker {
 public:
  PatternChecker();
  ~PatternChecker();
  void check(std::uint32_t magnitudeBits);
  PatternReport report;

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// Checks every magnitude pattern first..last (inclusive, sign bit clear,
// finite) with `threads` threads, and their negatives.
PatternReport checkPatterns(std::uint32_t first, std::uint32_t last, unsigned threads);

// Patterns where the text form changes its shape or its rounding: both sides
// of every power of ten, of every halfway point of the 8th digit next to a
// power of ten, of the largest and smallest singles and of the exponent
// boundaries of the binary format.
std::vector<std::uint32_t> boundaryPatterns();

// The texts whose single, read back, prints otherwise: for these powers of
// ten the nearest single lies below the lowest single that prints as them.
bool isKnownRoundTripException(const std::string& text);

}  // namespace plovenka::test
