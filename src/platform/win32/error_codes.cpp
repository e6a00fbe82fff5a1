// The one table from Windows error values to the program's failure codes, for
// every file operation of the channels on Windows.

#include "platform/win32/error_codes.h"

#include <windows.h>

#include <array>
#include <utility>

namespace plovenka {

namespace {

using enum FailureCode;

// Not among the MinGW-w64 headers' names.
constexpr DWORD kDiskQuotaExceeded = 1295;

constexpr std::array<std::pair<DWORD, FailureCode>, 31> kWin32Codes{{
    // Windows tells a missing file from a missing directory itself.
    {ERROR_FILE_NOT_FOUND, FileNotFound},
    {ERROR_PATH_NOT_FOUND, PathNotFound},
    {ERROR_BAD_NETPATH, PathNotFound},
    {ERROR_BAD_NET_NAME, PathNotFound},
    {ERROR_INVALID_DRIVE, PathNotFound},
    // Access refused: permissions, a read-only file or medium, a file another
    // program holds open or locked, a directory where a file was wanted.
    {ERROR_ACCESS_DENIED, PathFileAccessError},
    {ERROR_SHARING_VIOLATION, PathFileAccessError},
    {ERROR_LOCK_VIOLATION, PathFileAccessError},
    {ERROR_WRITE_PROTECT, PathFileAccessError},
    {ERROR_CANNOT_MAKE, PathFileAccessError},
    {ERROR_DELETE_PENDING, PathFileAccessError},
    // Names the system cannot take.
    {ERROR_INVALID_NAME, BadFileName},
    {ERROR_BAD_PATHNAME, BadFileName},
    {ERROR_FILENAME_EXCED_RANGE, BadFileName},
    {ERROR_DIRECTORY, BadFileName},
    {ERROR_INVALID_PARAMETER, BadFileName},
    // The disk cannot take the write: full, over the quota.
    {ERROR_DISK_FULL, DiskFull},
    {ERROR_HANDLE_DISK_FULL, DiskFull},
    {kDiskQuotaExceeded, DiskFull},
    {ERROR_FILE_TOO_LARGE, DiskFull},
    {ERROR_TOO_MANY_OPEN_FILES, TooManyFiles},
    {ERROR_FILE_EXISTS, FileAlreadyExists},
    {ERROR_ALREADY_EXISTS, FileAlreadyExists},
    // No medium, or a device that does not answer: the disk is not ready.
    {ERROR_NOT_READY, DiskNotReady},
    {ERROR_NO_MEDIA_IN_DRIVE, DiskNotReady},
    {ERROR_DEV_NOT_EXIST, DiskNotReady},
    // A medium that cannot be read where it should be.
    {ERROR_CRC, DiskMediaError},
    {ERROR_SECTOR_NOT_FOUND, DiskMediaError},
    // The system ran out of memory.
    {ERROR_NOT_ENOUGH_MEMORY, OutOfMemory},
    {ERROR_OUTOFMEMORY, OutOfMemory},
    {ERROR_NO_SYSTEM_RESOURCES, OutOfMemory},
}};

}  // namespace

FailureCode failureCodeForWin32(std::uint32_t error) {
  for (const auto& [value, code] : kWin32Codes) {
    if (value == error) return code;
  }
  return DeviceIoError;
}

}  // namespace plovenka
