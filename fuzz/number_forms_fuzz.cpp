// The number text form and the number input against the C++ library's exact
// conversions, by which the program once made them: std::to_chars for the
// exact value of a single rounded to 16 digits, std::from_chars for a decimal
// number rounded to the nearest single. The first four bytes are the bits of
// a single: its text, and the numbers just below, at and just above the
// midpoint to the next single; the rest are the digits and the exponent of a
// decimal number.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "fuzz_support.h"
#include "text/number_input.h"
#include "text/number_text.h"

using namespace plovenka;

namespace {

// The number text form through std::to_chars, as the program once wrote it.
std::string libraryNumberText(float value) {
  if (std::isnan(value)) return " NaN ";
  std::string out(1, value < 0 ? '-' : ' ');
  const float magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return out + "Inf ";
  if (magnitude == 0) return out + "0 ";
  char sci[32];
  const auto conv = std::to_chars(sci, sci + sizeof sci, static_cast<double>(magnitude),
                                  std::chars_format::scientific, 15);
  int exp10 = 0;
  const char* expText = sci + 18;
  std::from_chars(expText + (*expText == '+' ? 1 : 0), conv.ptr, exp10);
  char d[7];
  d[0] = sci[0];
  for (int i = 1; i < 7; ++i) d[i] = sci[i + 1];
  if (sci[8] >= '5') {
    int i = 6;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) {
      d[0] = '1';
      ++exp10;
    } else {
      ++d[i];
    }
  }
  int n = 7;
  while (n > 1 && d[n - 1] == '0') --n;
  const int e = exp10 - (n - 1);
  if (std::abs(e) <= 7 && e + n <= 7) {
    if (e >= 0) {
      out.append(d, n);
      out.append(e, '0');
    } else if (exp10 >= 0) {
      out.append(d, exp10 + 1);
      out += '.';
      out.append(d + exp10 + 1, n - exp10 - 1);
    } else {
      out += '.';
      out.append(-(exp10 + 1), '0');
      out.append(d, n);
    }
  } else {
    out += d[0];
    if (n > 1) {
      out += '.';
      out.append(d + 1, n - 1);
    }
    out += 'E';
    out += exp10 < 0 ? '-' : '+';
    if (std::abs(exp10) < 10) out += '0';
    out += std::to_string(std::abs(exp10));
  }
  return out + ' ';
}

// The single nearest to a decimal number by std::from_chars; nothing when it
// is beyond the single range. `order` is the power of ten above its first
// significant digit, for telling an overflow from an underflow.
std::optional<float> libraryNearest(const std::string& text, long long order) {
  if (order > 39) return std::nullopt;
  if (order < -46) return 0.0f;
  float value = 0;
  const auto r =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  FUZZ_CHECK(r.ptr == text.data() + text.size());
  if (r.ec == std::errc::result_out_of_range) {
    if (order > 0) return std::nullopt;
    return 0.0f;
  }
  return value;
}

void checkReading(const std::string& text, long long order) {
  const std::optional<float> want = libraryNearest(text, order);
  const NumberEntry got = readNumberEntry(text);
  if (!want) {
    FUZZ_CHECK(got.fault == EntryFault::Overflow);
    return;
  }
  FUZZ_CHECK(got.fault == EntryFault::None);
  FUZZ_CHECK(fuzz::sameFloat(got.value, *want));
}

// The exact decimal digits of a double, as "d.ddd...e+XX".
std::string exactText(double v) {
  char text[200];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 150);
  FUZZ_CHECK(r.ec == std::errc{});
  std::string s(text, r.ptr);
  const std::size_t e = s.find('e');
  std::size_t end = e;
  while (s[end - 1] == '0') --end;
  if (s[end - 1] == '.') --end;
  return s.substr(0, end) + s.substr(e);
}

long long orderOf(const std::string& sci) {
  return std::atoll(sci.c_str() + sci.find('e') + 1) + 1;
}

// The midpoint between a single and the next one up, exactly, and a double
// on either side of it: ties go to the even single, the others to the near one.
void checkMidpoint(float low) {
  if (!(low >= 0) || low >= std::numeric_limits<float>::max()) return;
  const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
  const double mid = (static_cast<double>(low) + static_cast<double>(high)) / 2;  // exact
  std::uint32_t lowBits = 0;
  std::memcpy(&lowBits, &low, sizeof lowBits);
  const float even = lowBits % 2 == 0 ? low : high;
  const struct {
    double value;
    float nearest;
  } cases[] = {
      {mid, even},
      {std::nextafter(mid, 0.0), low},
      {std::nextafter(mid, 1.0e300), high},
  };
  for (const auto& c : cases) {
    if (c.value == 0) continue;
    const std::string text = exactText(c.value);
    checkReading(text, orderOf(text));
    const NumberEntry got = readNumberEntry(text);
    FUZZ_CHECK(got.fault == EntryFault::None);
    FUZZ_CHECK(fuzz::sameFloat(got.value, c.nearest == 0 ? 0.0f : c.nearest));
  }
  // A midpoint with a one far beyond the 200 digits kept still goes up.
  std::string text = exactText(mid);
  const std::size_t e = text.find('e');
  if (text.find('.') == std::string::npos) text.insert(e, ".");
  text.insert(text.find('e'), std::string(300, '0') + "1");
  const NumberEntry got = readNumberEntry(text);
  FUZZ_CHECK(got.fault == EntryFault::None);
  FUZZ_CHECK(fuzz::sameFloat(got.value, high));
}

// A decimal number from bytes: the first two give the exponent, each further
// one a digit, the first digit not zero.
void checkDigits(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const int exponent = (data[0] | data[1] << 8) % 701 - 350;
  std::string digits;
  for (std::size_t i = 2; i < size; ++i) digits += static_cast<char>('0' + data[i] % 10);
  if (digits[0] == '0') digits[0] = '1';
  const std::string text = digits + "e" + std::to_string(exponent);
  checkReading(text, exponent + static_cast<long long>(digits.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, sizeof bits);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  FUZZ_CHECK(numberText(value) == libraryNumberText(value));
  checkMidpoint(std::fabs(value));
  checkDigits(data + 4, size - 4);
  return 0;
}
