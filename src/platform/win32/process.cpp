// Opening a viewer on Windows: the shell's default program for a document,
// watched for the second in which it may fail, or a program of BROWSER with
// CreateProcessW on the console, waited for.

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdint>
#include <limits>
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

// A viewer that fails within this time did not open the document; one that
// runs longer was used, whatever its exit code.
constexpr ULONGLONG kFailingTimeMs = 1000;
constexpr ULONGLONG kNoLimit = std::numeric_limits<ULONGLONG>::max();

// Waits for the process, polled, so that a break key meanwhile ends the wait
// at once (the process is then left to itself), or until `limitMs` has passed.
// True when it failed at once: a non-zero exit code within the failing time.
bool waitFor(HANDLE process, const std::function<bool()>& stop, ULONGLONG limitMs) {
  const ULONGLONG started = ::GetTickCount64();
  bool failed = false;
  for (;;) {
    const DWORD state = ::WaitForSingleObject(process, kPauseMs);
    const ULONGLONG elapsed = ::GetTickCount64() - started;
    if (state != WAIT_TIMEOUT) {
      DWORD code = 0;
      failed = state == WAIT_OBJECT_0 && elapsed < kFailingTimeMs &&
               ::GetExitCodeProcess(process, &code) != FALSE && code != 0;
      break;
    }
    if (stop && stop()) break;
    if (elapsed >= limitMs) break;
  }
  ::CloseHandle(process);
  return failed;
}

enum class Start : std::uint8_t { Done, Failed };

FailureCode startFailure(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY
             ? FailureCode::OutOfMemory
             : FailureCode::IllegalFunctionCall;
}

// The shell's default program for the file, as the desktop opens it: not on
// the console, and not waited for beyond the failing time.
Start openWithShell(const std::string& file, const std::function<bool()>& stop) {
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
  if (!started) {
    if (startFailure(error) == FailureCode::OutOfMemory) throw Failure{FailureCode::OutOfMemory};
    return Start::Failed;
  }
  // The document may go to a program that runs already: then there is no
  // process to watch.
  if (info.hProcess != nullptr && waitFor(info.hProcess, stop, kFailingTimeMs))
    return Start::Failed;
  return Start::Done;
}

// A program of BROWSER, which may be a console program: it shares the
// console, which is handed over to it, and is waited for.
Start runOnConsole(const std::vector<std::string>& argv, const ViewerHooks& hooks) {
  std::wstring line;
  for (const auto& arg : argv) appendArgument(line, win32::wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (hooks.handOver) hooks.handOver();
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    const FailureCode code = startFailure(::GetLastError());
    if (code == FailureCode::OutOfMemory) throw Failure{code};
    return Start::Failed;
  }
  ::CloseHandle(process.hThread);
  return waitFor(process.hProcess, hooks.stop, kNoLimit) ? Start::Failed : Start::Done;
}

}  // namespace

void openViewer(const std::vector<std::vector<std::string>>& commands, const ViewerHooks& hooks) {
  for (const auto& argv : commands) {
    if (argv.empty()) continue;
    const Start result = argv.size() == 2 && argv[0] == kExplorer
                             ? openWithShell(argv[1], hooks.stop)
                             : runOnConsole(argv, hooks);
    if (result == Start::Done) return;
    if (hooks.stop && hooks.stop()) return;  // the program is ending: no other viewer
  }
  throw Failure{FailureCode::IllegalFunctionCall};
}

std::string_view defaultViewer() {
  return kExplorer;
}

}  // namespace plovenka
