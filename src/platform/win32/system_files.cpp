// The channels' files on Windows: the wide API in binary mode (the bytes go
// out as they are, "\r\n" included), a temporary file and ReplaceFileW or
// MoveFileExW for the crash-safe replace.

#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "base/cp852.h"
#include "base/failure.h"
#include "platform/system_files.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/text.h"

namespace plovenka::system_files {

namespace {

// Other programs may read and write a file while the program has it open, as
// with the C library's own open.
constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;

[[noreturn]] void failWith(DWORD error) {
  throw Failure{failureCodeForWin32(error)};
}
[[noreturn]] void fail() {
  failWith(::GetLastError());
}

HANDLE handleOf(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}
std::intptr_t valueOf(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

SystemFile openWide(const std::string& path, DWORD access, DWORD disposition,
                    DWORD share = kShared) {
  const HANDLE h = ::CreateFileW(win32::wide(path).c_str(), access, share, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  return SystemFile{valueOf(h)};
}

// 54 when the name stands for a directory; a missing name is left to the open.
void refuseIfDirectory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw Failure{FailureCode::BadFileMode};
}

// A read-only file is not written, whoever runs the program (Wine lets root
// write to one).
void refuseIfReadOnly(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    failWith(ERROR_ACCESS_DENIED);
}

// Refuses anything but a file on a disk (a device such as CON, NUL or a
// printer port, a pipe) with 54.
void requireDiskFile(const SystemFile& file) {
  if (::GetFileType(handleOf(file.handle())) != FILE_TYPE_DISK)
    throw Failure{FailureCode::BadFileMode};
}

std::size_t separatorAt(const std::string& path) {
  return path.find_last_of("\\/");
}

// Cuts an appended file at the first Ctrl+Z among its last 128 bytes, so that
// the new text takes its place.
void cutAtCtrlZ(HANDLE h) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) fail();
  if (size.QuadPart == 0) return;
  LARGE_INTEGER start{};
  start.QuadPart = size.QuadPart - std::min(size.QuadPart, LONGLONG{kCtrlZReach});
  if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) fail();
  char tail[kCtrlZReach];
  DWORD n = 0;
  if (!::ReadFile(h, tail, static_cast<DWORD>(size.QuadPart - start.QuadPart), &n, nullptr)) fail();
  const std::string_view bytes(tail, n);
  const auto at = bytes.find(kCtrlZ);
  if (at == std::string_view::npos) return;
  LARGE_INTEGER cut{};
  cut.QuadPart = start.QuadPart + static_cast<LONGLONG>(at);
  if (!::SetFilePointerEx(h, cut, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) fail();
}

}  // namespace

SystemFile::SystemFile(SystemFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNone) ::CloseHandle(handleOf(handle_));
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

SystemFile::~SystemFile() {
  if (handle_ != kNone) ::CloseHandle(handleOf(handle_));
}

std::size_t SystemFile::write(std::string_view bytes, const std::string&, FileMode mode) {
  const HANDLE h = handleOf(handle_);
  // An appended file grows at its end, whatever else wrote to it meanwhile.
  if (mode == FileMode::Append && !::SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END))
    fail();
  const auto size = static_cast<DWORD>(
      std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
  DWORD written = 0;
  if (!::WriteFile(h, bytes.data(), size, &written, nullptr)) fail();
  return written;
}

std::size_t SystemFile::read(char* into, std::size_t size, const std::string&, FileMode) {
  const auto wanted =
      static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max() / 2));
  DWORD n = 0;
  if (!::ReadFile(handleOf(handle_), into, wanted, &n, nullptr)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    fail();
  }
  return n;
}

void SystemFile::sync(const std::string&, FileMode) {
  if (!::FlushFileBuffers(handleOf(handle_))) fail();
}

void SystemFile::close(const std::string&, FileMode) {
  const HANDLE h = handleOf(std::exchange(handle_, kNone));
  if (h != INVALID_HANDLE_VALUE && !::CloseHandle(h)) fail();
}

SystemFile openInput(const std::string& path) {
  refuseIfDirectory(path);
  SystemFile file = openWide(path, GENERIC_READ, OPEN_EXISTING);
  if (!file.isOpen()) fail();
  requireDiskFile(file);
  return file;
}

Replacement createReplacement(const std::string& path) {
  Replacement out;
  out.target = path;
  refuseIfDirectory(out.target);
  refuseIfReadOnly(out.target);
  if (::GetFileAttributesW(win32::wide(out.target).c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Only a file that may be written is replaced.
    SystemFile check = openWide(out.target, GENERIC_WRITE, OPEN_EXISTING);
    if (!check.isOpen()) fail();
    requireDiskFile(check);
  }
  const auto slash = separatorAt(out.target);
  const std::string dir = slash == std::string::npos ? "" : out.target.substr(0, slash + 1);
  const std::string base = out.target.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string stem = dir + "." + base.substr(0, kTempNameStem) + ".";
  // A name nobody has: CREATE_NEW refuses one that exists.
  DWORD seed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16);
  for (int tries = 0; tries < 100; ++tries, seed = seed * 1103515245U + 12345U) {
    std::string name = stem;
    for (int i = 0; i < 6; ++i)
      name += "abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> (i * 5)) % 36];
    SystemFile temp = openWide(name, GENERIC_WRITE, CREATE_NEW, kShared | FILE_SHARE_DELETE);
    if (temp.isOpen()) {
      out.file = std::move(temp);
      out.temp = std::move(name);
      return out;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) fail();
  }
  failWith(ERROR_FILE_EXISTS);
}

void putInPlace(SystemFile& file, const std::string& temp, const std::string& target,
                const std::string& path) {
  file.close(path, FileMode::Output);
  const std::wstring from = win32::wide(temp);
  const std::wstring to = win32::wide(target);
  // ReplaceFileW keeps what the replaced file had (its attributes, its
  // permissions); a file that does not exist yet is simply moved in.
  if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
    return;
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail();
}

// A save on Windows always goes through a temporary file, so nothing calls
// this here; it writes over the file as on other systems.
void overwrite(SystemFile& file, std::string_view bytes, const std::string&) {
  const HANDLE h = handleOf(file.handle());
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) fail();
  while (!bytes.empty()) {
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
    DWORD n = 0;
    if (!::WriteFile(h, bytes.data(), wanted, &n, nullptr)) fail();
    if (n == 0) throw Failure{FailureCode::DiskFull};
    bytes.remove_prefix(n);
  }
  if (!::SetEndOfFile(h) || !::FlushFileBuffers(h)) fail();
}

void removeTemporary(const std::string& temp) noexcept {
  ::DeleteFileW(win32::wide(temp).c_str());
}

SystemFile openAppend(const std::string& path) {
  refuseIfDirectory(path);
  refuseIfReadOnly(path);
  // Reading the tail needs read access; a file that may only be written is
  // simply continued at its end.
  SystemFile file = openWide(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  const bool readable = file.isOpen();
  if (!readable && ::GetLastError() == ERROR_ACCESS_DENIED)
    file = openWide(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
  if (!file.isOpen()) fail();
  requireDiskFile(file);
  if (readable) cutAtCtrlZ(handleOf(file.handle()));
  return file;
}

void removeFile(const std::string& path) {
  if (!::DeleteFileW(win32::wide(path).c_str())) fail();
}

std::string systemPath(std::string_view name) {
  // "\" is the separator of Windows itself, and "/" is taken as one too.
  return cp852::toUtf8(name);
}

}  // namespace plovenka::system_files
