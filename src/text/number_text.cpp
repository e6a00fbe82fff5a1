#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plovenka {

namespace {

constexpr int kDigits = 7;

// Appends the decimal digits of `n` (at least `minDigits` of them).
char* putUnsigned(char* p, unsigned n, int minDigits) {
  char tmp[12];
  int len = 0;
  do {
    tmp[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (len < minDigits) tmp[len++] = '0';
  while (len > 0) *p++ = tmp[--len];
  return p;
}

// A positive single is m * 2^e with m < 2^24 and -149 <= e <= 104, which is
// m * 2^e when e >= 0 and m * 5^-e / 10^-e when e < 0: a whole number of at
// most 113 digits (2^24 * 5^149 < 10^113) and a power of ten. The whole
// number is kept in base 10^9, the least significant limb first.
constexpr std::uint32_t kLimbBase = 1'000'000'000;
constexpr int kLimbs = 13;
constexpr int kLeastExponent = -149;
constexpr int kGreatestExponent = 104;

struct Decimal {
  std::uint32_t limb[kLimbs] = {};
  int size = 1;
};

constexpr Decimal times(Decimal d, std::uint32_t factor) {  // factor < 2^24
  std::uint64_t carry = 0;
  for (int i = 0; i < d.size; ++i) {
    const std::uint64_t v = std::uint64_t{d.limb[i]} * factor + carry;
    d.limb[i] = static_cast<std::uint32_t>(v % kLimbBase);
    carry = v / kLimbBase;
  }
  if (carry != 0) d.limb[d.size++] = static_cast<std::uint32_t>(carry);  // carry < 10^9
  return d;
}

// 2^e for e >= 0 and 5^-e for e < 0, for every exponent e of a single.
struct Powers {
  Decimal of[kGreatestExponent - kLeastExponent + 1];
};
constexpr Powers makePowers() {
  Powers t;
  Decimal p;
  p.limb[0] = 1;
  t.of[-kLeastExponent] = p;
  for (int e = 1; e <= kGreatestExponent; ++e) t.of[e - kLeastExponent] = p = times(p, 2);
  p = t.of[-kLeastExponent];
  for (int e = -1; e >= kLeastExponent; --e) t.of[e - kLeastExponent] = p = times(p, 5);
  return t;
}
constexpr Powers kPowers = makePowers();

// The exact value of a positive finite single rounded to 16 significant
// digits, to nearest with ties to even, and the power of ten of the first.
struct SixteenDigits {
  char digit[16];
  int firstPower;
};

SixteenDigits sixteenDigits(float magnitude) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const std::uint32_t field = bits >> 23;
  std::uint32_t m = bits & 0x7F'FFFF;
  int e = kLeastExponent;
  if (field != 0) {
    m |= 0x80'0000;
    e = static_cast<int>(field) - 150;
  }
  const Decimal n = times(kPowers.of[e - kLeastExponent], m);

  // The top limb's digits, then whole limbs of nine, until there are 17.
  char d[27];
  int count = 0;
  char top[9];
  int topCount = 0;
  for (std::uint32_t v = n.limb[n.size - 1]; v != 0; v /= 10) {
    top[topCount++] = static_cast<char>('0' + v % 10);
  }
  while (topCount > 0) d[count++] = top[--topCount];
  const int topDigits = count;
  int limb = n.size - 2;
  for (; limb >= 0 && count < 17; --limb) {
    std::uint32_t v = n.limb[limb];
    for (int i = 8; i >= 0; --i) {
      d[count + i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    count += 9;
  }
  bool rest = false;  // a non-zero digit after the 17th
  for (int i = 17; i < count; ++i) rest = rest || d[i] != '0';
  for (; limb >= 0; --limb) rest = rest || n.limb[limb] != 0;
  while (count < 17) d[count++] = '0';

  SixteenDigits r;
  std::copy_n(d, 16, r.digit);
  r.firstPower = topDigits - 1 + 9 * (n.size - 1) + (e < 0 ? e : 0);
  if (d[16] > '5' || (d[16] == '5' && (rest || (d[15] - '0') % 2 == 1))) {
    int i = 15;
    while (i >= 0 && r.digit[i] == '9') r.digit[i--] = '0';
    if (i < 0) {
      r.digit[0] = '1';  // all nines: the carry adds a leading digit
      ++r.firstPower;
    } else {
      ++r.digit[i];
    }
  }
  return r;
}

}  // namespace

std::string numberText(float value) {
  // Longest result: "-1.234568E-45 " (14 characters), within the short-string buffer.
  char out[24];
  char* p = out;
  if (std::isnan(value)) return " NaN ";
  *p++ = value < 0 ? '-' : ' ';  // minus zero keeps the blank
  const float magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    p = std::copy_n("Inf ", 4, p);
    return std::string(out, p);
  }
  if (magnitude == 0) {
    p = std::copy_n("0 ", 2, p);
    return std::string(out, p);
  }

  // The exact value rounded to 16 significant digits first.
  const SixteenDigits sixteen = sixteenDigits(magnitude);
  int exp10 = sixteen.firstPower;

  // Then to 7 digits by the 8th digit alone, so halves go away from zero.
  char d[kDigits];
  std::copy_n(sixteen.digit, kDigits, d);
  if (sixteen.digit[kDigits] >= '5') {
    int i = kDigits - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) {
      d[0] = '1';  // all nines: the carry adds a leading digit
      ++exp10;
    } else {
      ++d[i];
    }
  }
  int n = kDigits;
  while (n > 1 && d[n - 1] == '0') --n;

  // exp10 is the power of ten of the first digit; e that of the last.
  const int e = exp10 - (n - 1);
  if (std::abs(e) <= kDigits && e + n <= kDigits) {
    if (e >= 0) {
      p = std::copy_n(d, n, p);
      p = std::fill_n(p, e, '0');
    } else if (exp10 >= 0) {
      p = std::copy_n(d, exp10 + 1, p);
      *p++ = '.';
      p = std::copy(d + exp10 + 1, d + n, p);
    } else {
      *p++ = '.';
      p = std::fill_n(p, -(exp10 + 1), '0');
      p = std::copy_n(d, n, p);
    }
  } else {
    *p++ = d[0];
    if (n > 1) {
      *p++ = '.';
      p = std::copy(d + 1, d + n, p);
    }
    *p++ = 'E';
    *p++ = exp10 < 0 ? '-' : '+';
    p = putUnsigned(p, static_cast<unsigned>(std::abs(exp10)), 2);
  }
  *p++ = ' ';
  return std::string(out, p);
}

std::string integerText(std::int16_t value) {
  char out[8];
  char* p = out;
  *p++ = value < 0 ? '-' : ' ';
  const int magnitude = value < 0 ? -static_cast<int>(value) : value;
  p = putUnsigned(p, static_cast<unsigned>(magnitude), 1);
  *p++ = ' ';
  return std::string(out, p);
}

}  // namespace plovenka
