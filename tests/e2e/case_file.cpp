/*
 * Turns the text of an end-to-end case into a Case, one line at a time. The first word of a line
 * is its verb: a step is stored with its argument and line number, unchecked, while a set-up line
 * is checked and fills its own field. Set-up must come before the first step. A set-up line found
 * malformed ends the reading with an exception that names the path and the line. Texts for the
 * configuration and the seeds pass through unescape, which yields code page 852 bytes.
 */
#include "e2e/case_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/cp852.h"

namespace plovenka::e2e {

namespace {

// readCase knows a step by this set alone, so a new step verb must be added here or its line is
// refused as unknown.
const std::set<std::string> kStepVerbs = {
    "screen", "wait",    "keys",   "resize",   "signal",   "close",  "exit",   "killed",
    "sane",   "log",     "file",   "same",     "missing",  "settle", "opened", "unread",
    "files",  "stopped", "fg",     "scribble", "children", "unseen", "paste",  "took",
    "beeps",  "idle",    "remove", "owned",    "gone"};

// The set-up lines that arrange the working directory, carried out in order.
const std::set<std::string> kArrangeVerbs = {"folder", "link", "owner", "mode"};

// Only the first blank separates; later ones stay in the second part, so a seed's text keeps its
// inner blanks. Without a blank the second part is empty.
std::pair<std::string, std::string> splitFirst(const std::string& text) {
  const auto space = text.find(' ');
  if (space == std::string::npos) return {text, ""};
  return {text.substr(0, space), text.substr(space + 1)};
}

}  // namespace

std::string unescape(const std::string& text) {
  // Plain characters gather here as UTF-8 and are converted together, since a letter may take
  // several bytes. Bytes written as escapes go straight to `out`: \xFD stays FD and is never
  // converted.
  std::string utf8;
  std::string out;
  auto flush = [&] {
    out += cp852::fromUtf8(utf8);
    utf8.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as itself.
    if (text[i] != '\\' || i + 1 == text.size()) {
      utf8 += text[i];
      continue;
    }
    const char e = text[++i];
    // What stood before the escape must go out first, or the bytes would change order.
    flush();
    if (e == 'r') {
      out += '\r';
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 't') {
      out += '\t';
    } else if (e == 'x' && i + 2 < text.size()) {
      // Here i is on the x: for \x41 the two digits give 65, the letter A, and the step of 2
      // leaves i on the last digit for the loop to pass.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      // Other characters stand for themselves, so a doubled backslash gives one.
      out += e;
    }
  }
  flush();
  return out;
}

Case readCase(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Case c;
  c.path = path;
  c.name = std::filesystem::path(path).stem().string();
  c.cfg = std::string("pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n");
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so that messages give the line as an
    // editor shows it.
    ++number;
    if (const auto start = line.find_first_not_of(' '); start == std::string::npos) {
      continue;
    } else {
      // Only leading blanks go; trailing ones belong to the argument. The line is not empty after
      // this, so line[0] below exists.
      line.erase(0, start);
    }
    if (line[0] == '#') continue;
    auto [verb, arg] = splitFirst(line);
    auto fail = [&](const std::string& why) {
      std::string message = path;
      message += ":" + std::to_string(number) + ": ";
      message += why;
      throw std::runtime_error(message);
    };
    if (kStepVerbs.count(verb)) {
      c.steps.push_back(Step{verb, arg, number});
      continue;
    }
    if (!c.steps.empty()) fail("set-up line \"" + verb + "\" after the first step");
    if (kArrangeVerbs.count(verb)) {
      const auto words = std::count(arg.begin(), arg.end(), ' ');
      // The blanks are counted: none for a folder's name, exactly one between NAME and VALUE, so
      // neither may contain a blank. The empty argument is tested apart because it has no blanks
      // either.
      if (arg.empty() || words != (verb == "folder" ? 0 : 1))
        fail(verb + (verb == "folder" ? " NAME" : " NAME VALUE"));
      c.arrange.push_back(Step{verb, arg, number});
    } else if (verb == "account") {
      // Digits only, which also keeps out -1, the value that means the test's own account.
      if (arg.empty() || arg.find_first_not_of("0123456789") != std::string::npos)
        fail("account UID");
      c.account = std::stoi(arg);
    } else if (verb == "term") {
      std::istringstream names(arg);
      for (std::string name; names >> name;) c.terms.push_back(name);
    } else if (verb == "size") {
      // Both numbers must be read: "80x" yields one and fails.
      if (std::sscanf(arg.c_str(), "%dx%d", &c.cols, &c.rows) != 2) fail("size is COLSxROWS");
    } else if (verb == "cfg") {
      if (arg == "none") {
        c.cfg.reset();
      } else {
        c.cfg = unescape(arg);
      }
    } else if (verb == "seed") {
      auto [name, text] = splitFirst(arg);
      c.files.emplace_back(name, unescape(text));
    } else if (verb == "env") {
      const auto eq = arg.find('=');
      if (eq == std::string::npos) fail("env is NAME=VALUE");
      c.env.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    } else if (verb == "launcher" && arg.empty()) {
      c.launcher = true;
    } else if (verb == "input" && arg == "separate") {
      c.separateInput = true;
    } else if (verb == "browser") {
      c.browser = true;
      auto [kind, rest] = splitFirst(arg);
      // In "browser as lynx" the first word is no kind, so the whole argument goes back to `rest`
      // and the kind stays empty, the plain recording script.
      if (kind == "as") {
        rest = arg;
        kind.clear();
      }
      if (!kind.empty() && kind != "reads" && kind != "desktop" && kind != "fails" &&
          kind != "stays")
        fail("browser [reads|desktop|fails|stays] [as NAME]");
      c.browserKind = kind;
      if (!rest.empty()) {
        auto [as, name] = splitFirst(rest);
        if (as != "as" || name.empty() || name.find('/') != std::string::npos)
          fail("browser [reads|desktop|fails|stays] [as NAME]");
        c.browserName = name;
      }
    } else if (verb == "windows") {
      if (!arg.empty() && arg != "only") fail("windows | windows only");
      c.windows = true;
      c.windowsOnly = arg == "only";
    } else if (verb == "web" && arg.empty()) {
      c.web = true;
    } else if (verb == "faults") {
      c.faults = arg;
    } else if (verb == "limit") {
      auto [name, value] = splitFirst(arg);
      if ((name != "fsize" && name != "as") || value.empty()) fail("limit fsize|as NUMBER");
      c.limits.emplace_back(name, std::stoull(value));
    } else if (verb == "vary") {
      auto [name, values] = splitFirst(arg);
      std::istringstream words(values);
      for (std::string value; words >> value;) c.values.push_back(value);
      if (name.empty() || c.values.empty()) fail("vary NAME VALUE...");
      // Stored with its dollar sign, as the steps write it: "vary FILE a b" gives $FILE with the
      // values a and b.
      c.variable = "$" + name;
    } else {
      fail("unknown line \"" + verb + "\"");
    }
  }
  // Filled in only after the loop, because `term` lines append and would otherwise add to the
  // default instead of replacing it.
  if (c.terms.empty()) c.terms.push_back("xterm-256color");
  return c;
}

}  // namespace plovenka::e2e
