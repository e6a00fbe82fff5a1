// Running a program on Windows: CreateProcessW, or the shell's default program
// for a document, and a polled wait.

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <string>

#include "base/failure.h"
#include "platform/process.h"
#include "platform/win32/text.h"

namespace plovenka {

namespace {

constexpr std::string_view kExplorer = "explorer";
constexpr DWORD kPauseMs = 20;

// One argument as the C runtime of the started program splits the command
// line again: quoted when it has blanks or quotes, backslashes before a quote
// doubled.
void appendArgument(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Waits for the process, polled, so that a break key meanwhile ends the wait
// at once; the process is then left to itself.
void waitFor(HANDLE process, const std::function<bool()>& stop) {
  for (;;) {
    const DWORD state = ::WaitForSingleObject(process, kPauseMs);
    if (state != WAIT_TIMEOUT) break;
    if (stop && stop()) break;
  }
  ::CloseHandle(process);
}

FailureCode startFailure(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY
             ? FailureCode::OutOfMemory
             : FailureCode::IllegalFunctionCall;
}

// The shell's default program for the file, as the desktop opens it.
void openWithShell(const std::string& file, const std::function<bool()>& stop) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring name = win32::wide(file);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = name.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool started = ::ShellExecuteExW(&info) != FALSE;
  const DWORD error = ::GetLastError();
  if (SUCCEEDED(com)) ::CoUninitialize();
  if (!started) throw Failure{startFailure(error)};
  // The document may go to a program that runs already: then there is no
  // process to wait for.
  if (info.hProcess != nullptr) waitFor(info.hProcess, stop);
}

}  // namespace

void runProgram(const std::vector<std::string>& argv, const std::function<bool()>& stop) {
  if (argv.empty()) throw Failure{FailureCode::IllegalFunctionCall};
  if (argv.size() == 2 && argv[0] == kExplorer) {
    openWithShell(argv[1], stop);
    return;
  }
  std::wstring line;
  for (const auto& arg : argv) appendArgument(line, win32::wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    throw Failure{startFailure(::GetLastError())};
  ::CloseHandle(process.hThread);
  waitFor(process.hProcess, stop);
}

std::string_view defaultViewer() {
  return kExplorer;
}

}  // namespace plovenka
