// On Windows the application folder is the folder of the .exe, as after a
// double-click on it, also when it is started from a command prompt elsewhere.

#include <windows.h>

#include <string>

#include "platform/application_folder.h"

namespace plovenka {

void enterApplicationFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return;
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return;
  path.resize(slash == 2 && path[1] == L':' ? slash + 1 : slash);  // "C:\" keeps its "\"
  // Where it cannot go there, the working directory stays as it was.
  ::SetCurrentDirectoryW(path.c_str());
}

}  // namespace plovenka
