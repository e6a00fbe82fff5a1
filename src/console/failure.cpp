/*
 * Names the failure codes and hands a raised code to the installed handler. The handler's answer
 * goes back to the retry loop in `attempt`. With no handler, or when a second failure arrives
 * while one is being handled, the program ends instead, with a farewell text naming the codes
 * involved.
 */
#include "console/failure.h"

#include <array>
#include <utility>

namespace plovenka {

namespace {

constexpr std::array<std::pair<int, std::string_view>, 20> kNames{{
    {5, "illegal function call"},
    {6, "overflow"},
    {7, "out of memory"},
    {11, "division by zero"},
    {25, "device fault"},
    {27, "out of paper"},
    {52, "bad file name or number"},
    {53, "file not found"},
    {54, "bad file mode"},
    {55, "file already open"},
    {57, "device I/O error"},
    {58, "file already exists"},
    {61, "disk full"},
    {62, "input past end of file"},
    {64, "bad file name"},
    {67, "too many files"},
    {70, "permission denied"},
    {71, "disk not ready"},
    {75, "path/file access error"},
    {76, "path not found"},
}};

}  // namespace

std::string_view failureName(int code) {
  for (const auto& [c, name] : kNames) {
    if (c == code) return name;
  }
  return "unknown error";
}

Answer FailurePath::ask(int code) {
  if (active_ != 0 || !handler_) {
    std::string text =
        "Plovenka: error " + std::to_string(code) + " (" + std::string(failureName(code)) + ")";
    if (active_ != 0) {
      text += " while handling error " + std::to_string(active_) + " (" +
              std::string(failureName(active_)) + ")";
    }
    active_ = 0;
    throw ProgramEnd{text + "; the program ends.\n"};
  }
  active_ = code;
  // Clearing the slot in a destructor covers a handler that throws as well; left set, the code
  // would make the next failure look nested.
  struct Reset {
    int& slot;
    ~Reset() { slot = 0; }
  } reset{active_};
  return handler_(code);
}

}  // namespace plovenka
