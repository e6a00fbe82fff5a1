// Loaded into the program under test (LD_PRELOAD) by the `faults` set-up line
// of an end-to-end case: makes one operation on the temporary file of a save
// end the process with SIGKILL, or fail as on a full disk or a failing disk.
// The program itself knows nothing of it.
//
// PLOVENKA_TEST_FAULT is "ACTION POINT [N]": ACTION is kill, full (ENOSPC) or
// eio (EIO); POINT is write (the Nth write to a temporary file, before it
// happens), fsync (before the Nth flush of one), rename (before the Nth rename
// of one into place), renamed (just after it), dirfsync (before the Nth
// flush of a directory, which makes a rename last) or inplace (before the Nth
// flush of a regular file that is no temporary one: a file written over in
// place, whose flush is all that makes its new bytes last). N defaults to 1.
// Temporary files are those whose name begins with a dot. "nomem newterm"
// makes the terminal library's start find no memory, as it does under a
// tight `ulimit -v`.

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum class Point { None, Write, Fsync, Rename, Renamed, DirFsync, InPlace, Newterm };

struct Fault {
  Point point = Point::None;
  bool kill = false;
  int error = ENOSPC;  // what a failed call reports
  long at = 1;
  long seen = 0;
};

Fault& fault() {
  static Fault f = [] {
    Fault parsed;
    const char* wanted = getenv("PLOVENKA_TEST_FAULT");
    if (wanted == nullptr) return parsed;
    char action[16] = {}, point[16] = {};
    long at = 1;
    if (sscanf(wanted, "%15s %15s %ld", action, point, &at) < 2) return parsed;
    parsed.kill = strcmp(action, "kill") == 0;
    if (strcmp(action, "eio") == 0) parsed.error = EIO;
    parsed.at = at;
    if (strcmp(point, "write") == 0) parsed.point = Point::Write;
    if (strcmp(point, "fsync") == 0) parsed.point = Point::Fsync;
    if (strcmp(point, "rename") == 0) parsed.point = Point::Rename;
    if (strcmp(point, "renamed") == 0) parsed.point = Point::Renamed;
    if (strcmp(point, "dirfsync") == 0) parsed.point = Point::DirFsync;
    if (strcmp(point, "inplace") == 0) parsed.point = Point::InPlace;
    if (strcmp(action, "nomem") == 0 && strcmp(point, "newterm") == 0) {
      parsed.point = Point::Newterm;
    }
    return parsed;
  }();
  return f;
}

bool isTemporary(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  return base[0] == '.' && base[1] != '\0' && strcmp(base, "..") != 0;
}

bool isTemporary(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return isTemporary(path);
}

bool isDirectory(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

bool isWrittenInPlace(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !isTemporary(fd);
}

// True when the fault is due now; a kill never returns.
bool due(Point point, bool temporary) {
  Fault& f = fault();
  if (f.point != point || !temporary || ++f.seen != f.at) return false;
  if (f.kill) kill(getpid(), SIGKILL);
  return true;
}

template <class Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The C library names the parameters its own way.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fault().point == Point::Write && due(Point::Write, isTemporary(fd))) {
    errno = fault().error;
    return -1;
  }
  return real(fd, buffer, count);
}

extern "C" int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  if (fault().point == Point::Fsync && due(Point::Fsync, isTemporary(fd))) {
    errno = fault().error;
    return -1;
  }
  if (fault().point == Point::DirFsync && due(Point::DirFsync, isDirectory(fd))) {
    errno = EIO;
    return -1;
  }
  if (fault().point == Point::InPlace && due(Point::InPlace, isWrittenInPlace(fd))) {
    errno = fault().error;
    return -1;
  }
  return real(fd);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  if (fault().point == Point::Rename && due(Point::Rename, isTemporary(from))) {
    errno = fault().error;
    return -1;
  }
  const int result = real(from, to);
  if (result == 0) due(Point::Renamed, isTemporary(from));
  return result;
}

// The terminal library's start, which allocates its screen: out of memory.
extern "C" void* newterm(const char* type, FILE* out, FILE* in) {
  static auto real = next<void* (*)(const char*, FILE*, FILE*)>("newterm");
  if (fault().point == Point::Newterm) {
    errno = ENOMEM;
    return nullptr;
  }
  return real(type, out, in);
}
