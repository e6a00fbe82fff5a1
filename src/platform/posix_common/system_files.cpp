// What the channels' files on a POSIX system and in the browser have in
// common: a SystemFile is a descriptor, read as it is, moved from owner to
// owner, and let go by the platform's own destructor (the browser's hands an
// appended file to its store first); a temporary file is removed by its name.

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/cp852.h"
#include "platform/posix_common/descriptors.h"
#include "platform/system_files.h"

namespace plovenka::system_files {

using namespace descriptors;

SystemFile::SystemFile(SystemFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    // The file held until now is let go by the destructor, as every other.
    const SystemFile old{std::exchange(handle_, kNone)};
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

std::size_t SystemFile::read(char* into, std::size_t size, const std::string& path, FileMode mode) {
  return readSome(fdOf(handle_), into, size, path, mode);
}

void removeTemporary(const std::string& temp) noexcept {
  ::unlink(temp.c_str());
}

std::string systemPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return cp852::toUtf8(path);
}

}  // namespace plovenka::system_files
