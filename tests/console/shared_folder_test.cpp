// Saves where several accounts meet: symbolic links and files that another
// account planted in a sticky folder that all may write to, a file of a group
// the saver belongs to, and a file the saver may write in a folder the saver
// may not. The other accounts are
// played by child processes with the ids 2001 to 2003 (no entry in the
// password file is needed), so these tests need root.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/channels.h"
#include "support/account.h"
#include "support/failure_code.h"
#include "support/temp_dir.h"

namespace plovenka {
namespace {

using test::asAccount;
using test::failureCode;
using test::TempDir;

constexpr uid_t kOwner = 2001;   // the account that owns the files
constexpr uid_t kMember = 2002;  // another member of their group
constexpr uid_t kStranger = 2003;
constexpr gid_t kGroup = 2000;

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

// A file that another account put into a sticky folder that all may write
// to is not saved into, by root neither, unless it is the saver's own or its
// owner owns the folder: the file keeps its bytes and its owner, and no
// temporary file is left. In a sticky folder that not all may write to, the
// planter's file would have been the folder owner's doing: it is saved.
TEST_F(SharedFolderTest, AFilePlantedInASharedFolderIsNotSavedInto) {
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    uid_t saver;
    int code;
  };
  const Case cases[] = {
      {"another's file in a shared sticky folder", 01777, 0, kOwner, kStranger, 54},
      {"the same saved by root", 01777, 0, kOwner, 0, 54},
      {"one's own file there", 01777, 0, kStranger, kStranger, 0},
      {"a file of the folder's owner", 01777, kOwner, kOwner, kStranger, 0},
      {"another's file in a sticky folder not all may write to", 01775, 0, kOwner, kStranger, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "f" + std::to_string(++n);
    const std::string where = folder(name, c.folderMode, c.folderOwner);
    dir.write(name + "/x.swi", "planted\r\n");
    const std::string file = where + "/x.swi";
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);

    EXPECT_EQ(asAccount(c.saver, {}, [&] { return save(file, "ours"); }), c.code);
    EXPECT_EQ(dir.read(name + "/x.swi"), c.code == 0 ? "ours\r\n" : "planted\r\n");
    if (c.code != 0) {
      EXPECT_EQ(statOf(file).st_uid, c.fileOwner);
    }
    EXPECT_EQ(namesIn(where), std::vector<std::string>{"x.swi"});
  }
}

// Every link on the way to the file meets the rule, a folder's as well: a
// link to a folder that another account planted in a shared sticky folder is
// not followed, wherever it stands in the path, and nothing is made where it
// points. One's own links, and links in other folders, lead where the kernel
// would lead them, ".." after a link included.
TEST_F(SharedFolderTest, AFolderLinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
  const std::string shared = folder("shared", 01777);
  const std::string open = folder("open", 0777);
  const std::string elsewhere = folder("elsewhere", 0777, kOwner);
  folder("elsewhere/sub", 0777, kOwner);
  const auto link = [&](const std::string& at, const std::string& to, uid_t owner) {
    ASSERT_EQ(::symlink(to.c_str(), (dir / at).c_str()), 0);
    ASSERT_EQ(::lchown((dir / at).c_str(), owner, owner), 0);
  };
  link("shared/theirs", elsewhere, kOwner);
  link("shared/mine", "../elsewhere", kStranger);
  link("shared/deeper", "../shared", kStranger);
  link("shared/sub", elsewhere + "/sub", kStranger);
  link("open/theirs", elsewhere, kOwner);
  struct Case {
    const char* name;
    const char* saved;  // in the test's directory
    int code;
    const char* made;  // where the file is then, or nothing
  };
  const Case cases[] = {
      {"another's folder link in a shared sticky folder", "shared/theirs/x.swi", 54, nullptr},
      {"the same reached through one's own link", "shared/deeper/theirs/x.swi", 54, nullptr},
      {"one's own folder link there, relative", "shared/mine/x.swi", 0, "elsewhere/x.swi"},
      {"\"..\" after one's own link", "shared/sub/../y.swi", 0, "elsewhere/y.swi"},
      {"another's folder link in a folder not sticky", "open/theirs/z.swi", 0, "elsewhere/z.swi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asAccount(kStranger, {}, [&] { return save(dir / c.saved, "ours"); }), c.code);
    if (c.made != nullptr) {
      EXPECT_EQ(dir.read(c.made), "ours\r\n");
    }
  }
  EXPECT_EQ(namesIn(elsewhere), (std::vector<std::string>{"sub", "x.swi", "y.swi", "z.swi"}));
  EXPECT_EQ(namesIn(shared), (std::vector<std::string>{"deeper", "mine", "sub", "theirs"}));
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
