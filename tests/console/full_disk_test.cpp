// A save on a disk that is really full: a small tmpfs of its own, mounted in
// a child process with a mount namespace of its own (skipped where the test
// may not mount one; the same failure injected into the write is covered by
// the end-to-end cases and by the file size limit).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "console/channels.h"
#include "support/failure_code.h"
#include "support/temp_dir.h"

namespace plovenka {
namespace {

using test::failureCode;
using test::TempDir;

constexpr int kCannotMount = 77;

// Fills the file system of `path` with a file of that name until it is full.
bool fill(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  // The last bytes of a page may still be free.
  while (::write(fd, "f", 1) > 0) {
  }
  ::close(fd);
  return full;
}

std::size_t entries(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// The steps in the child; its exit status is the number of the first step
// that went wrong, 0 when none did.
int saveOnAFullDisk(const std::string& disk) {
  if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
  if (::mount("plovenka-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return kCannotMount;
  const std::string project = disk + "/p.swi";
  const std::string filler = disk + "/filler";
  {
    Channels channels;
    channels.open(project, 1, FileMode::Output);
    channels.write(1, "old");
    channels.endLine(1);
    if (!channels.close(1)) return 1;
  }
  if (!fill(filler)) return 2;

  Channels channels;
  channels.open(project, 1, FileMode::Output);
  int code = 0;
  for (int line = 0; line < 24 && code == 0; ++line) {
    channels.write(1, " 1234.567 ");
    code = failureCode([&] { channels.endLine(1); });
  }
  if (code != 61) return 3;
  channels.giveUp(1);
  if (channels.close(1)) return 4;
  std::error_code error;
  if (std::filesystem::file_size(project, error) != 5 || entries(disk) != 2) return 5;

  // With room again the save replaces the old file.
  ::unlink(filler.c_str());
  channels.open(project, 1, FileMode::Output);
  channels.write(1, "new");
  channels.endLine(1);
  if (!channels.close(1)) return 6;
  if (std::filesystem::file_size(project, error) != 5 || entries(disk) != 1) return 7;
  return 0;
}

TEST(FullDisk, ASaveThatMeetsAFullTmpfsLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string disk = dir / "disk";
  ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = kCannotMount + 1;
    try {
      status = saveOnAFullDisk(disk);
    } catch (...) {
      status = 99;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no tmpfs may be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that went wrong";
}

}  // namespace
}  // namespace plovenka
