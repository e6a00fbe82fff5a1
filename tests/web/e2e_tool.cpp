// The end-to-end cases' own readers, built for node beside the site, so that
// the browser's harness (tests/web/lib/cases.js) reads a case file, a golden
// screen and an expected log exactly as the terminal's harness does: one
// parser of each. Every call returns text that stays valid until the next.

#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/case_file.h"
#include "e2e/masked_text.h"
#include "e2e/screen_dump.h"
#include "support/diff.h"

namespace {

std::string result;

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

// Bytes (CP852 file contents) as hexadecimal digits.
std::string hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out + '"';
}

std::string pairs(const std::vector<std::pair<std::string, std::string>>& items, bool bytes) {
  std::string out = "[";
  for (const auto& [name, value] : items) {
    if (out.size() > 1) out += ',';
    out += '[' + quoted(name) + ',' + (bytes ? hex(value) : quoted(value)) + ']';
  }
  return out + ']';
}

std::string caseJson(const plovenka::e2e::Case& c) {
  std::string out = "{\"name\":" + quoted(c.name);
  out += ",\"terms\":[";
  for (std::size_t i = 0; i < c.terms.size(); ++i) out += (i ? "," : "") + quoted(c.terms[i]);
  out += "],\"cols\":" + std::to_string(c.cols) + ",\"rows\":" + std::to_string(c.rows);
  out += ",\"cfg\":" + (c.cfg ? hex(*c.cfg) : std::string("null"));
  out += ",\"files\":" + pairs(c.files, true);
  out += ",\"env\":" + pairs(c.env, false);
  out += std::string(",\"separateInput\":") + (c.separateInput ? "true" : "false");
  out += std::string(",\"browser\":") + (c.browser ? "true" : "false");
  out += ",\"browserKind\":" + quoted(c.browserKind);
  out += ",\"limits\":[";
  for (std::size_t i = 0; i < c.limits.size(); ++i)
    out += (i ? "," : "") + quoted(c.limits[i].first);
  out += "],\"variable\":" + quoted(c.variable) + ",\"values\":[";
  for (std::size_t i = 0; i < c.values.size(); ++i) out += (i ? "," : "") + quoted(c.values[i]);
  out += "],\"faults\":" + quoted(c.faults);
  out += std::string(",\"windowsOnly\":") + (c.windowsOnly ? "true" : "false");
  out += std::string(",\"web\":") + (c.web ? "true" : "false");
  out += ",\"steps\":[";
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const auto& step = c.steps[i];
    out += (i ? "," : "") + std::string("{\"verb\":") + quoted(step.verb) +
           ",\"arg\":" + quoted(step.arg) + ",\"line\":" + std::to_string(step.line) + "}";
  }
  return out + "]}";
}

std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

template <typename Work>
const char* answer(Work work) {
  try {
    result = work();
  } catch (const std::exception& e) {
    result = std::string("error: ") + e.what();
  }
  return result.c_str();
}

}  // namespace

// The case file as JSON: its set-up (file contents as hexadecimal CP852
// bytes) and its steps; "error: ..." for a malformed one.
extern "C" const char* e2e_case(const char* path) {
  return answer([&] { return caseJson(plovenka::e2e::readCase(path)); });
}

// How the screen dump `shown` differs from the golden screen at `path`; ""
// when it does not.
extern "C" const char* e2e_screen_difference(const char* path, const char* shown) {
  return answer([&] {
    return plovenka::e2e::difference(plovenka::e2e::parseDump(fileBytes(path)),
                                     plovenka::e2e::parseDump(shown));
  });
}

// The file as the cases compare it (see masked_text.h).
extern "C" const char* e2e_masked(const char* path, int utf8) {
  return answer([&] { return plovenka::e2e::maskedLines(fileBytes(path), utf8 != 0); });
}

// The lines that differ, as the terminal's harness prints them.
extern "C" const char* e2e_line_diff(const char* want, const char* got) {
  return answer([&] { return plovenka::test::lineDiff(want, got); });
}
