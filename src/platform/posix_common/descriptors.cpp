/*
 * Turns POSIX descriptor calls into operations that repeat an open, read or write interrupted by a
 * signal and report errors as Failure, with errno translated by failureCodeFor. An open that fails
 * is the exception: it returns -1, and the caller must use errno before another call changes it.
 * Input goes through a check of the name, a non-blocking open and a check of the descriptor
 * itself, since the name may stand for another file by then. No state is kept between calls.
 */
#include "platform/posix_common/descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/failure.h"
#include "platform/posix_common/errno_codes.h"
#include "platform/system_files.h"

namespace plovenka::system_files {

namespace descriptors {

void fail(int error, std::string_view path, FileMode mode) {
  throw Failure{failureCodeFor(error, path, mode)};
}

int openRetrying(const std::string& path, int flags) {
  for (;;) {
    // The permissions 0666 count only when flags create the file, and the umask narrows them.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void requireRegular(int fd, const std::string& path, FileMode mode) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(errno, path, mode);
  if (!S_ISREG(info.st_mode)) throw Failure{FailureCode::BadFileMode};
  // The flags are read first so that only O_NONBLOCK is cleared and the others stay.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno, path, mode);
}

void refuseIfNotRegular(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw Failure{FailureCode::BadFileMode};
}

// The descriptor must be open for both reading and writing, for pread and ftruncate.
void cutAtCtrlZ(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(errno, path, FileMode::Append);
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return;
  // With 1000 bytes start is 872, and a Ctrl+Z at index 100 of the tail cuts the file to 972; with
  // 50 bytes start is 0.
  const off_t start = info.st_size - std::min(info.st_size, off_t{kCtrlZReach});
  char tail[kCtrlZReach];
  ssize_t n;
  do {
    n = ::pread(fd, tail, static_cast<std::size_t>(info.st_size - start), start);
  } while (n < 0 && errno == EINTR);
  if (n < 0) fail(errno, path, FileMode::Append);
  const std::string_view bytes(tail, static_cast<std::size_t>(n));
  const auto at = bytes.find(kCtrlZ);
  if (at == std::string_view::npos) return;
  if (::ftruncate(fd, start + static_cast<off_t>(at)) != 0) fail(errno, path, FileMode::Append);
}

std::size_t writeSome(int fd, std::string_view bytes, const std::string& path, FileMode mode) {
  for (;;) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fail(errno, path, mode);
  }
}

std::size_t readSome(int fd, char* into, std::size_t size, const std::string& path, FileMode mode) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fail(errno, path, mode);
  }
}

SystemFile openRegularInput(const std::string& path) {
  refuseIfNotRegular(path);
  // The SystemFile owns the descriptor from here, so a throw from requireRegular still closes it.
  SystemFile file{openRetrying(path, O_RDONLY)};
  if (!file.isOpen()) fail(errno, path, FileMode::Input);
  requireRegular(fdOf(file.handle()), path, FileMode::Input);
  return file;
}

void writeOver(int fd, std::string_view bytes, const std::string& path) {
  constexpr FileMode mode = FileMode::Output;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, path, mode);
    // Without this a write that takes nothing would loop for ever.
    if (n == 0) throw Failure{FailureCode::DiskFull};
    done += static_cast<std::size_t>(n);
  }
  // Cutting comes last, so a shorter text loses the old tail only once it is fully written.
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) fail(errno, path, mode);
}

}  // namespace descriptors

}  // namespace plovenka::system_files
