#pragma once
// Second, plainly written versions of the input rules, for the fuzz targets to
// compare the program's readers with: numbers go through the C library's
// strtof (correctly rounded for any number of digits) instead of the
// program's own digit handling, and fields are cut by a character loop.
//
// They follow the program's documented choices where the rules leave room:
// "1E" is 1; &H, &O and & take up to 32 bits; "&" as a type mark needs a
// 32-bit whole number; zero is never minus zero; an unclosed quote takes the
// rest; a line end in a file is CR LF, CR or LF.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace plovenka::reference {

enum class Fault { None, Redo, Overflow, TypeMismatch };

struct Number {
  bool found = false;     // a number stands at the start
  std::size_t end = 0;    // where it ends in the blank-free text
  bool whole = false;     // an &H / &O / & form
  bool overflow = false;  // beyond the single range
  float value = 0;
  // The exact value as sign, digits and a power of ten (decimal forms), or
  // as a 64-bit number (whole forms), for the type marks.
  bool negative = false;
  std::string digits;
  long long exp10 = 0;
  bool hugeExponent = false;
  bool point = false, exponent = false;
  std::uint64_t wholeValue = 0;
};

inline std::string withoutBlanks(std::string_view line) {
  std::string s;
  for (char c : line) {
    if (c != ' ' && c != '\t') s += c;
  }
  return s;
}

inline float fromText(const std::string& text, bool& overflow) {
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  overflow = errno == ERANGE && std::isinf(v);
  if (v == 0) v = 0;  // never minus zero
  return v;
}

inline bool digitOf(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0' < base;
  if (base == 16) return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  return false;
}

// The number at the start of `s` (which holds no blanks).
inline Number scan(const std::string& s) {
  Number n;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
  if (at(i) == '&') {
    ++i;
    int base = 8;
    if (at(i) == 'H' || at(i) == 'h') {
      base = 16;
      ++i;
    } else if (at(i) == 'O' || at(i) == 'o') {
      ++i;
    }
    const std::size_t first = i;
    std::uint64_t v = 0;
    bool big = false;
    while (digitOf(at(i), base)) {
      const char c = at(i++);
      const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      if (!big) v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFu) big = true;
    }
    if (i == first) return n;
    n.found = true;
    n.whole = true;
    n.end = i;
    n.overflow = big;
    n.wholeValue = v;
    if (!big) n.value = fromText(std::to_string(v), n.overflow);
    return n;
  }
  std::string text;
  if (at(i) == '+' || at(i) == '-') {
    n.negative = at(i) == '-';
    text += at(i++);
  }
  std::string mantissa;
  long long afterPoint = 0;
  for (;; ++i) {
    const char c = at(i);
    if (c >= '0' && c <= '9') {
      mantissa += c;
      if (n.point) ++afterPoint;
    } else if (c == '.' && !n.point) {
      n.point = true;
    } else {
      break;
    }
  }
  if (mantissa.empty()) return n;
  n.found = true;
  text += mantissa.substr(0, mantissa.size() - static_cast<std::size_t>(afterPoint));
  text += '.';
  text += mantissa.substr(mantissa.size() - static_cast<std::size_t>(afterPoint));
  std::string expDigits;
  bool expNegative = false;
  const char e = at(i);
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    n.exponent = true;
    ++i;
    if (at(i) == '+' || at(i) == '-') expNegative = at(i++) == '-';
    while (at(i) >= '0' && at(i) <= '9') expDigits += at(i++);
  }
  n.end = i;
  if (!expDigits.empty()) text += std::string(expNegative ? "e-" : "e+") + expDigits;
  n.value = fromText(text, n.overflow);
  if (n.negative && n.value != 0) n.value = -std::fabs(n.value);

  // The exact value, for the whole-number marks.
  long long x = 0;
  for (char c : expDigits) {
    x = x * 10 + (c - '0');
    if (x > 1'000'000'000) {
      n.hugeExponent = true;
      break;
    }
  }
  n.exp10 = (expNegative ? -x : x) - afterPoint;
  const std::size_t nonZero = mantissa.find_first_not_of('0');
  n.digits = nonZero == std::string::npos ? std::string() : mantissa.substr(nonZero);
  return n;
}

// Whether the number is a whole number within lo..hi.
inline bool wholeWithin(const Number& n, long long lo, long long hi) {
  if (n.whole) return !n.overflow && static_cast<long long>(n.wholeValue) <= hi;
  if (n.digits.empty()) return true;  // zero
  if (n.hugeExponent) return false;
  std::string d = n.digits;
  long long x = n.exp10;
  while (d.back() == '0') {
    d.pop_back();
    ++x;
  }
  if (x < 0 || static_cast<long long>(d.size()) + x > 12) return false;
  long long v = std::stoll(d);
  for (long long k = 0; k < x; ++k) v *= 10;
  if (n.negative) v = -v;
  return v >= lo && v <= hi;
}

struct Entry {
  float value = 0;
  Fault fault = Fault::None;
};

// A whole typed line read as a number value.
inline Entry numberEntry(std::string_view line) {
  const std::string s = withoutBlanks(line);
  if (s.empty()) return {};
  const Number n = scan(s);
  if (!n.found) return {0, Fault::Redo};
  std::size_t i = n.end;
  char mark = 0;
  if (i < s.size() && (s[i] == '!' || s[i] == '#' || s[i] == '%' || s[i] == '&')) mark = s[i++];
  if (i != s.size()) return {0, Fault::Redo};
  if (mark == '%' && !wholeWithin(n, -32768, 32767)) return {0, Fault::TypeMismatch};
  if (mark == '&' &&
      !((n.whole || (!n.point && !n.exponent)) && wholeWithin(n, INT32_MIN, INT32_MAX)))
    return {0, Fault::TypeMismatch};
  if (n.overflow) return {0, Fault::Overflow};
  return {n.value, Fault::None};
}

// The number at the start of a file field; nullopt when it is beyond the
// single range; 0 when there is none.
inline std::optional<float> leadingNumber(std::string_view field) {
  const Number n = scan(withoutBlanks(field));
  if (!n.found) return 0.0f;
  if (n.overflow) return std::nullopt;
  return n.value;
}

struct Text {
  std::string value;
  Fault fault = Fault::None;
};

// A whole typed line read as a text value.
inline Text textEntry(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return {std::string(line.substr(i + 1))};
    for (std::size_t k = close + 1; k < line.size(); ++k) {
      if (line[k] != ' ' && line[k] != '\t') return {"", Fault::Redo};
    }
    return {std::string(line.substr(i + 1, close - i - 1))};
  }
  std::string value(line.substr(i));
  if (value.find(',') != std::string::npos) return {"", Fault::Redo};
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return {value};
}

// The bytes that reading sees: everything before the first Ctrl+Z.
inline std::string_view readable(std::string_view data) {
  return data.substr(0, data.find('\x1a'));
}

struct Field {
  std::string text;
  std::size_t next;
};

// Past one line end (CR LF, CR, LF) at `i`, or `i` itself when there is none.
inline std::size_t pastLineEnd(std::string_view d, std::size_t i) {
  if (i < d.size() && d[i] == '\r') return i + 1 < d.size() && d[i + 1] == '\n' ? i + 2 : i + 1;
  if (i < d.size() && d[i] == '\n') return i + 1;
  return i;
}

// Past the spaces after a field and then one comma or line end.
inline std::size_t pastFieldEnd(std::string_view d, std::size_t i) {
  while (i < d.size() && d[i] == ' ') ++i;
  if (i < d.size() && d[i] == ',') return i + 1;
  return pastLineEnd(d, i);
}

inline std::optional<Field> numberField(std::string_view d, std::size_t i) {
  while (i < d.size() && d[i] == ' ') ++i;
  if (i >= d.size()) return std::nullopt;
  Field f{"", d.size()};
  for (; i < d.size(); ++i) {
    const char c = d[i];
    if (c == ',') return Field{f.text, i + 1};
    if (c == '\r' || c == '\n') return Field{f.text, pastLineEnd(d, i)};
    if (c == ' ') return Field{f.text, pastFieldEnd(d, i)};
    if (c != '\0') f.text += c;
  }
  return f;
}

inline std::optional<Field> textField(std::string_view d, std::size_t i) {
  while (i < d.size() && (d[i] == ' ' || d[i] == '\t')) ++i;
  if (i >= d.size()) return std::nullopt;
  if (d[i] == '"') {
    const std::size_t close = d.find('"', i + 1);
    if (close == std::string_view::npos) return Field{std::string(d.substr(i + 1)), d.size()};
    return Field{std::string(d.substr(i + 1, close - i - 1)), pastFieldEnd(d, close + 1)};
  }
  std::string text;
  std::size_t k = i;
  while (k < d.size() && d[k] != ',' && d[k] != '\r' && d[k] != '\n') text += d[k++];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::size_t next = k < d.size() && d[k] == ',' ? k + 1 : pastLineEnd(d, k);
  return Field{text, next};
}

}  // namespace plovenka::reference
