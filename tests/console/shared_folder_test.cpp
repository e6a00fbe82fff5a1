// Saves where several accounts meet: symbolic links in a sticky folder that
// all may write to, a file of a group the saver belongs to, and a file the
// saver may write in a folder the saver may not. The other accounts are
// played by child processes with the ids 2001 to 2003 (no entry in the
// password file is needed), so these tests need root.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/channels.h"
#include "support/failure_code.h"
#include "support/temp_dir.h"

namespace plovenka {
namespace {

using test::failureCode;
using test::TempDir;

constexpr uid_t kOwner = 2001;   // the account that owns the files
constexpr uid_t kMember = 2002;  // another member of their group
constexpr uid_t kStranger = 2003;
constexpr gid_t kGroup = 2000;

// Runs `steps` in a child process as account `uid` (its own group of the same
// number, and the supplementary `groups`): the exit status is what `steps`
// gives, 0 when all went well; 100 when the account could not be taken.
int asAccount(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& steps) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int status = 100;
    if (::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(uid, uid, uid) == 0 &&
        ::setresuid(uid, uid, uid) == 0) {
      try {
        status = steps();
      } catch (...) {
        status = 99;
      }
    }
    ::_exit(status);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Writes `text` as the whole of the file `path`: 0 when saved, else the code
// of the failure.
int save(const std::string& path, const std::string& text) {
  Channels channels;
  return failureCode([&] {
    channels.open(path, 1, FileMode::Output);
    channels.write(1, text);
    channels.endLine(1);
    if (!channels.close(1)) throw Failure{FailureCode::DeviceIoError};
  });
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SharedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "playing other accounts needs root";
    ::chmod(dir.path().c_str(), 0755);
  }

  // A folder in the test's directory with this mode and owner.
  std::string folder(const std::string& name, mode_t mode, uid_t owner = 0) {
    std::string path = dir / name;
    ::mkdir(path.c_str(), 0700);
    ::chown(path.c_str(), owner, owner);
    ::chmod(path.c_str(), mode);
    return path;
  }

  TempDir dir;
};

// A link is followed where the kernel's rule for shared folders lets it be:
// another account's link in a sticky folder that all may write to is refused
// as a bad file, the file it points to stays as it was, and a dangling one
// creates nothing.
TEST_F(SharedFolderTest, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool dangling;
    bool followed;
  };
  const Case cases[] = {
      {"another's link in a shared sticky folder", 01777, 0, kOwner, false, false},
      {"another's dangling link there", 01777, 0, kOwner, true, false},
      {"one's own link there", 01777, 0, 0, false, true},
      {"a link of the folder's owner", 01777, kOwner, kOwner, false, true},
      {"another's link in a folder not sticky", 0777, 0, kOwner, false, true},
      {"another's link in a sticky folder not all may write to", 01775, 0, kOwner, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string where = folder("f" + std::to_string(++n), c.folderMode, c.folderOwner);
    const std::string target = dir / ("target" + std::to_string(n));
    if (!c.dangling) dir.write("target" + std::to_string(n), "root's\r\n");
    const std::string link = where + "/evil.swi";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    EXPECT_EQ(save(link, "new"), c.followed ? 0 : 54);
    EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
    EXPECT_EQ(namesIn(where), std::vector<std::string>{"evil.swi"});
    if (c.followed) {
      EXPECT_EQ(test::fileBytes(target).value_or(""), "new\r\n");
    } else if (c.dangling) {
      EXPECT_FALSE(std::filesystem::exists(target));
    } else {
      EXPECT_EQ(test::fileBytes(target).value_or(""), "root's\r\n");
    }
  }
}

TEST_F(SharedFolderTest, ALinkInASharedFolderIsFollowedByItsOwnerAloneAsOtherAccountsSave) {
  const std::string where = folder("shared", 01777);
  dir.write("target", "old\r\n");
  ::chmod((dir / "target").c_str(), 0666);
  const std::string link = where + "/p.swi";
  ASSERT_EQ(::symlink((dir / "target").c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), kOwner, kOwner), 0);
  EXPECT_EQ(asAccount(kMember, {}, [&] { return save(link, "member"); }), 54);
  EXPECT_EQ(dir.read("target"), "old\r\n");
  EXPECT_EQ(asAccount(kOwner, {}, [&] { return save(link, "owner"); }), 0);
  EXPECT_EQ(dir.read("target"), "owner\r\n");
}

// A member of the file's group who saves it keeps its group and permission
// bits (the file becomes the member's own: only root gives a file away), so
// the owner may save it again. Where the group cannot be kept (the saver is
// no member), the file is written over in place and keeps all it had.
TEST_F(SharedFolderTest, ASaveKeepsTheGroupAndPermissionsOfTheFile) {
  const std::string where = folder("shared", 0777);
  const std::string project = where + "/p.swi";
  dir.write("shared/p.swi", "old\r\n");
  ASSERT_EQ(::chown(project.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(::chmod(project.c_str(), 0664), 0);

  EXPECT_EQ(asAccount(kMember, {kGroup}, [&] { return save(project, "member's"); }), 0);
  struct stat info = statOf(project);
  EXPECT_EQ(info.st_uid, kMember);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(dir.read("shared/p.swi"), "member's\r\n");

  EXPECT_EQ(asAccount(kOwner, {kGroup}, [&] { return save(project, "owner's"); }), 0);
  info = statOf(project);
  EXPECT_EQ(info.st_uid, kOwner);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0664u);

  ASSERT_EQ(::chmod(project.c_str(), 0666), 0);
  const ino_t inode = statOf(project).st_ino;
  EXPECT_EQ(asAccount(kStranger, {}, [&] { return save(project, "stranger's"); }), 0);
  info = statOf(project);
  EXPECT_EQ(info.st_ino, inode) << "written over in place";
  EXPECT_EQ(info.st_uid, kOwner);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(dir.read("shared/p.swi"), "stranger's\r\n");
  EXPECT_EQ(namesIn(where), std::vector<std::string>{"p.swi"});
}

// In a folder the saver may not write to, a file the saver may write is
// written over in place at the close, cut after the new text and flushed; a
// save given up before the close leaves it as it was.
TEST_F(SharedFolderTest, AWritableFileInALockedFolderIsWrittenOverInPlace) {
  const std::string where = folder("locked", 0755);
  const std::string project = where + "/p.swi";
  dir.write("locked/p.swi", "an old project, longer than the new one\r\n");
  ASSERT_EQ(::chmod(project.c_str(), 0666), 0);
  const ino_t inode = statOf(project).st_ino;

  const int givenUp = asAccount(kOwner, {}, [&] {
    Channels channels;
    channels.open(project, 1, FileMode::Output);
    channels.write(1, "new");
    channels.endLine(1);
    channels.giveUp(1);
    return channels.close(1) ? 1 : 0;
  });
  EXPECT_EQ(givenUp, 0);
  EXPECT_EQ(dir.read("locked/p.swi"), "an old project, longer than the new one\r\n");

  EXPECT_EQ(asAccount(kOwner, {}, [&] { return save(project, "new"); }), 0);
  EXPECT_EQ(dir.read("locked/p.swi"), "new\r\n");
  EXPECT_EQ(statOf(project).st_ino, inode);
  EXPECT_EQ(namesIn(where), std::vector<std::string>{"p.swi"});

  // A new file cannot be made there, nor a read-only one written.
  EXPECT_EQ(asAccount(kOwner, {}, [&] { return save(where + "/q.swi", "new"); }), 75);
  ASSERT_EQ(::chmod(project.c_str(), 0644), 0);
  EXPECT_EQ(asAccount(kOwner, {}, [&] { return save(project, "newer"); }), 75);
  EXPECT_EQ(dir.read("locked/p.swi"), "new\r\n");
}

}  // namespace
}  // namespace plovenka
