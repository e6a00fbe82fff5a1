#include "text/number_text_reference.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "text/number_input.h"
#include "text/number_text.h"

namespace plovenka::test {

namespace {

// A non-negative whole number in base 10^9, least significant limb first.
// The largest needed is 2^24 * 5^149, about 10^112: 13 limbs.
constexpr std::uint32_t kBase = 1'000'000'000;
constexpr int kLimbs = 14;

struct Big {
  std::array<std::uint32_t, kLimbs> limb{};
  int size = 1;

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint64_t v = std::uint64_t{limb[i]} * factor + carry;
      limb[i] = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry != 0) {
      limb[size++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }
};

// The single as m * 2^e is m * 2^e exactly when e >= 0, and m * 5^-e / 10^-e
// when e < 0: a whole number N and a power of ten. This table holds 2^e or
// 5^-e for every e a single can have, -149 to 104.
constexpr int kLeastExponent = -149;
constexpr int kGreatestExponent = 104;

const std::array<Big, kGreatestExponent - kLeastExponent + 1>& powers() {
  static const auto table = [] {
    std::array<Big, kGreatestExponent - kLeastExponent + 1> t{};
    for (int e = kLeastExponent; e <= kGreatestExponent; ++e) {
      Big& b = t[e - kLeastExponent];
      b.limb[0] = 1;
      for (int k = 0; k < std::abs(e); ++k) b.multiply(e < 0 ? 5 : 2);
    }
    return t;
  }();
  return table;
}

// The leading decimal digits of the exact value of a positive finite single:
// at least 19 of them (zeros after the end), whether any non-zero digit
// follows them, and the power of ten of the first digit.
struct Exact {
  char digits[28];
  int count = 0;
  bool sticky = false;
  int firstPower = 0;
};

Exact exactDigits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t field = bits >> 23;
  std::uint32_t m = bits & 0x7FFFFF;
  int e = -149;
  if (field != 0) {
    m |= 0x800000;
    e = static_cast<int>(field) - 150;
  }
  Big n = powers()[e - kLeastExponent];
  n.multiply(m);
  const int scale = e < 0 ? e : 0;  // value = n * 10^scale

  Exact x;
  // The top limb without its leading zeros, then whole limbs of nine digits.
  char top[10];
  int topLen = 0;
  for (std::uint32_t v = n.limb[n.size - 1]; v != 0; v /= 10)
    top[topLen++] = static_cast<char>('0' + v % 10);
  for (int i = topLen - 1; i >= 0; --i) x.digits[x.count++] = top[i];
  int limb = n.size - 2;
  for (; limb >= 0 && x.count < 19; --limb) {
    std::uint32_t v = n.limb[limb];
    for (int i = 8; i >= 0; --i) {
      x.digits[x.count + i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    x.count += 9;
  }
  for (; limb >= 0; --limb) x.sticky = x.sticky || n.limb[limb] != 0;
  x.firstPower = topLen - 1 + 9 * (n.size - 1) + scale;
  while (x.count < 19) x.digits[x.count++] = '0';
  return x;
}

// Adds one unit in the last of `count` digits; true when a carry runs out of
// the first digit (the digits are then 1 followed by zeros, one place up).
bool roundUp(char* digits, int count) {
  int i = count - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i < 0) {
    digits[0] = '1';
    return true;
  }
  ++digits[i];
  return false;
}

// The layout of the rule, from the significant digits d (no trailing zeros)
// and the power of ten of their first digit.
std::string layout(bool negative, const char* d, int n, int firstPower) {
  std::string out(1, negative ? '-' : ' ');
  const int e = firstPower - (n - 1);  // the power of ten of the last digit
  if (std::abs(e) <= 7 && e + n <= 7) {
    if (e >= 0) {
      out.append(d, n);
      out.append(e, '0');
    } else if (n + e > 0) {
      out.append(d, n + e);
      out += '.';
      out.append(d + n + e, -e);
    } else {
      out += '.';
      out.append(-(e + n), '0');
      out.append(d, n);
    }
  } else {
    out += d[0];
    if (n > 1) {
      out += '.';
      out.append(d + 1, n - 1);
    }
    out += 'E';
    out += firstPower < 0 ? '-' : '+';
    const int p = std::abs(firstPower);
    if (p < 10) out += '0';
    out += std::to_string(p);
  }
  out += ' ';
  return out;
}

// The texts with and without the rounding to 16 digits first.
struct Texts {
  std::string text, direct;
};

Texts textsOf(float value, bool both) {
  const bool negative = std::signbit(value) && value != 0;
  const float magnitude = std::fabs(value);
  if (magnitude == 0) return {" 0 ", " 0 "};
  Exact x = exactDigits(magnitude);
  Texts out;
  if (both) {
    char d[8];
    std::copy_n(x.digits, 7, d);
    int power = x.firstPower;
    if (x.digits[7] >= '5' && roundUp(d, 7)) ++power;
    int n = 7;
    while (n > 1 && d[n - 1] == '0') --n;
    out.direct = layout(negative, d, n, power);
  }
  // To 16 digits, to nearest with ties to even (a tie cannot change the
  // outcome: only a 9 in the 16th digit carries, and a 9 is odd).
  int power = x.firstPower;
  const char next = x.digits[16];
  bool up = next > '5';
  if (next == '5') {
    bool rest = x.sticky;
    for (int i = 17; i < x.count; ++i) rest = rest || x.digits[i] != '0';
    up = rest || (x.digits[15] - '0') % 2 == 1;
  }
  if (up && roundUp(x.digits, 16)) ++power;
  // Then to 7 digits by the 8th alone.
  if (x.digits[7] >= '5' && roundUp(x.digits, 7)) ++power;
  int n = 7;
  while (n > 1 && x.digits[n - 1] == '0') --n;
  out.text = layout(negative, x.digits, n, power);
  return out;
}

float fromBits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

template <class List, class Item>
void keepSome(List& list, Item item, std::size_t most) {
  if (list.size() < most) list.push_back(std::move(item));
}

}  // namespace

// Consecutive singles mostly share their text, and reading a text back is a
// function of the text alone: the checker keeps the last text it read.
struct PatternChecker::Cache {
  std::string text = "?";
  bool accepted = false;
  float back = 0;
  std::string backText;
};

PatternChecker::PatternChecker() : cache_(std::make_unique<Cache>()) {}
PatternChecker::~PatternChecker() = default;

void PatternChecker::check(std::uint32_t bits) {
  PatternReport& r = report;
  const float value = fromBits(bits);
  const Texts want = textsOf(value, true);
  if (want.text != want.direct) {
    ++r.sixteenDigitsMatter;
    keepSome(r.sixteenDigitSamples, bits, 20);
  }

  r.checked += 2;
  const std::string text = numberText(value);
  if (text != want.text) {
    ++r.mismatches;
    keepSome(r.mismatchSamples, PatternReport::Mismatch{bits, text, want.text}, 20);
  }
  // The negative prints as the same text behind a minus.
  const std::string negative = numberText(-value);
  const std::string wantNegative = value == 0 ? want.text : "-" + want.text.substr(1);
  if (negative != wantNegative) {
    ++r.mismatches;
    keepSome(r.mismatchSamples,
             PatternReport::Mismatch{bits | 0x8000'0000u, negative, wantNegative}, 20);
  }

  Cache& c = *cache_;
  if (text != c.text) {
    c.text = text;
    const NumberEntry entry = readNumberEntry(text);
    c.accepted = entry.fault == EntryFault::None;
    c.back = entry.value;
    c.backText = numberText(entry.value);
    if (!c.accepted) {
      ++r.readFaults;
    } else {
      float library = std::strtof(text.c_str(), nullptr);
      if (library == 0) library = 0;  // the number input gives no minus zero
      if (entry.value != library || std::signbit(entry.value) != std::signbit(library))
        ++r.readBackDiffers;
    }
    // The negative text reads back as the negative single, so its round trip
    // mirrors this one: every negative single prints as its positive does.
    if (value != 0) {
      const NumberEntry minus = readNumberEntry(negative);
      if (minus.fault != EntryFault::None) {
        ++r.readFaults;
      } else if (minus.value != -entry.value) {
        ++r.readBackDiffers;
      }
    }
  }
  if (c.accepted && c.backText != text) {
    r.roundTripFailures += value == 0 ? 1 : 2;
    keepSome(r.roundTrips, PatternReport::RoundTrip{bits, text, c.backText}, 1000);
    if (value != 0) {
      keepSome(r.roundTrips,
               PatternReport::RoundTrip{bits | 0x8000'0000u, negative, "-" + c.backText.substr(1)},
               1000);
    }
  }
}

std::string referenceNumberText(float value) {
  return textsOf(value, false).text;
}

std::string referenceNumberTextDirect(float value) {
  return textsOf(value, true).direct;
}

void PatternReport::merge(const PatternReport& o) {
  checked += o.checked;
  mismatches += o.mismatches;
  readFaults += o.readFaults;
  readBackDiffers += o.readBackDiffers;
  roundTripFailures += o.roundTripFailures;
  sixteenDigitsMatter += o.sixteenDigitsMatter;
  for (const auto& m : o.mismatchSamples) keepSome(mismatchSamples, m, 20);
  for (const auto& t : o.roundTrips) keepSome(roundTrips, t, 1000);
  for (auto b : o.sixteenDigitSamples) keepSome(sixteenDigitSamples, b, 20);
}

PatternReport checkPatterns(std::uint32_t first, std::uint32_t last, unsigned threads) {
  constexpr std::uint64_t kChunk = 1 << 20;
  const std::uint64_t total = std::uint64_t{last} - first + 1;
  std::atomic<std::uint64_t> next{0};
  std::mutex lock;
  PatternReport all;
  const auto work = [&] {
    PatternChecker mine;
    for (;;) {
      const std::uint64_t start = next.fetch_add(kChunk);
      if (start >= total) break;
      const std::uint64_t end = std::min(total, start + kChunk);
      for (std::uint64_t i = start; i < end; ++i) {
        mine.check(static_cast<std::uint32_t>(first + i));
      }
    }
    std::lock_guard<std::mutex> guard(lock);
    all.merge(mine.report);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return all;
}

std::vector<std::uint32_t> boundaryPatterns() {
  std::vector<std::uint32_t> out;
  const auto around = [&](float v, int reach) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int d = -reach; d <= reach; ++d) {
      const std::int64_t b = std::int64_t{bits} + d;
      if (b >= 0 && b < 0x7F80'0000) out.push_back(static_cast<std::uint32_t>(b));
    }
  };
  for (int k = -45; k <= 38; ++k) {
    // Each power of ten, and the points where the 8th digit is a 5 next to it:
    // 9.9999995 * 10^(k-1) below and 1.0000005 * 10^k above.
    const long double p = std::pow(10.0L, k);
    around(static_cast<float>(p), 8);
    around(static_cast<float>(p * 0.99999995L), 8);
    around(static_cast<float>(p * 1.0000005L), 8);
  }
  // Both ends of every binade, the denormals' top, the largest single.
  for (std::uint32_t field = 0; field < 255; ++field) {
    around(fromBits(field << 23), 2);
    around(fromBits((field << 23) | 0x7FFFFF), 2);
  }
  around(FLT_MAX, 16);
  around(FLT_MIN, 16);
  for (std::uint32_t b = 0; b < 4096; ++b) out.push_back(b);  // the least denormals
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool isKnownRoundTripException(const std::string& text) {
  return text == " 1E-38 " || text == "-1E-38 " || text == " 1E+28 " || text == "-1E+28 ";
}

}  // namespace plovenka::test
