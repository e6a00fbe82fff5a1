/*
 * Decides what becomes of a failure: it goes to the installed handler, or ends the program when
 * there is no handler or one is already running. The code being handled is remembered meanwhile,
 * so the farewell can name both failures.
 */
#include "base/failure.h"

#include <array>
#include <utility>

namespace plovenka {

namespace {

using enum FailureCode;

// The size must match the list: a spare slot would hold code 0 with an empty name.
constexpr std::array<std::pair<FailureCode, std::string_view>, 21> kNames{{
    {IllegalFunctionCall, "illegal function call"},
    {Overflow, "overflow"},
    {OutOfMemory, "out of memory"},
    {DivisionByZero, "division by zero"},
    {DeviceFault, "device fault"},
    {OutOfPaper, "out of paper"},
    {BadFileNameOrNumber, "bad file name or number"},
    {FileNotFound, "file not found"},
    {BadFileMode, "bad file mode"},
    {FileAlreadyOpen, "file already open"},
    {DeviceIoError, "device I/O error"},
    {FileAlreadyExists, "file already exists"},
    {DiskFull, "disk full"},
    {InputPastEndOfFile, "input past end of file"},
    {BadFileName, "bad file name"},
    {TooManyFiles, "too many files"},
    {PermissionDenied, "permission denied"},
    {DiskNotReady, "disk not ready"},
    {DiskMediaError, "disk-media error"},
    {PathFileAccessError, "path/file access error"},
    {PathNotFound, "path not found"},
}};

std::string described(FailureCode code) {
  // FileNotFound, for example, reads "error 53 (file not found)".
  return "error " + std::to_string(number(code)) + " (" + std::string(failureName(code)) + ")";
}

}  // namespace

std::string_view failureName(FailureCode code) {
  for (const auto& [c, name] : kNames) {
    if (c == code) return name;
  }
  return "unknown error";
}

Answer FailurePath::ask(Failure& failure) {
  if (handling_ || !handler_) {
    std::string text = "Plovenka: " + described(failure.code);
    if (handling_) text += " while handling " + described(active_);
    handling_ = false;
    // `attempt` catches only Failure, so ProgramEnd passes through it and through the interrupted
    // handler.
    throw ProgramEnd{text + "; the program ends.\n"};
  }
  active_ = failure.code;
  // Reset clears the flag on return and on a throw alike; left set, it would make the next failure
  // end the program.
  handling_ = true;
  struct Reset {
    bool& slot;
    ~Reset() { slot = false; }
  } reset{handling_};
  return handler_(failure);
}

}  // namespace plovenka
