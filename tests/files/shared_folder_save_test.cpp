// Whole runs of the program in a sticky folder that all may write to (/tmp, a
// class share), as one account, where another account planted files and a
// link to a folder: the save and the report refuse them as files of a bad
// kind and ask for other names. The accounts are played by child processes,
// so these tests need root.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/account.h"
#include "support/platform.h"
#include "support/program_run.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

constexpr uid_t kPlanter = 2001;
constexpr uid_t kSaver = 2003;

// A project with the volume typed in directly, up to the name it is saved as.
constexpr std::string_view kUpToTheName =
    "s1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>a<Enter>";

const std::vector<std::string> kDirectVolumeFile = {
    " 80 ", " 9.81 ", " 1000 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
    " 0 ",  " 0 ",    " 0 ",    " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " .09 "};

std::string crlfFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return bytes;
}

class SharedFolderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "playing other accounts needs root";
    ::chmod(dir.path().c_str(), 0755);
    ::mkdir(shared.c_str(), 0700);
    ::chmod(shared.c_str(), 01777);
    ::mkdir(out.c_str(), 0700);
    ::chmod(out.c_str(), 0777);
    dir.write("shared/plovenka.cfg", kDefaultCfg);
  }

  // Something of the planter's in the shared folder: a file writable by all.
  void plant(const std::string& name) {
    dir.write("shared/" + name, "planted\r\n");
    const std::string path = shared + "/" + name;
    ASSERT_EQ(::chown(path.c_str(), kPlanter, kPlanter), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  }

  // The whole program on `keys` in the shared folder, as the saver; the
  // screens of its <Snap> marks. Fails unless it ended on the last key.
  std::vector<std::string> runAsSaver(std::string_view keys) {
    const int status = asAccount(kSaver, {}, [&] {
      ProgramRun run(keys, "");
      std::filesystem::current_path(shared);
      run.run();
      for (std::size_t i = 0; i < run.snaps().size(); ++i)
        writeFile(out + "/" + std::to_string(i), run.snaps()[i]);
      return run.ended && run.terminal.finished() ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the run did not end on its last key";
    std::vector<std::string> snaps;
    for (int i = 0; fileExists(out + "/" + std::to_string(i)); ++i)
      snaps.push_back(readFile(out + "/" + std::to_string(i)));
    return snaps;
  }

  std::string read(const std::string& name) const { return dir.read("shared/" + name); }
  uid_t ownerOf(const std::string& name) const {
    struct stat info {};
    ::lstat((shared + "/" + name).c_str(), &info);
    return info.st_uid;
  }

  TempDir dir;
  const std::string shared = dir / "shared";
  const std::string out = dir / "out";
};

// The project, its backup and the report refuse the planter's files (54) and
// go where the user says then; the planted files keep their bytes and their
// owner, and the run log names each refusal.
TEST_F(SharedFolderRun, FilesPlantedByAnotherAccountAreRefusedAndOtherNamesAsked) {
  for (const char* name : {"x.swi", "x.bak", "r.htm"}) plant(name);
  const ScopedEnv viewer("BROWSER", std::string(kQuietViewer));
  const auto snaps =
      runAsSaver(std::string(kUpToTheName) +
                 "x<Enter><Snap>y.swi<Enter>y.bak<Enter>"  // the project and its backup
                 "1<Enter>r<Enter>s.htm<Enter>"            // the report
                 "3<Enter>k");
  ASSERT_EQ(snaps.size(), 1u);
  expectScreen(snaps[0], "shared_folder_planted_file");
  for (const char* name : {"x.swi", "x.bak", "r.htm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read(name), "planted\r\n");
    EXPECT_EQ(ownerOf(name), kPlanter);
  }
  EXPECT_EQ(read("y.swi"), crlfFile(kDirectVolumeFile));
  EXPECT_EQ(read("y.bak"), crlfFile(kDirectVolumeFile));
  EXPECT_TRUE(read("s.htm").ends_with("</html>\r\n"));
  const auto log = linesOf(read("plovenka.log"));
  for (const char* name : {"x.swi", "x.bak", "r.htm"}) {
    const auto at = std::find(log.begin(), log.end(), std::string("Vytváření souboru ") + name);
    ASSERT_NE(at, log.end()) << name;
    ASSERT_NE(at + 1, log.end());
    EXPECT_EQ(at[1], "Nastala chyba: 54 ") << name;
  }
}

// A link to a folder of the planter's, planted in the shared folder, is not
// followed on the way to the project: nothing is made where it leads.
TEST_F(SharedFolderRun, AFolderLinkPlantedByAnotherAccountIsNotFollowed) {
  const std::string theirs = dir / "theirs";
  ::mkdir(theirs.c_str(), 0777);
  ::chmod(theirs.c_str(), 0777);
  ASSERT_EQ(::chown(theirs.c_str(), kPlanter, kPlanter), 0);
  const std::string link = shared + "/l";
  ASSERT_EQ(::symlink(theirs.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), kPlanter, kPlanter), 0);
  const auto snaps =
      runAsSaver(std::string(kUpToTheName) + "l\\x<Enter><Snap>y.swi<Enter>y.bak<Enter>3<Enter>k");
  ASSERT_EQ(snaps.size(), 1u);
  expectScreen(snaps[0], "shared_folder_planted_link");
  EXPECT_TRUE(std::filesystem::is_empty(theirs));
  EXPECT_EQ(read("y.swi"), crlfFile(kDirectVolumeFile));
  EXPECT_EQ(read("y.bak"), crlfFile(kDirectVolumeFile));
}

}  // namespace
}  // namespace plovenka::test
