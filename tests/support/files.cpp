/*
 * Reads and writes whole files in binary mode, so that line ends reach the tests unchanged, and
 * splits their bytes into UTF-8 lines in which a missing line end or a byte-order mark is visible
 * as text.
 */
#include "support/files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp852.h"

namespace plovenka::test {

namespace fs = std::filesystem;

std::optional<std::string> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  // An empty file still gives an empty string, not nullopt: inserting nothing only sets a fail
  // state on out.
  out << in.rdbuf();
  return out.str();
}

std::string readFile(const std::string& path) {
  return fileBytes(path).value_or("<missing>");
}

void writeFile(const std::string& path, std::string_view bytes) {
  if (const auto dir = fs::path(path).parent_path(); !dir.empty()) {
    std::error_code ignored;
    fs::create_directories(dir, ignored);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) {
  return fs::exists(path);
}

namespace {

std::vector<std::string> splitLines(std::string_view bytes,
                                    std::string (*decode)(std::string_view)) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Only the pair CR LF ends a line; a lone LF stays inside it. "a\r\nb" gives a and b<no CR
    // LF>.
    const auto end = bytes.find("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back(decode(bytes.substr(pos)) + "<no CR LF>");
      break;
    }
    lines.push_back(decode(bytes.substr(pos, end - pos)));
    pos = end + 2;
  }
  return lines;
}

constexpr std::string_view kBom = "\uFEFF";

}  // namespace

std::vector<std::string> linesOf(std::string_view bytes) {
  return splitLines(bytes, cp852::toUtf8);
}

std::vector<std::string> utf8LinesOf(std::string_view bytes) {
  const bool bom = bytes.starts_with(kBom);
  if (bom) bytes.remove_prefix(kBom.size());
  auto lines = splitLines(bytes, [](std::string_view s) { return std::string(s); });
  if (bom) {
    // A file holding the mark alone has no lines, and front() needs one to carry the "<BOM>".
    if (lines.empty()) lines.emplace_back();
    lines.front().insert(0, "<BOM>");
  }
  return lines;
}

}  // namespace plovenka::test
