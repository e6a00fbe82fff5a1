#pragma once
// What the page's file panel asks the program before it stores an uploaded
// file, answered by the program's own code: whether its start-up takes a
// plovenka.cfg, and under which name its name prompt opens a project. Built
// into the browser's program (beside main(), whose layers it uses), never
// into the platform's library; plain C++, so that it is tested natively too.

#include <optional>
#include <string>
#include <string_view>

namespace plovenka::page_checks {

// Runs the program's start-up in the working directory, on its plovenka.cfg,
// with no key to answer a question: nullopt when the start gets as far as
// the run log's start banner (the log is written and closed again), else
// what the program showed until its first empty line, in UTF-8 ("Soubor
// plovenka.cfg je poškozen" ...).
std::optional<std::string> configurationRefusal();

// What an uploaded file's name is to the program.
enum class UploadKind {
  Project,           // a project, stored under `storeName`
  Configuration,     // plovenka.cfg, whatever the case of its letters
  Other,             // neither a project nor plovenka.cfg
  UnknownCharacter,  // a character of the name that code page 852 lacks (`character`)
  TooLong,           // a name longer than the name prompt takes (kLongestName)
  InAFolder,         // the name the program would open lies in a folder (`character` makes it so)
  CannotBeTyped,     // no line typed at the name prompt gives the name
};

struct UploadName {
  UploadKind kind = UploadKind::Other;
  // UTF-8, as the folder and the page name files.
  std::string storeName;  // Project, Configuration: the name to store the file under
  std::string typed;      // Project: the line to type at the name prompt
  std::string character;  // UnknownCharacter, InAFolder: the character at fault
};

// The name `uploaded` (UTF-8) as the program can open it. A project is a
// name that ends in the project extension in any case of its letters; it is
// stored under what the program opens when its stem is typed at the name
// prompt (the stem as it is, the extension as the program appends it), so
// VZOR.SWI is stored as VZOR.swi and opened as VZOR.
UploadName uploadName(std::string_view uploaded);

}  // namespace plovenka::page_checks
