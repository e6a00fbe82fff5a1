// Every finite single, both signs: its number text form against the second
// formulation of the rule, and the text read back by the number input. Prints
// what it found and how long it took; fails on any difference and on any
// round trip that changes a text other than the known powers of ten.
//
//   number_text_all [--threads N] [--first HEX --last HEX]
// (bit patterns of the magnitude; by default all of them, 0 to 7F7FFFFF)

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "text/number_text_reference.h"

using plovenka::test::PatternReport;

namespace {

float fromBits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The cores this process may run on (taskset and containers narrow them).
unsigned usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = usableCores();
  std::uint32_t first = 0, last = 0x7F7F'FFFF;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--threads") threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    if (option == "--first")
      first = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 16));
    if (option == "--last")
      last = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 16));
  }
  if (threads == 0) threads = 1;
  if (last > 0x7F7F'FFFF) last = 0x7F7F'FFFF;

  std::printf("checking magnitudes %08X to %08X and their negatives with %u threads\n", first, last,
              threads);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const PatternReport r = plovenka::test::checkPatterns(first, last, threads);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("bit patterns checked: %llu in %.1f s\n", static_cast<unsigned long long>(r.checked),
              seconds);
  std::printf("text differs from the second formulation: %llu\n",
              static_cast<unsigned long long>(r.mismatches));
  for (const auto& m : r.mismatchSamples) {
    std::printf("  %08X %.9g: \"%s\", expected \"%s\"\n", m.bits, fromBits(m.bits), m.got.c_str(),
                m.want.c_str());
  }
  std::printf("text rejected by the number input: %llu\n",
              static_cast<unsigned long long>(r.readFaults));
  std::printf(
      "read back otherwise than strtof reads it (or a negative text not as the negative): %llu\n",
      static_cast<unsigned long long>(r.readBackDiffers));
  std::printf("rounding to 16 digits first changes the text: %llu\n",
              static_cast<unsigned long long>(r.sixteenDigitsMatter));
  for (std::uint32_t bits : r.sixteenDigitSamples) {
    std::printf("  %08X %.12e: \"%s\", without it \"%s\"\n", bits, fromBits(bits),
                plovenka::test::referenceNumberText(fromBits(bits)).c_str(),
                plovenka::test::referenceNumberTextDirect(fromBits(bits)).c_str());
  }

  // The round trips that change the text, grouped by text.
  std::map<std::string, std::pair<int, std::string>> byText;
  bool unknown = false;
  for (const auto& t : r.roundTrips) {
    auto& entry = byText[t.text];
    ++entry.first;
    entry.second = t.back;
    std::printf("  round trip %08X %.9g: \"%s\" reads back as \"%s\"\n", t.bits, fromBits(t.bits),
                t.text.c_str(), t.back.c_str());
    unknown = unknown || !plovenka::test::isKnownRoundTripException(t.text);
  }
  std::printf("round trips that change the text: %llu, in %zu texts\n",
              static_cast<unsigned long long>(r.roundTripFailures), byText.size());
  for (const auto& [text, e] : byText) {
    std::printf("  \"%s\" (%d singles) reads back as \"%s\"%s\n", text.c_str(), e.first,
                e.second.c_str(),
                plovenka::test::isKnownRoundTripException(text) ? "" : "  <- not known");
  }
  unknown = unknown || r.roundTripFailures > r.roundTrips.size();

  const bool ok = r.mismatches == 0 && r.readFaults == 0 && r.readBackDiffers == 0 && !unknown;
  std::printf("%s\n", ok ? "PASSED" : "FAILED");
  return ok ? 0 : 1;
}
