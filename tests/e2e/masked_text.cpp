#include "e2e/masked_text.h"

#include <string_view>

#include "base/cp852.h"

namespace plovenka::e2e {

namespace {

// Replaces every run of `line` that has the shape of `pattern` (where "9"
// stands for a digit and any other character for itself) with `mask`.
std::string maskShape(std::string line, std::string_view pattern, std::string_view mask) {
  auto fits = [&](std::size_t at) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const char c = line[at + i];
      if (pattern[i] == '9' ? (c < '0' || c > '9') : c != pattern[i]) return false;
    }
    return true;
  };
  for (std::size_t at = 0; at + pattern.size() <= line.size(); ++at) {
    if (fits(at)) line.replace(at, pattern.size(), mask);
  }
  return line;
}

}  // namespace

// A CR LF file (CP852 unless `utf8`) as UTF-8 lines with its dates and times
// masked; a UTF-8 file's byte-order mark shows as "<BOM>".
std::string maskedLines(const std::string& bytes, bool utf8) {
  constexpr std::string_view kBom = "\uFEFF";
  std::string out;
  std::size_t pos = 0;
  if (utf8 && bytes.starts_with(kBom)) {
    out = "<BOM>";
    pos = kBom.size();
  }
  while (pos < bytes.size()) {
    const auto end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? end : end - pos);
    if (!utf8) line = cp852::toUtf8(line);
    line = maskShape(maskShape(line, "99-99-9999", "MM-DD-YYYY"), "99:99:99", "HH:MM:SS");
    if (end == std::string::npos) {
      out += line + "<no CR LF>\n";
      break;
    }
    out += line + '\n';
    pos = end + 2;
  }
  return out;
}

}  // namespace plovenka::e2e
