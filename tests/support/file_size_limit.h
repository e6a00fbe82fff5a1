#pragma once
// A limit on the size of the files the process writes, for real write
// failures in tests.

#include <signal.h>
#include <sys/resource.h>

namespace plovenka::test {

// Lets a file grow to `limit` bytes only: a write beyond it stops there and
// the next one fails (EFBIG), as on a disk that fills up half-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    set(limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  void set(rlim_t limit) {
    rlimit now = saved_;
    now.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

}  // namespace plovenka::test
