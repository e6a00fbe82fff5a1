#pragma once
// Run logs and files as the cases compare them: UTF-8 lines that each had
// CR LF, with the dates and times that change from run to run masked.

#include <string>

namespace plovenka::e2e {

// A CR LF file (CP852 unless `utf8`) as UTF-8 lines with its dates
// (MM-DD-YYYY) and times (HH:MM:SS) masked as those letters; a UTF-8 file's
// byte-order mark shows as "<BOM>", a last line without CR LF ends in
// "<no CR LF>".
std::string maskedLines(const std::string& bytes, bool utf8);

}  // namespace plovenka::e2e
