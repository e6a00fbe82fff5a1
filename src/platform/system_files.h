#pragma once
// The operating system's files under the channels: opening, reading, writing,
// flushing and replacing, one implementation per platform (system_files.cpp in
// posix/, win32/ and web/, with what the POSIX one and the browser's share in
// posix_common/). Every failure throws Failure with the program's code for it;
// `path` and `mode` are the channel's, for the code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_mode.h"

namespace plovenka::system_files {

// The Ctrl+Z byte that ends the text of a file: input stops at the first one,
// and an appended file is cut at the first one among its last kCtrlZReach bytes.
inline constexpr char kCtrlZ = 26;
inline constexpr int kCtrlZReach = 128;
// So much of a file's name goes into the name of the temporary file that is
// written to replace it.
inline constexpr std::size_t kTempNameStem = 64;

// An open file of the operating system, closed at the end of its life.
class SystemFile {
 public:
  SystemFile() = default;
  explicit SystemFile(std::intptr_t handle) : handle_(handle) {}
  SystemFile(SystemFile&& other) noexcept;
  SystemFile& operator=(SystemFile&& other) noexcept;
  ~SystemFile();
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  bool isOpen() const { return handle_ != kNone; }
  // The descriptor or handle, for the platform's own calls.
  std::intptr_t handle() const { return handle_; }
  // Hands some of `bytes` to the system: how many it took, 0 when it took
  // none (the disk is full).
  std::size_t write(std::string_view bytes, const std::string& path, FileMode mode);
  // Up to `size` bytes; 0 at the end of the file.
  std::size_t read(char* into, std::size_t size, const std::string& path, FileMode mode);
  // The data on the disk.
  void sync(const std::string& path, FileMode mode);
  // Closes the file; it is released even when the system reports a failure,
  // which then throws.
  void close(const std::string& path, FileMode mode);

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// An existing regular file for reading (anything else: 54).
SystemFile openInput(const std::string& path);

// A new temporary file beside the file that writing to `path` is meant to
// change (`target`: the symbolic links of the file and of its folders
// followed), with the owner, group and permissions of the file
// it is to replace as far as the user may give them (another user's file
// becomes the saver's own). Only a regular file that may be written is
// replaced (anything else: 54). Where no temporary file can be made beside a
// file that may be written (a folder the user may not write to), or where it
// could not get that file's group or permissions, `temp` is empty and `file`
// is the target itself, for overwrite. In a folder that is sticky and
// writable by all, a link or an existing file that another user put there
// (one who does not own the folder) is refused with 54: it is neither
// followed nor written into.
struct Replacement {
  SystemFile file;
  std::string target;
  std::string temp;
};
Replacement createReplacement(const std::string& path);
// Puts the temporary file in place of the target, the change flushed to the
// disk. `file` is the temporary file, written and flushed; where the system
// cannot move an open file it is closed first.
void putInPlace(SystemFile& file, const std::string& temp, const std::string& target,
                const std::string& path);
// Writes `bytes` over the file from its start, cuts it after them and flushes
// it to the disk; called again after a failure it starts again from the start.
void overwrite(SystemFile& file, std::string_view bytes, const std::string& path);
// Removes a temporary file that is not wanted, ignoring failures.
void removeTemporary(const std::string& temp) noexcept;

// A regular file to write at its end, created when missing, cut at the first
// Ctrl+Z among its last 128 bytes.
SystemFile openAppend(const std::string& path);

// Removes the file (a delete counts as FileMode::Input for the codes).
void removeFile(const std::string& path);

// The operating system's path for a name the program built (CP852, "\" as
// the directory separator).
std::string systemPath(std::string_view name);

}  // namespace plovenka::system_files
