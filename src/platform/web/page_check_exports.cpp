// The page's questions about an uploaded file (page_checks.h) as functions
// of the program's wasm. The page asks them of an instance of its own, which
// never runs main, with the folder it has made in that instance's memory
// (web/page.js). Each answer is lines of UTF-8 text, kept until the next one.

#include <emscripten.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "files/file_name_prompt.h"
#include "platform/web/file_store.h"
#include "platform/web/page_checks.h"

namespace {

std::string gAnswer;

const char* answer(std::string text) {
  gAnswer = std::move(text);
  return gAnswer.c_str();
}

const char* kindWord(plovenka::page_checks::UploadKind kind) {
  using plovenka::page_checks::UploadKind;
  switch (kind) {
    case UploadKind::Project:
      return "project";
    case UploadKind::Configuration:
      return "configuration";
    case UploadKind::Other:
      return "other";
    case UploadKind::UnknownCharacter:
      return "unknown-character";
    case UploadKind::TooLong:
      return "too-long";
    case UploadKind::InAFolder:
      return "in-a-folder";
    case UploadKind::CannotBeTyped:
      return "cannot-be-typed";
  }
  return "other";
}

}  // namespace

// The program's start-up on the folder's plovenka.cfg: "accepted", or
// "refused" and, on the lines after it, what the program showed; "failed"
// when the check itself could not be made. It stores the run log it writes,
// so it is called asynchronously (ccall's async).
extern "C" EMSCRIPTEN_KEEPALIVE const char* plovenka_configuration_check() {
  try {
    if (::chdir(plovenka::file_store::kFolder) != 0) return answer("failed");
    const auto refusal = plovenka::page_checks::configurationRefusal();
    return answer(refusal ? "refused\n" + *refusal : "accepted");
  } catch (...) {
    return answer("failed");
  }
}

// An uploaded file's name (UTF-8): the kind of name (the words of kindWord),
// then a line each for the name to store it under, the line to type at the
// name prompt, the character at fault, and the longest name the prompt takes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plovenka_upload_name(const char* uploaded) {
  try {
    const auto name = plovenka::page_checks::uploadName(uploaded);
    return answer(std::string(kindWord(name.kind)) + "\n" + name.storeName + "\n" + name.typed +
                  "\n" + name.character + "\n" + std::to_string(plovenka::kLongestName));
  } catch (...) {
    return answer("failed");
  }
}
