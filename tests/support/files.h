#pragma once
// Files of the tests: their bytes, written and read whole, and their lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka::test {

// The bytes of a file; nullopt when it cannot be read.
std::optional<std::string> fileBytes(const std::string& path);
// Bytes of a file, or "<missing>" when it cannot be read.
std::string readFile(const std::string& path);
// Creates or replaces a file with exactly these bytes (its directory too).
void writeFile(const std::string& path, std::string_view bytes);
bool fileExists(const std::string& path);

// A file's CP852 CR LF text as UTF-8 lines (a line without CR LF at the end of
// the file is reported with a trailing "<no CR LF>").
std::vector<std::string> linesOf(std::string_view cp852Bytes);
// The same for a UTF-8 file; a byte-order mark at its start is shown as
// "<BOM>" before the first line.
std::vector<std::string> utf8LinesOf(std::string_view utf8Bytes);

}  // namespace plovenka::test
