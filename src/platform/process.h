#pragma once
// Running another program, one implementation per platform.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka {

// Starts `argv[0]` (searched in PATH) with the arguments, without a shell, and
// waits for it to end; its outcome is not examined. The arguments are handed
// over unchanged: a file name among them goes through systemPath first.
// Failure{FailureCode::IllegalFunctionCall} when it cannot be started,
// Failure{FailureCode::OutOfMemory} without enough memory. The wait also ends as soon as `stop`
// says so (the program is ending); the program started is then left to itself.
void runProgram(const std::vector<std::string>& argv, const std::function<bool()>& stop = {});

// The program that opens a document when the user names none: xdg-open on
// POSIX systems; "explorer" on Windows, where runProgram hands the one file
// after it to the shell's default program for it (ShellExecuteExW, "open").
std::string_view defaultViewer();

}  // namespace plovenka
