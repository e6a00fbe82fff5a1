#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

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

  // The exact value rounded to 16 significant digits: "d.ddddddddddddddde-XX".
  // to_chars is exact, correctly rounded and ignores the locale.
  char sci[32];
  const auto conv = std::to_chars(sci, sci + sizeof sci, static_cast<double>(magnitude),
                                  std::chars_format::scientific, 15);
  const char* expText = sci + 18;  // past the 'e'
  int exp10 = 0;
  std::from_chars(expText + (*expText == '+' ? 1 : 0), conv.ptr, exp10);

  // Then to 7 digits by the 8th digit alone, so halves go away from zero.
  char d[kDigits];
  d[0] = sci[0];
  for (int i = 1; i < kDigits; ++i) d[i] = sci[i + 1];
  if (sci[kDigits + 1] >= '5') {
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
