/*
 * Translates symbolic key names into the bytes a given terminal sends. The terminfo entry is
 * loaded once for each terminal name, its strings are copied into a TerminalKind, and later
 * lookups use that copy. keyBytes then splits the text at the angle brackets and has each name
 * resolved from fixed bytes, a computed character or the loaded capabilities.
 */
#include "e2e/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>

#include "base/cp852.h"

// term.h defines a macro for every capability name; it stays in this file.
#include <curses.h>
#include <term.h>

namespace plovenka::e2e {

namespace {

// Capabilities the tests use: the keys, and the modes a program must undo.
constexpr const char* kCapabilities[] = {
    "kbs",   "kdch1", "kich1", "khome", "kend", "kcub1", "kcuf1", "kcuu1", "kcud1",
    "kpp",   "knp",   "kEND5", "kf1",   "kf2",  "kf3",   "kf4",   "kf5",   "kf6",
    "kf7",   "kf8",   "kf9",   "kf10",  "kf11", "kf12",  "smkx",  "rmkx",  "smcup",
    "rmcup", "civis", "cnorm", "sgr0",  "op",   "bold",  "setaf", "setab"};

struct NamedKey {
  std::string_view name;
  const char* capability;  // or nullptr for fixed bytes
  const char* bytes;
};

constexpr NamedKey kKeys[] = {
    {"Enter", nullptr, "\r"},    {"Esc", nullptr, "\x1b"},    {"Tab", nullptr, "\t"},
    {"lt", nullptr, "<"},        {"BS", "kbs", nullptr},      {"Del", "kdch1", nullptr},
    {"Ins", "kich1", nullptr},   {"Home", "khome", nullptr},  {"End", "kend", nullptr},
    {"Left", "kcub1", nullptr},  {"Right", "kcuf1", nullptr}, {"Up", "kcuu1", nullptr},
    {"Down", "kcud1", nullptr},  {"PgUp", "kpp", nullptr},    {"PgDn", "knp", nullptr},
    {"C-End", "kEND5", nullptr},
};

TerminalKind load(const std::string& name) {
  const int devnull = ::open("/dev/null", O_RDWR);
  int error = 0;
  // The terminfo library keeps its current terminal in the global cur_term. It is saved here and
  // put back on both ways out, so a caller with a terminal of its own keeps it.
  TERMINAL* saved = cur_term;
  // With a pointer for the error code, setupterm returns a failure; with a null one it would print
  // a message and end the process.
  if (setupterm(name.c_str(), devnull, &error) != OK) {
    if (devnull >= 0) ::close(devnull);
    set_curterm(saved);
    throw std::runtime_error("no terminfo entry for " + name);
  }
  TerminalKind kind;
  kind.name = name;
  kind.colours = tigetnum(const_cast<char*>("colors"));
  for (const char* cap : kCapabilities) {
    const char* value = tigetstr(const_cast<char*>(cap));
    // tigetstr marks a capability that is not a string with (char*)-1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) kind.strings[cap] = value;
  }
  // The strings from tigetstr belong to this entry, so it may be freed only now that they are
  // copied into kind.
  del_curterm(cur_term);
  set_curterm(saved);
  if (devnull >= 0) ::close(devnull);
  return kind;
}

}  // namespace

std::string TerminalKind::get(const std::string& capability) const {
  const auto it = strings.find(capability);
  return it == strings.end() ? std::string() : it->second;
}

const TerminalKind& terminalKind(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, TerminalKind> loaded;
  // The lock covers load as well, because that changes the global cur_term. The reference returned
  // stays valid without the lock, since a std::map does not move its elements.
  const std::lock_guard<std::mutex> guard(lock);
  auto it = loaded.find(name);
  if (it == loaded.end()) it = loaded.emplace(name, load(name)).first;
  return it->second;
}

namespace {

// The bytes of one named key.
std::string namedKey(std::string_view name, const TerminalKind& kind) {
  // "U+9B" is read as hexadecimal 155 and becomes the two UTF-8 bytes C2 9B.
  if (name.starts_with("U+")) {
    std::string utf8;
    cp852::appendUtf8(utf8,
                      static_cast<char32_t>(std::stoul(std::string(name.substr(2)), nullptr, 16)));
    return utf8;
  }
  // C-a gives byte 1 and C-z byte 26. C-End is longer than three characters and goes on to the
  // table.
  if (name.size() == 3 && name.substr(0, 2) == "C-" && name[2] >= 'a' && name[2] <= 'z')
    return std::string(1, static_cast<char>(name[2] - 'a' + 1));
  std::string capability;
  // F5 becomes kf5. F13 becomes kf13, which is not among the loaded capabilities, so it ends in
  // the exception for an empty value.
  if (name.size() >= 2 && name[0] == 'F') capability = "kf" + std::string(name.substr(1));
  for (const NamedKey& key : kKeys) {
    if (key.name != name) continue;
    if (key.bytes != nullptr) return key.bytes;
    capability = key.capability;
  }
  if (capability.empty()) throw std::invalid_argument("unknown key <" + std::string(name) + ">");
  std::string bytes = kind.get(capability);
  if (bytes.empty())
    throw std::invalid_argument(kind.name + " sends nothing for <" + std::string(name) + ">");
  return bytes;
}

}  // namespace

std::string keyBytes(std::string_view keys, const TerminalKind& kind) {
  std::string out;
  for (std::size_t pos = 0; pos < keys.size();) {
    // Only "<" is special; a ">" outside a name is typed as it stands.
    if (keys[pos] != '<') {
      out += keys[pos++];
      continue;
    }
    const auto close = keys.find('>', pos);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in keys");
    out += namedKey(keys.substr(pos + 1, close - pos - 1), kind);
    pos = close + 1;
  }
  return out;
}

}  // namespace plovenka::e2e
