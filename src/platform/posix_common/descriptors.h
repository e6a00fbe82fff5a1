#pragma once
// What the files of POSIX-like systems share under the channels: descriptors
// opened, checked, read, written and cut at a Ctrl+Z the same way, on a POSIX
// system's disk and on the browser's file system in memory alike. Every
// failure throws Failure with the program's code for it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_mode.h"
#include "platform/system_files.h"

namespace plovenka::system_files::descriptors {

[[noreturn]] void fail(int error, std::string_view path, FileMode mode);

inline int fdOf(std::intptr_t handle) {
  return static_cast<int>(handle);
}

// Opens without blocking (a FIFO or a device could wait for ever); the flag is
// cleared once requireRegular has seen that the file is a regular one. -1 with
// errno set when it cannot be opened.
int openRetrying(const std::string& path, int flags);
// Refuses anything but a regular file with 54, then lets the descriptor block.
void requireRegular(int fd, const std::string& path, FileMode mode);
// 54 when the name stands for something other than a regular file; a missing
// name is left to the open.
void refuseIfNotRegular(const std::string& path);
// Cuts an appended file at the first Ctrl+Z among its last kCtrlZReach bytes,
// so that the new text takes its place.
void cutAtCtrlZ(int fd, const std::string& path);

// One write or read of the system, repeated when a signal interrupts it: how
// many bytes it took or gave.
std::size_t writeSome(int fd, std::string_view bytes, const std::string& path, FileMode mode);
std::size_t readSome(int fd, char* into, std::size_t size, const std::string& path, FileMode mode);

// An existing regular file for reading, the name and then the open file
// checked (anything else: 54).
SystemFile openRegularInput(const std::string& path);
// Writes `bytes` over the file from its start and cuts it after them, each
// write repeated when a signal interrupts it; not flushed.
void writeOver(int fd, std::string_view bytes, const std::string& path);

}  // namespace plovenka::system_files::descriptors
