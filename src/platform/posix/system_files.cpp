// The channels' files on a POSIX system: descriptors (what the browser shares
// of them is in posix_common/), a temporary file and a rename for the
// crash-safe replace.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "platform/posix_common/descriptors.h"
#include "platform/system_files.h"

namespace plovenka::system_files {

using namespace descriptors;

namespace {

// Symbolic links followed to the file that an output replaces.
constexpr int kMostLinks = 40;

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a thing that `owner` owns at `at` may be used by this user, by the
// rules the kernel keeps for folders that are both sticky and writable by all
// (/tmp, a class share), where anyone may plant a name: a symbolic link is
// followed (protected_symlinks), and an existing file is written
// (protected_regular), only when it is the user's own, or when its owner owns
// the folder too. Elsewhere the folder's owner alone could have put it there.
// The program resolves the links of a save itself and opens an existing file
// without O_CREAT, so the kernel's own checks never see them, whatever the
// system's setting: the rule is kept here.
bool mayUse(const std::string& at, uid_t owner) {
  if (owner == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(directoryOf(at).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || folder.st_uid == owner;
}

// The parts of a path between its slashes, the last one first.
std::vector<std::string> partsFromLast(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const auto slash = path.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!part.empty()) parts.emplace_back(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
  }
  return parts;
}

// The file that writing to `path` is meant to change: every symbolic link on
// the way followed, a folder's as well as the file's own, so that no link is
// left for the system to follow unchecked; the file, or the folders before
// it, need not exist yet. A link that another user planted in a shared folder
// is refused as a bad file (54), wherever it stands in the path.
std::string linkTarget(const std::string& path) {
  std::string done = path.starts_with('/') ? "/" : "";  // resolved so far: no link in it
  std::vector<std::string> rest = partsFromLast(path);
  int links = 0;
  while (!rest.empty()) {
    std::string at = done.empty() || done.back() == '/' ? done : done + "/";
    at += rest.back();
    rest.pop_back();
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      if (errno != ENOENT) fail(errno, path, FileMode::Output);
      // Nothing of that name yet: the rest is taken as it stands, and a
      // folder that is missing shows when the file is made.
      for (; !rest.empty(); rest.pop_back()) at += "/" + rest.back();
      done = std::move(at);
      break;
    }
    if (!S_ISLNK(info.st_mode)) {
      done = std::move(at);
      continue;
    }
    if (++links > kMostLinks) fail(ELOOP, path, FileMode::Output);
    if (!mayUse(at, info.st_uid)) throw Failure{FailureCode::BadFileMode};
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) fail(errno, path, FileMode::Output);
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) fail(ENOENT, path, FileMode::Output);
    if (link.front() == '/') done = "/";
    for (std::string& part : partsFromLast(link)) rest.push_back(std::move(part));
  }
  // A name that ends in a slash stands for a folder, and stays so.
  if (path.ends_with('/') && !done.empty() && done.back() != '/') done += '/';
  return done.empty() ? "." : done;
}

// Gives the new file `fd` the owner, group and permission bits of the file it
// replaces (`old`), as far as the user may: only root gives a file away, so
// another user's file becomes the saver's own, but a member of its group keeps
// the group. The set-user and set-group bits go only with the owner kept.
// False when the group or the permission bits could not be kept.
bool keepsOwnership(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  if (::fstat(fd, &now) != 0) return false;
  mode_t wanted = old.st_mode & 07777;
  if (now.st_uid != old.st_uid) wanted &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  if (::fchmod(fd, wanted) != 0 || ::fstat(fd, &now) != 0) return false;
  constexpr mode_t kPermissions = 01777;
  return now.st_gid == old.st_gid && (now.st_mode & kPermissions) == (old.st_mode & kPermissions);
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

SystemFile::~SystemFile() {
  if (handle_ != kNone) ::close(fdOf(handle_));
}

std::size_t SystemFile::write(std::string_view bytes, const std::string& path, FileMode mode) {
  return writeSome(fdOf(handle_), bytes, path, mode);
}

void SystemFile::sync(const std::string& path, FileMode mode) {
  if (::fsync(fdOf(handle_)) != 0) fail(errno, path, mode);
}

void SystemFile::close(const std::string& path, FileMode mode) {
  const int fd = fdOf(std::exchange(handle_, kNone));
  // Linux releases the descriptor even when close reports a failure; EINTR is
  // no failure of the data.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(errno, path, mode);
}

SystemFile openInput(const std::string& path) {
  return openRegularInput(path);
}

Replacement createReplacement(const std::string& path) {
  constexpr FileMode mode = FileMode::Output;
  Replacement out;
  out.target = linkTarget(path);
  refuseIfNotRegular(out.target);
  struct stat old {};
  const bool replacing = ::stat(out.target.c_str(), &old) == 0;
  SystemFile existing;
  if (replacing) {
    // Another user's file planted in a shared folder is neither written into
    // nor replaced (a replacement would be given that user's ownership where
    // it can, by root).
    if (!mayUse(out.target, old.st_uid)) throw Failure{FailureCode::BadFileMode};
    // Only a file that may be written is replaced; the name was resolved
    // above, so a link put there since is not followed.
    existing = SystemFile{openRetrying(out.target, O_WRONLY | O_NOFOLLOW)};
    if (!existing.isOpen()) fail(errno, path, mode);
    requireRegular(fdOf(existing.handle()), path, mode);
    if (::fstat(fdOf(existing.handle()), &old) != 0) fail(errno, path, mode);
    if (!mayUse(out.target, old.st_uid)) throw Failure{FailureCode::BadFileMode};
  }
  const std::string dir = directoryOf(out.target);
  const std::string base = out.target.substr(out.target.rfind('/') + 1);
  std::string pattern = (out.target.find('/') == std::string::npos ? "" : dir + "/") + "." +
                        base.substr(0, kTempNameStem) + ".XXXXXX";
  SystemFile temp{::mkostemp(pattern.data(), O_CLOEXEC)};
  if (!temp.isOpen()) {
    // A folder the user may not write to, holding a file the user may: the
    // file is written over in place.
    if (replacing && (errno == EACCES || errno == EPERM)) {
      out.file = std::move(existing);
      return out;
    }
    fail(errno, path, mode);
  }
  const int fd = fdOf(temp.handle());
  if (replacing) {
    if (!keepsOwnership(fd, old)) {
      // The new file would not have the old one's group or permissions: the
      // old file is written over in place, which keeps them.
      temp = {};
      ::unlink(pattern.c_str());
      out.file = std::move(existing);
      return out;
    }
  } else {
    ::fchmod(fd, 0666 & ~currentUmask());
  }
  out.temp = pattern;
  out.file = std::move(temp);
  return out;
}

void putInPlace(SystemFile&, const std::string& temp, const std::string& target,
                const std::string& path) {
  if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno, path, FileMode::Output);
  // The rename itself reaches the disk with the directory.
  const int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void overwrite(SystemFile& file, std::string_view bytes, const std::string& path) {
  const int fd = fdOf(file.handle());
  writeOver(fd, bytes, path);
  if (::fsync(fd) != 0) fail(errno, path, FileMode::Output);
}

SystemFile openAppend(const std::string& path) {
  constexpr FileMode mode = FileMode::Append;
  refuseIfNotRegular(path);
  // Reading the tail needs read access; a file that may only be written is
  // simply continued at its end.
  SystemFile file{openRetrying(path, O_RDWR | O_CREAT | O_APPEND)};
  const bool readable = file.isOpen();
  if (!readable && errno == EACCES)
    file = SystemFile{openRetrying(path, O_WRONLY | O_CREAT | O_APPEND)};
  if (!file.isOpen()) fail(errno, path, mode);
  requireRegular(fdOf(file.handle()), path, mode);
  if (readable) cutAtCtrlZ(fdOf(file.handle()), path);
  return file;
}

void removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) fail(errno, path, FileMode::Input);
}

}  // namespace plovenka::system_files
