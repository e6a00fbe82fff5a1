#include "console/channels.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "console/cp852.h"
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

[[noreturn]] void fail(int error, std::string_view path, FileMode mode) {
  throw Failure{failureCodeFor(error, path, mode)};
}

int openRetrying(const std::string& path, int flags) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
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
  if (name.empty() || name.find('\0') != std::string_view::npos) throw Failure{64};
  return systemPath(name);
}

// The whole file up to its first Ctrl+Z.
std::string readAll(int fd, const std::string& path) {
  std::string data;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, path, FileMode::Input);
    }
    if (n == 0) return data;
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    const auto stop = chunk.find(kCtrlZ);
    data += chunk.substr(0, stop);
    if (stop != std::string_view::npos) return data;
  }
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

}  // namespace

struct Channels::File {
  FileMode mode;
  std::string path;  // the operating system's name, for the failure codes
  int fd = -1;       // output and append; an input file is read whole at open
  std::string data;  // input: the bytes before the first Ctrl+Z
  std::size_t readPos = 0;
  // Output: the bytes written since the last line end that reached the system
  // whole, and how many of them, followed by CR LF, it has already taken. A
  // retried line end or close goes on from there, so no byte is sent twice.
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
  }

  void send(std::string_view bytes) {
    while (sent < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno, path, mode);
      }
      if (n == 0) throw Failure{61};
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
    if (mode == FileMode::Input) return;
    settleLineEnd();
    send(line);
    line.clear();
    sent = 0;
  }
};

Channels::Channels() = default;

Channels::~Channels() {
  closeAll();
}

Channels::File& Channels::channel(int number) {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) throw Failure{52};
  return *it->second;
}

const Channels::File& Channels::channel(int number) const {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) throw Failure{52};
  return *it->second;
}

bool Channels::isOpen(int number) const {
  const auto it = open_.find(number);
  return it != open_.end() && !it->second->closing;
}

void Channels::open(std::string_view name, int number, FileMode mode) {
  if (number < 1 || number > kLastChannel) throw Failure{52};
  if (isOpen(number)) throw Failure{55};
  // A channel whose close failed and was given up is let go now; its bytes get
  // a last chance first, so an appended file keeps them in their order.
  if (const auto stale = open_.find(number); stale != open_.end()) {
    try {
      stale->second->flush();
    } catch (const Failure&) {
    }
    open_.erase(stale);
  }
  auto file = std::make_unique<File>(mode, checkedPath(name));
  const std::string& path = file->path;
  if (mode == FileMode::Input) {
    FdGuard fd{openRetrying(path, O_RDONLY)};
    if (fd.fd < 0) fail(errno, path, mode);
    struct stat info {};
    if (::fstat(fd.fd, &info) != 0) fail(errno, path, mode);
    if (S_ISDIR(info.st_mode)) fail(EISDIR, path, mode);
    file->data = readAll(fd.fd, path);
  } else if (mode == FileMode::Output) {
    FdGuard fd{openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC)};
    if (fd.fd < 0) fail(errno, path, mode);
    file->fd = fd.release();
  } else {
    // Reading the tail needs read access; a file that may only be written is
    // simply continued at its end.
    FdGuard fd{openRetrying(path, O_RDWR | O_CREAT | O_APPEND)};
    const bool readable = fd.fd >= 0;
    if (!readable && errno == EACCES) fd.fd = openRetrying(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd.fd < 0) fail(errno, path, mode);
    if (readable) cutAtCtrlZ(fd.fd, path);
    file->fd = fd.release();
  }
  open_[number] = std::move(file);
}

void Channels::close(int number) {
  const auto it = open_.find(number);
  if (it == open_.end()) return;
  File& file = *it->second;
  file.closing = true;
  file.flush();
  const int fd = std::exchange(file.fd, -1);
  const std::string path = file.path;
  const FileMode mode = file.mode;
  open_.erase(it);
  // Linux releases the descriptor even when close reports a failure, so the
  // channel is closed either way; EINTR is no failure of the data.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(errno, path, mode);
}

void Channels::closeAll() noexcept {
  for (auto& [number, file] : open_) {
    try {
      file->flush();
    } catch (...) {
    }
  }
  open_.clear();
}

void Channels::write(int number, std::string_view text) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{54};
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
  if (file.mode == FileMode::Input) throw Failure{54};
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
  if (file.mode == FileMode::Input) throw Failure{54};
  file.utf8 = encoding == FileEncoding::Utf8;
}

void Channels::endLine(int number) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{54};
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
  if (file.mode != FileMode::Input) throw Failure{54};
  const auto field = scanNumberField(file.data, file.readPos);
  if (!field) throw Failure{62};
  const float value = leadingNumber(field->text);
  file.readPos = field->next;
  return value;
}

std::string Channels::readTextField(int number) {
  File& file = channel(number);
  if (file.mode != FileMode::Input) throw Failure{54};
  auto field = scanTextField(file.data, file.readPos);
  if (!field) throw Failure{62};
  file.readPos = field->next;
  return std::move(field->text);
}

void deleteFile(std::string_view name) {
  const std::string path = checkedPath(name);
  if (::unlink(path.c_str()) != 0) fail(errno, path, FileMode::Input);
}

void runProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) throw Failure{5};
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The program may ignore or block signals for itself (the break key, SIGPIPE);
  // the child starts with the defaults.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) throw Failure{7};
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) throw Failure{error == ENOMEM ? 7 : 5};
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string systemPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return cp852::toUtf8(path);
}

}  // namespace plovenka
