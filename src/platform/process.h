#pragma once
// Running another program, one implementation per platform.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka {

// What opening a viewer needs of the program's terminal.
struct ViewerHooks {
  // Hands the terminal over in its normal mode, before a viewer that keeps it
  // starts; the caller takes it back once openViewer returns or throws.
  std::function<void()> handOver = {};
  // Whether the program has been asked to end: the wait for the viewer ends
  // at once, and a viewer on the terminal is ended.
  std::function<bool()> stop = {};
};

// Opens a document in a viewer: runs the first of `commands` (each a program,
// searched in PATH, and its arguments, handed over unchanged and without a
// shell; a file name among them goes through systemPath first) that starts.
// A command that cannot be started, or that fails at once (within a second it
// exits with a non-zero status, or a signal other than the break key's ends
// it), counts as not started, and the next one is tried.
//
// A viewer that keeps the terminal gets it through `handOver` and is waited
// for; meanwhile the break key and its relative SIGQUIT are the viewer's, the
// program ignores them. On POSIX systems it runs as the program's job: in a
// process group of its own, the terminal's foreground while it runs (where
// the program has the foreground to give); Ctrl+Z there stops the viewer and
// the program with it. When the program is asked to end meanwhile, the
// viewer's process group gets SIGHUP, SIGKILL after a moment, and the viewer
// is reaped before openViewer returns. A desktop viewer runs detached (its own session,
// nothing of the terminal) and is not waited for, beyond the second in which
// it may fail; the program leaves no process of it behind. Which is which is
// the platform's rule: on POSIX systems a desktop viewer is any program but a
// terminal browser (lynx, w3m, links, elinks, www-browser) in a graphical
// session (DISPLAY or WAYLAND_DISPLAY set); on Windows only the shell's
// default program.
//
// Failure{FailureCode::IllegalFunctionCall} when no command starts (or there
// is none), Failure{FailureCode::OutOfMemory} without enough memory.
void openViewer(const std::vector<std::vector<std::string>>& commands, const ViewerHooks& hooks);

// The program that opens a document when the user names none: xdg-open on
// POSIX systems; "explorer" on Windows, where openViewer hands the one file
// after it to the shell's default program for it (ShellExecuteExW, "open").
std::string_view defaultViewer();

}  // namespace plovenka
