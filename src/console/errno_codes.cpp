// The one table from the operating system's errno values to the program's
// failure codes, for every file operation of the channels.

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "console/channels.h"

namespace plovenka {

namespace {

// ENOENT is not in the table: whether it means a missing file or a missing
// directory depends on the path (see failureCodeFor). EINTR never gets here;
// the calls are repeated. Values the table lacks give 57, the device I/O error.
constexpr std::array<std::pair<int, int>, 22> kErrnoCodes{{
    // A part of the path is not a directory.
    {ENOTDIR, 76},
    // Access refused: permissions, a read-only file system, a directory where
    // a file was wanted, a file in use by a running program.
    {EACCES, 75},
    {EPERM, 75},
    {EROFS, 75},
    {EISDIR, 75},
    {ETXTBSY, 75},
    {EBUSY, 75},
    // Names the system cannot take.
    {ENAMETOOLONG, 64},
    {EINVAL, 64},
    {ELOOP, 64},
    {EILSEQ, 64},
    // The disk cannot take the write: full, over the quota, file too large.
    {ENOSPC, 61},
    {EDQUOT, 61},
    {EFBIG, 61},
    {EIO, 57},
    {EMFILE, 67},
    {ENFILE, 67},
    {EEXIST, 58},
    // No device or medium behind the name: the disk is not ready.
    {ENXIO, 71},
    {ENODEV, 71},
    {ENOMEDIUM, 71},
    // The kernel ran out of memory.
    {ENOMEM, 7},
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

int failureCodeFor(int error, std::string_view path, FileMode mode) {
  if (error == ENOENT) {
    // Output and append create the file, so a missing entry is a directory of the path.
    if (mode != FileMode::Input) return 76;
    return directoryExists(path) ? 53 : 76;
  }
  for (const auto& [value, code] : kErrnoCodes) {
    if (value == error) return code;
  }
  return 57;
}

}  // namespace plovenka
