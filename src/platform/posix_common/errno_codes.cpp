// The one table from the operating system's errno values to the program's
// failure codes, for every file operation of the channels.

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/posix_common/errno_codes.h"

namespace plovenka {

namespace {

// ENOENT is not in the table: whether it means a missing file or a missing
// directory depends on the path (see failureCodeFor). EINTR never gets here;
// the calls are repeated. Values the table lacks give 57, the device I/O error.
using enum FailureCode;

constexpr std::array<std::pair<int, FailureCode>, 22> kErrnoCodes{{
    // A part of the path is not a directory.
    {ENOTDIR, PathNotFound},
    // Access refused: permissions, a read-only file system, a directory where
    // a file was wanted, a file in use by a running program.
    {EACCES, PathFileAccessError},
    {EPERM, PathFileAccessError},
    {EROFS, PathFileAccessError},
    {EISDIR, PathFileAccessError},
    {ETXTBSY, PathFileAccessError},
    {EBUSY, PathFileAccessError},
    // Names the system cannot take.
    {ENAMETOOLONG, BadFileName},
    {EINVAL, BadFileName},
    {ELOOP, BadFileName},
    {EILSEQ, BadFileName},
    // The disk cannot take the write: full, over the quota, file too large.
    {ENOSPC, DiskFull},
    {EDQUOT, DiskFull},
    {EFBIG, DiskFull},
    {EIO, DeviceIoError},
    {EMFILE, TooManyFiles},
    {ENFILE, TooManyFiles},
    {EEXIST, FileAlreadyExists},
    // No device or medium behind the name: the disk is not ready.
    {ENXIO, DiskNotReady},
    {ENODEV, DiskNotReady},
    {ENOMEDIUM, DiskNotReady},
    // The kernel ran out of memory.
    {ENOMEM, OutOfMemory},
}};

// Whether the directory part of `path` ("." when it has none) exists.
bool directoryExists(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string dir = slash == std::string_view::npos ? "."
                    : slash == 0                    ? "/"
                                                    : std::string(path.substr(0, slash));
  struct stat info {};
  return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FailureCode failureCodeFor(int error, std::string_view path, FileMode mode) {
  if (error == ENOENT) {
    // Output and append create the file, so a missing entry is a directory of the path.
    if (mode != FileMode::Input) return PathNotFound;
    return directoryExists(path) ? FileNotFound : PathNotFound;
  }
  for (const auto& [value, code] : kErrnoCodes) {
    if (value == error) return code;
  }
  return DeviceIoError;
}

}  // namespace plovenka
