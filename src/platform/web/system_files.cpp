// The channels' files in the browser: POSIX calls on Emscripten's file system
// in memory, which holds the working copies of the page's store (see
// file_store.h). An input is taken from the store as it is opened; a replaced
// file reaches the store under its own name before its temporary file takes
// its place, so a save that does not finish leaves the old file in the store;
// an appended file in memory holds only what is still to go to the store. One
// user and no links: none of the owners, groups and shared folders of a POSIX
// system. What the descriptors under them share with a POSIX system's is in
// posix_common/.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/failure.h"
#include "platform/posix_common/descriptors.h"
#include "platform/system_files.h"
#include "platform/web/file_store.h"

namespace plovenka::system_files {

using namespace descriptors;

namespace {

// A file let go without its close (the channels' last close at the end of
// the program): an appended file still reaches the store, failures ignored
// as the system's own are here.
void closeDescriptor(int fd) noexcept {
  file_store::dropAppend(fd);
  ::close(fd);
}

}  // namespace

SystemFile::~SystemFile() {
  if (handle_ != kNone) closeDescriptor(fdOf(handle_));
}

std::size_t SystemFile::write(std::string_view bytes, const std::string& path, FileMode mode) {
  file_store::requireStored(fdOf(handle_));
  return writeSome(fdOf(handle_), bytes, path, mode);
}

void SystemFile::sync(const std::string& path, FileMode mode) {
  if (::fsync(fdOf(handle_)) != 0) fail(errno, path, mode);
  if (mode == FileMode::Append) file_store::storeAppended(fdOf(handle_));
}

void SystemFile::close(const std::string& path, FileMode mode) {
  const int fd = fdOf(std::exchange(handle_, kNone));
  if (fd < 0) return;
  try {
    file_store::finishAppend(fd);
  } catch (const Failure&) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0 && errno != EINTR) fail(errno, path, mode);
}

SystemFile openInput(const std::string& path) {
  file_store::fetch(path);
  return openRegularInput(path);
}

Replacement createReplacement(const std::string& path) {
  constexpr FileMode mode = FileMode::Output;
  Replacement out;
  out.target = path;
  refuseIfNotRegular(path);
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    // Only a file that may be written is replaced.
    const SystemFile existing{openRetrying(path, O_WRONLY)};
    if (!existing.isOpen()) fail(errno, path, mode);
  }
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + base.substr(0, kTempNameStem) + ".XXXXXX";
  SystemFile temp{::mkostemp(pattern.data(), O_CLOEXEC)};
  if (!temp.isOpen()) fail(errno, path, mode);
  out.temp = pattern;
  out.file = std::move(temp);
  return out;
}

void putInPlace(SystemFile&, const std::string& temp, const std::string& target,
                const std::string& path) {
  // The store first: should it fail, the old file stays in both.
  file_store::persist(temp, target);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno, path, FileMode::Output);
}

void overwrite(SystemFile& file, std::string_view bytes, const std::string& path) {
  writeOver(fdOf(file.handle()), bytes, path);
  file_store::persist(path, path);
}

SystemFile openAppend(const std::string& path) {
  constexpr FileMode mode = FileMode::Append;
  refuseIfNotRegular(path);
  // The file in memory takes only what this run appends; the store keeps the
  // file (and cuts it at its Ctrl+Z).
  SystemFile file{openRetrying(path, O_RDWR | O_CREAT | O_APPEND | O_TRUNC)};
  if (!file.isOpen()) fail(errno, path, mode);
  requireRegular(fdOf(file.handle()), path, mode);
  file_store::beginAppend(path);
  file_store::track(fdOf(file.handle()), path);
  return file;
}

void removeFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    fail(EISDIR, path, FileMode::Input);
  file_store::remove(path);
  ::unlink(path.c_str());
}

}  // namespace plovenka::system_files
