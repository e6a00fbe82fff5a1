#include "console/channels.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "console/cp852.h"
#include "console/errno_codes.h"
#include "console/failure.h"
#include "console/file_fields.h"
#include "console/number_input.h"

extern char** environ;

namespace plovenka {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kLineEnd = "\r\n";
// How far back from its end an appended file is searched for a Ctrl+Z.
constexpr off_t kCtrlZReach = 128;
constexpr int kLastChannel = 255;
// How much an input channel reads at a time (more when one field needs more).
constexpr std::size_t kReadChunk = 16384;
// Symbolic links followed to the file that an output replaces.
constexpr int kMostLinks = 40;
// Of the name, so much goes into the temporary file's name.
constexpr std::size_t kTempNameStem = 64;

[[noreturn]] void fail(int error, std::string_view path, FileMode mode) {
  throw Failure{failureCodeFor(error, path, mode)};
}

// Opens without blocking (a FIFO or a device could wait for ever); the flag is
// cleared once the caller has seen that the file is a regular one.
int openRetrying(const std::string& path, int flags) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Refuses anything but a regular file with 54, then lets the descriptor block.
void requireRegular(int fd, const std::string& path, FileMode mode) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(errno, path, mode);
  if (!S_ISREG(info.st_mode)) throw Failure{FailureCode::BadFileMode};
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno, path, mode);
}

// 54 when the name stands for something other than a regular file; a missing
// name is left to the open.
void refuseIfNotRegular(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw Failure{FailureCode::BadFileMode};
}

// Closes a descriptor on every path out of an open that fails half-way.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

// The name as the operating system gets it; 64 for names no file can have.
std::string checkedPath(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw Failure{FailureCode::BadFileName};
  return systemPath(name);
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that writing to `path` is meant to change: symbolic links followed
// to their end, which need not exist yet.
std::string linkTarget(const std::string& path) {
  std::string at = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      if (errno == ENOENT) return at;
      fail(errno, path, FileMode::Output);
    }
    if (!S_ISLNK(info.st_mode)) return at;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) fail(errno, path, FileMode::Output);
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) fail(ENOENT, path, FileMode::Output);
    if (link.front() == '/' || at.find('/') == std::string::npos) {
      at = link;
    } else {
      at.resize(at.rfind('/') + 1);
      at += link;
    }
  }
  fail(ELOOP, path, FileMode::Output);
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Cuts an appended file at the first Ctrl+Z among its last 128 bytes, so that
// the new text takes its place.
void cutAtCtrlZ(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(errno, path, FileMode::Append);
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return;
  const off_t start = info.st_size - std::min(info.st_size, kCtrlZReach);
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

bool isSpace(char c) {
  return c == ' ';
}
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

struct Channels::File {
  FileMode mode;
  std::string path;  // the operating system's name, for the failure codes
  int fd = -1;
  bool failed = false;  // an open or a write was given up: nothing is to come of it

  // Input: the bytes read and not yet taken, from `readPos` on; `atEnd` once
  // the end of the file or a Ctrl+Z has been met.
  std::string data;
  std::size_t readPos = 0;
  bool atEnd = false;
  // Where the field that failed to convert ends, for giveUp to pass it over.
  std::optional<std::size_t> failedFieldEnd;

  // Output: the file replaced (symbolic links followed), the temporary file
  // written meanwhile, and how far the close got.
  std::string target;
  std::string temp;
  bool synced = false;
  bool replaced = false;

  // Output and append: the bytes written since the last line end that reached
  // the system whole, and how many of them, followed by CR LF, it has already
  // taken. A retried line end or close goes on from there, so no byte is sent
  // twice.
  std::string line;
  std::size_t sent = 0;
  int column = 0;
  bool utf8 = false;     // write() converts the CP852 text to UTF-8
  bool closing = false;  // a close failed: the channel counts as closed, a retried close goes on

  File(FileMode m, std::string p) : mode(m), path(std::move(p)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd >= 0) ::close(fd);
    if (!temp.empty() && !replaced) ::unlink(temp.c_str());
  }

  void send(std::string_view bytes) {
    while (sent < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno, path, mode);
      }
      if (n == 0) throw Failure{FailureCode::DiskFull};
      sent += static_cast<std::size_t>(n);
    }
  }

  // Part of a line end reached the system, but its endLine was given up: the
  // line end counts as written and its rest goes out first with what follows.
  void settleLineEnd() {
    if (sent <= line.size()) return;
    line = std::string(kLineEnd.substr(sent - line.size()));
    sent = 0;
    column = 0;
  }

  // Sends what is buffered, without a line end.
  void flush() {
    if (mode == FileMode::Input || fd < 0) return;
    settleLineEnd();
    send(line);
    line.clear();
    sent = 0;
  }

  // Reads more of an input file: at least `wanted` bytes unless the file ends.
  void fill(std::size_t wanted) {
    // What was taken already is dropped first, so the buffer holds one field.
    data.erase(0, readPos);
    readPos = 0;
    const std::size_t goal = data.size() + wanted;
    while (!atEnd && data.size() < goal) {
      const std::size_t before = data.size();
      data.resize(goal);
      const ssize_t n = ::read(fd, data.data() + before, goal - before);
      data.resize(before + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno, path, mode);
      }
      if (n == 0) atEnd = true;
      if (const auto stop = data.find(kCtrlZ, before); stop != std::string::npos) {
        data.resize(stop);
        atEnd = true;
      }
    }
  }

  // The next field as `scan` finds it, with as much of the file read as the
  // field needs: it must end before the bytes read so far, or at the file's end.
  template <class Scan>
  std::optional<Field> nextField(Scan scan, bool (*skippable)(char)) {
    for (;;) {
      // Every field skips the spaces before it, so they may go for good; a
      // tab begins a number field and is skipped only by a text field.
      while (readPos < data.size() && data[readPos] == ' ') ++readPos;
      std::size_t start = readPos;
      while (start < data.size() && skippable(data[start])) ++start;
      if (start < data.size()) {
        auto field = scan(std::string_view(data), readPos);
        if (atEnd || (field && field->next < data.size())) return field;
      } else if (atEnd) {
        return std::nullopt;
      }
      fill(std::max(kReadChunk, data.size() - readPos));
    }
  }

  // Puts a written output file in place of the file of its name.
  bool commit() {
    if (failed) return false;
    flush();
    if (!synced) {
      if (::fsync(fd) != 0) {
        // What the system failed to write is not known, and a second fsync
        // could report success for the lost data: the file is given up.
        const int error = errno;
        failed = true;
        fail(error, path, mode);
      }
      synced = true;
    }
    if (!replaced) {
      if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno, path, mode);
      replaced = true;
      // The rename itself reaches the disk with the directory.
      FdGuard dir{::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
      if (dir.fd >= 0) ::fsync(dir.fd);
    }
    return true;
  }
};

Channels::Channels() = default;

Channels::~Channels() {
  closeAll();
}

Channels::File& Channels::channel(int number) {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) throw Failure{FailureCode::BadFileNameOrNumber};
  return *it->second;
}

const Channels::File& Channels::channel(int number) const {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) throw Failure{FailureCode::BadFileNameOrNumber};
  return *it->second;
}

bool Channels::isOpen(int number) const {
  const auto it = open_.find(number);
  return it != open_.end() && !it->second->closing;
}

bool Channels::failed(int number) const {
  const auto it = open_.find(number);
  return it != open_.end() && !it->second->closing && it->second->failed;
}

void Channels::open(std::string_view name, int number, FileMode mode) {
  if (number < 1 || number > kLastChannel) throw Failure{FailureCode::BadFileNameOrNumber};
  if (isOpen(number)) throw Failure{FailureCode::FileAlreadyOpen};
  // A channel whose close failed and was given up is let go now; an appended
  // file's bytes get a last chance first, so that it keeps them in order.
  if (const auto stale = open_.find(number); stale != open_.end()) {
    try {
      if (stale->second->mode == FileMode::Append) stale->second->flush();
    } catch (const Failure&) {
    }
    open_.erase(stale);
  }
  auto file = std::make_unique<File>(mode, checkedPath(name));
  const std::string& path = file->path;
  if (mode == FileMode::Input) {
    refuseIfNotRegular(path);
    FdGuard fd{openRetrying(path, O_RDONLY)};
    if (fd.fd < 0) fail(errno, path, mode);
    requireRegular(fd.fd, path, mode);
    file->fd = fd.release();
  } else if (mode == FileMode::Output) {
    file->target = linkTarget(path);
    refuseIfNotRegular(file->target);
    struct stat old {};
    const bool replacing = ::stat(file->target.c_str(), &old) == 0;
    if (replacing) {
      // Only a file that may be written is replaced.
      FdGuard check{openRetrying(file->target, O_WRONLY)};
      if (check.fd < 0) fail(errno, path, mode);
      requireRegular(check.fd, path, mode);
    }
    const std::string dir = directoryOf(file->target);
    const std::string base = file->target.substr(file->target.rfind('/') + 1);
    std::string pattern = (file->target.find('/') == std::string::npos ? "" : dir + "/") + "." +
                          base.substr(0, kTempNameStem) + ".XXXXXX";
    FdGuard fd{::mkostemp(pattern.data(), O_CLOEXEC)};
    if (fd.fd < 0) fail(errno, path, mode);
    file->temp = pattern;
    if (replacing) {
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // Only root may give the file away; others replace it as their own.
        [[maybe_unused]] const int ignored = ::fchown(fd.fd, old.st_uid, old.st_gid);
      }
      ::fchmod(fd.fd, old.st_mode & 07777);
    } else {
      ::fchmod(fd.fd, 0666 & ~currentUmask());
    }
    file->fd = fd.release();
  } else {
    refuseIfNotRegular(path);
    // Reading the tail needs read access; a file that may only be written is
    // simply continued at its end.
    FdGuard fd{openRetrying(path, O_RDWR | O_CREAT | O_APPEND)};
    const bool readable = fd.fd >= 0;
    if (!readable && errno == EACCES) fd.fd = openRetrying(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd.fd < 0) fail(errno, path, mode);
    requireRegular(fd.fd, path, mode);
    if (readable) cutAtCtrlZ(fd.fd, path);
    file->fd = fd.release();
  }
  open_[number] = std::move(file);
}

void Channels::openFailed(int number, FileMode mode) {
  if (number < 1 || number > kLastChannel || isOpen(number)) return;
  open_.erase(number);
  auto file = std::make_unique<File>(mode, std::string());
  file->failed = true;
  open_[number] = std::move(file);
}

bool Channels::close(int number) {
  const auto it = open_.find(number);
  if (it == open_.end()) return true;
  File& file = *it->second;
  file.closing = true;
  bool complete = !file.failed;
  if (file.mode == FileMode::Output) {
    complete = file.commit();
  } else {
    file.flush();
  }
  const int fd = std::exchange(file.fd, -1);
  const std::string path = file.path;
  const FileMode mode = file.mode;
  open_.erase(it);
  // Linux releases the descriptor even when close reports a failure, so the
  // channel is closed either way; EINTR is no failure of the data. An output
  // file is on the disk and in place by now.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR && mode == FileMode::Append)
    fail(errno, path, mode);
  return complete;
}

void Channels::discard(int number) {
  open_.erase(number);
}

void Channels::giveUp(int number) {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) return;
  File& file = *it->second;
  switch (file.mode) {
    case FileMode::Input:
      if (file.failedFieldEnd) file.readPos = *file.failedFieldEnd;
      file.failedFieldEnd.reset();
      break;
    case FileMode::Output:
      file.failed = true;
      break;
    case FileMode::Append: {
      std::string rest = file.line + std::string(kLineEnd);
      file.line = rest.substr(std::min(file.sent, rest.size()));
      file.sent = 0;
      file.column = 0;
      break;
    }
  }
}

void Channels::closeAll() noexcept {
  for (auto& [number, file] : open_) {
    try {
      if (file->mode == FileMode::Append) file->flush();
    } catch (...) {
    }
  }
  open_.clear();
}

void Channels::write(int number, std::string_view text) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (file.fd < 0) throw Failure{FailureCode::BadFileNameOrNumber};
  file.settleLineEnd();
  if (file.utf8) {
    file.line += cp852::toUtf8(text);
  } else {
    file.line += text;
  }
  file.column += static_cast<int>(std::count_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; }));
}

void Channels::writeUtf8(int number, std::string_view text) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (!file.utf8) {
    write(number, cp852::fromUtf8(text));
    return;
  }
  file.settleLineEnd();
  file.line += text;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto cp = cp852::decodeUtf8(text, pos);
    if (!cp) {
      if (static_cast<unsigned char>(text[pos++]) >= 32) ++file.column;
    } else if (*cp >= 32 && *cp != 0xFEFF) {
      ++file.column;
    }
  }
}

void Channels::setEncoding(int number, FileEncoding encoding) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  file.utf8 = encoding == FileEncoding::Utf8;
}

void Channels::endLine(int number) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (file.fd < 0) throw Failure{FailureCode::BadFileNameOrNumber};
  std::string bytes = file.line;
  bytes += kLineEnd;
  file.send(bytes);
  file.line.clear();
  file.sent = 0;
  file.column = 0;
}

int Channels::column(int number) const {
  return channel(number).column;
}

float Channels::readNumberField(int number) {
  File& file = channel(number);
  if (file.mode != FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (file.fd < 0) throw Failure{FailureCode::BadFileNameOrNumber};
  file.failedFieldEnd.reset();
  const auto field = file.nextField(scanNumberField, isSpace);
  if (!field) throw Failure{FailureCode::InputPastEndOfFile};
  file.failedFieldEnd = field->next;
  const float value = leadingNumber(field->text);
  file.failedFieldEnd.reset();
  file.readPos = field->next;
  return value;
}

std::string Channels::readTextField(int number) {
  File& file = channel(number);
  if (file.mode != FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (file.fd < 0) throw Failure{FailureCode::BadFileNameOrNumber};
  file.failedFieldEnd.reset();
  auto field = file.nextField(scanTextField, isBlank);
  if (!field) throw Failure{FailureCode::InputPastEndOfFile};
  file.readPos = field->next;
  return std::move(field->text);
}

void deleteFile(std::string_view name) {
  const std::string path = checkedPath(name);
  if (::unlink(path.c_str()) != 0) fail(errno, path, FileMode::Input);
}

void runProgram(const std::vector<std::string>& argv, const std::function<bool()>& stop) {
  if (argv.empty()) throw Failure{FailureCode::IllegalFunctionCall};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The program may ignore or block signals for itself (the break key, SIGPIPE);
  // the child starts with the defaults.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) throw Failure{FailureCode::OutOfMemory};
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0)
    throw Failure{error == ENOMEM ? FailureCode::OutOfMemory : FailureCode::IllegalFunctionCall};
  // Polled, so that a break key or a hang-up meanwhile ends the wait at once.
  constexpr timespec kPause{0, 20'000'000};
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    if (stop && stop()) return;
    ::nanosleep(&kPause, nullptr);
  }
}

std::string systemPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return cp852::toUtf8(path);
}

}  // namespace plovenka
