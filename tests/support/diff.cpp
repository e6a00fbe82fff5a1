/*
 * Splits two texts into lines and reports the differing ones by position, without looking for
 * moved lines: one inserted line makes the following ones differ too, unless neighbours are equal.
 */
#include "support/diff.h"

#include <algorithm>

namespace plovenka::test {

std::vector<std::string> splitAtNewlines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // A final newline adds no empty line: "a\nb\n" and "a\nb" both give a and b.
  while (pos < text.size()) {
    const auto end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::string lineDiff(const std::vector<std::string>& want, const std::vector<std::string>& got,
                     std::string_view label) {
  std::string diff;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    // The conditional yields a temporary string, which the reference keeps alive for this pass.
    const std::string& w = i < want.size() ? want[i] : "<none>";
    const std::string& g = i < got.size() ? got[i] : "<none>";
    if (w == g) continue;
    diff += label;
    diff += " " + std::to_string(i + 1) + "\n  want: ";
    diff += w + "\n  got:  ";
    diff += g + "\n";
  }
  return diff;
}

std::string lineDiff(std::string_view want, std::string_view got, std::string_view label) {
  return lineDiff(splitAtNewlines(want), splitAtNewlines(got), label);
}

}  // namespace plovenka::test
