#include "platform/web/page_checks.h"

#include <utility>
#include <vector>

#include "app/app.h"
#include "base/cp852.h"
#include "files/file_name_prompt.h"
#include "files/project_file.h"
#include "platform/system_files.h"
#include "platform/terminal.h"
#include "platform/web/browser_keys.h"
#include "shell/shell.h"

namespace plovenka::page_checks {

namespace {

// A terminal that types the keys it is given, and then ends the input: a
// question nobody answers ends the program, as the break key does.
class TypedKeys final : public Terminal {
 public:
  explicit TypedKeys(std::vector<Key> keys = {}) : keys_(std::move(keys)) {}
  void show(const Screen&) override {}
  std::optional<Key> readKey(KeyWait) override {
    if (next_ == keys_.size()) return Key::endOfInput();
    return keys_[next_++];
  }
  void discardTypedAhead() override { next_ = keys_.size(); }
  void beep() override {}
  void suspend() override {}
  void resume() override {}

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// The screen's lines up to its first empty one.
std::string firstMessage(const std::string& screenText) {
  const std::size_t blank = screenText.find("\n\n");
  std::string message =
      screenText.substr(0, blank == std::string::npos ? screenText.size() : blank);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return cp852::toUtf8(message);
}

// Whether typing `line` (UTF-8) at the program's name prompt gives `name`
// (CP852): the keys the page makes of its characters, then Enter.
bool promptGives(std::string_view line, std::string_view name) {
  std::vector<Key> keys;
  for (std::size_t pos = 0; pos < line.size();) {
    const std::size_t from = pos;
    if (!cp852::decodeUtf8(line, pos)) return false;
    const auto key = term::keyForBrowserEvent({.key = line.substr(from, pos - from), .code = {}});
    if (!key) return false;
    keys.push_back(*key);
  }
  keys.push_back(Key::character(ctl::kEnter));
  TypedKeys terminal(std::move(keys));
  Console console(terminal);
  Projekt projekt;
  App app(console, projekt);
  try {
    return askShortName(app, {}) == name;
  } catch (const ProgramEnd&) {
    return false;  // the prompt asked again, and nothing more came
  }
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> configurationRefusal() {
  TypedKeys terminal;
  Console console(terminal);
  Projekt projekt;
  App app(console, projekt);
  try {
    startUp(app);
  } catch (const ProgramEnd&) {
    return firstMessage(console.screenText());
  }
  console.closeAllFiles();
  return std::nullopt;
}

UploadName uploadName(std::string_view uploaded) {
  UploadName out;
  if (sameIgnoringCase(uploaded, kConfigurationFile)) {
    out.kind = UploadKind::Configuration;
    out.storeName = system_files::systemPath(kConfigurationFile);
    return out;
  }
  const std::size_t extension = kProjectExtension.size();
  if (uploaded.size() < extension ||
      !sameIgnoringCase(uploaded.substr(uploaded.size() - extension), kProjectExtension)) {
    out.kind = UploadKind::Other;
    return out;
  }
  const std::string_view stem = uploaded.substr(0, uploaded.size() - extension);

  std::string name;  // the stem in CP852
  for (std::size_t pos = 0; pos < stem.size();) {
    const std::size_t from = pos;
    const auto ch = cp852::decodeUtf8(stem, pos);
    const auto byte = ch ? cp852::fromUnicode(*ch) : std::nullopt;
    if (!byte) {
      out.kind = UploadKind::UnknownCharacter;
      out.character = ch ? std::string(stem.substr(from, pos - from)) : std::string("\xEF\xBF\xBD");
      return out;
    }
    name += static_cast<char>(*byte);
  }
  if (name.size() > kLongestName) {
    out.kind = UploadKind::TooLong;
    return out;
  }
  const std::string opened = system_files::systemPath(name + std::string(kProjectExtension));
  if (const std::size_t slash = opened.find('/'); slash != std::string::npos) {
    // The system path is the stem's UTF-8 with its separators made "/", and
    // the extension: the stem has the character at fault at the same place.
    out.kind = UploadKind::InAFolder;
    out.character = std::string(1, stem[slash]);
    return out;
  }
  // The stem as it is, or quoted where blanks at its ends or a comma would
  // be taken by the line input.
  for (const std::string& line : {std::string(stem), "\"" + std::string(stem) + "\""}) {
    if (promptGives(line, name)) {
      out.kind = UploadKind::Project;
      out.storeName = opened;
      out.typed = line;
      return out;
    }
  }
  out.kind = UploadKind::CannotBeTyped;
  return out;
}

}  // namespace plovenka::page_checks
