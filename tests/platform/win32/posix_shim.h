#pragma once
// The few POSIX calls the tests make, on Windows (included before every test
// source of the Windows build). Faults that only POSIX can make (FIFOs,
// permissions as root, file size limits) are not made here: the tests that
// need them skip on Windows with the reason (see windows_skip.h).

#include <direct.h>
#include <errno.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// A new directory of the template's name, its last six X's replaced.
inline char* mkdtemp(char* pattern) {
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = pattern;
    if (_mktemp_s(name.data(), name.size() + 1) != 0) return nullptr;
    if (_mkdir(name.c_str()) == 0) {
      name.copy(pattern, name.size());
      return pattern;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

inline int setenv(const char* name, const char* value, int) {
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}

// Windows has no user ids; the tests' user is an ordinary one.
inline unsigned geteuid() {
  return 1000;
}

// Windows has no permission bits on directories.
inline int mkdir(const char* path, int) {
  return _mkdir(path);
}

// Windows has no FIFOs.
inline int mkfifo(const char*, int) {
  errno = ENOSYS;
  return -1;
}
