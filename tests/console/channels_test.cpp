/*
 * Runs numbered file channels, file deletion and the start of viewer programs against real files
 * and real processes. The channel tests write or read through a Channels object and then compare
 * the bytes and names found in a temporary directory, so what counts is the state on disk.
 * Failures are compared as the numbers that failureCode returns, where 0 means that nothing
 * failed. FileSizeLimit imitates a full disk for as long as its object lives or until lift is
 * called. The viewer tests start small shell scripts that leave their findings in files, since a
 * child process shares no variables with the test.
 */
#include "console/channels.h"
#include "platform/process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/cp852.h"
#include "base/failure.h"
#include "console/file_fields.h"
#include "support/failure_code.h"
#include "support/file_size_limit.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace plovenka {
namespace {

using test::TempDir;

using test::failureCode;
using test::FileSizeLimit;

class ChannelsTest : public ::testing::Test {
 protected:
  // Declared before channels and therefore destroyed after it: files that a test leaves open are
  // dealt with while the directory object still exists.
  TempDir dir;
  Channels channels;
};

TEST_F(ChannelsTest, OutputWritesTheBytesWithCrLfAndEmptiesAnExistingFile) {
  dir.write("out.txt", "old content that must go\r\n");
  channels.open(dir / "out.txt", 1, FileMode::Output);
  channels.write(1, "Nastavení hmotnosti ="_cp);
  channels.write(1, " 70 ");
  channels.endLine(1);
  // Two line ends in a row give an empty line, which is a bare CR LF. The text after them has no
  // line end, and the close writes it without adding one.
  channels.endLine(1);
  channels.write(1, "bez konce");
  channels.close(1);
  EXPECT_EQ(dir.read("out.txt"), std::string("Nastavení hmotnosti ="_cp) + " 70 \r\n\r\nbez konce");
  EXPECT_FALSE(channels.isOpen(1));
}

TEST_F(ChannelsTest, AnEndedLineIsInTheFileWhileTheChannelIsStillOpen) {
  channels.open(dir / "log.txt", 100, FileMode::Append);
  channels.write(100, "first");
  // Text of an unfinished line is held back, so the file exists but is still empty here. The line
  // end sends the text and its CR LF out together.
  EXPECT_EQ(dir.read("log.txt"), "");
  channels.endLine(100);
  EXPECT_EQ(dir.read("log.txt"), "first\r\n");
}

TEST_F(ChannelsTest, ColumnCountsCharactersFromCode32SinceTheLineEnd) {
  channels.open(dir / "c.txt", 1, FileMode::Output);
  // Five characters, of which three count: codes 1 and 9 are below 32 and leave the column alone,
  // and č is a single byte in CP852. Six spaces then bring 3 to 9.
  channels.write(1, "ab\x01\tč"_cp);
  EXPECT_EQ(channels.column(1), 3);
  channels.write(1, "      ");
  EXPECT_EQ(channels.column(1), 9);
  channels.endLine(1);
  EXPECT_EQ(channels.column(1), 0);
}

TEST_F(ChannelsTest, AUtf8ChannelConvertsItsTextAndCountsCharactersNotBytes) {
  channels.open(dir / "u.htm", 1, FileMode::Output);
  // From here write still takes CP852 and converts it, while writeUtf8 passes its text through
  // unchanged. Both move the same column.
  channels.setEncoding(1, FileEncoding::Utf8);
  channels.writeUtf8(1, "\uFEFF");
  EXPECT_EQ(channels.column(1), 0) << "the byte-order mark is no character";
  // The é takes two bytes in the file but counts once: five letters and a space give 6, and \x01
  // adds nothing. The π below makes it 7, with the tab again not counted.
  channels.write(1, "Délka \x01"_cp);
  EXPECT_EQ(channels.column(1), 6);
  channels.writeUtf8(1, "π\t");
  EXPECT_EQ(channels.column(1), 7);
  channels.endLine(1);
  // The encoding outlasts the line end, so this second line is converted as well.
  channels.write(1, "čř"_cp);
  channels.close(1);
  EXPECT_EQ(dir.read("u.htm"), "\uFEFFDélka \x01π\t\r\nčř");

  // Text given as UTF-8 reaches a CP852 file as CP852.
  channels.open(dir / "c.txt", 1, FileMode::Output);
  // The encoding ended with the close: channel 1, opened anew, writes CP852 again. A character
  // that CP852 lacks, such as π, becomes a question mark and still counts as one column.
  channels.writeUtf8(1, "čπ");
  EXPECT_EQ(channels.column(1), 2);
  channels.close(1);
  EXPECT_EQ(dir.read("c.txt"), std::string("č"_cp) + "?");

  dir.write("in.txt", "1\r\n");
  channels.open(dir / "in.txt", 2, FileMode::Input);
  // The two codes keep the causes apart: 54 for a channel opened in a mode that does not allow the
  // call, 52 for a channel that is not open.
  EXPECT_EQ(failureCode([&] { channels.setEncoding(2, FileEncoding::Utf8); }), 54);
  EXPECT_EQ(failureCode([&] { channels.writeUtf8(2, "x"); }), 54);
  EXPECT_EQ(failureCode([&] { channels.setEncoding(3, FileEncoding::Utf8); }), 52);
  EXPECT_EQ(failureCode([&] { channels.writeUtf8(3, "x"); }), 52);
}

TEST_F(ChannelsTest, AppendCreatesOrContinuesAtTheEndOrAtAFirstCtrlZAmongTheLast128Bytes) {
  const std::string b127(127, 'b');
  const std::string b128(128, 'b');
  struct Case {
    const char* what;
    std::optional<std::string> before;
    // The expected content shows where the new text lands. With "a", Ctrl+Z and 127 more bytes,
    // the Ctrl+Z is the 128th byte from the end, so it and what follows are cut off and "anew"
    // remains. One byte further from the end it counts as ordinary data, and the text goes behind
    // the last byte.
    std::string after;
  } cases[] = {
      {"missing file", std::nullopt, "new\r\n"},
      {"empty file", "", "new\r\n"},
      {"existing lines", "old\r\n", "old\r\nnew\r\n"},
      {"Ctrl+Z at the end", "old\r\n\x1a", "old\r\nnew\r\n"},
      {"first of several Ctrl+Z", "old\x1a\x1ajunk", "oldnew\r\n"},
      {"Ctrl+Z the 128th byte from the end", "a\x1a" + b127, "anew\r\n"},
      {"Ctrl+Z the 129th byte from the end", "\x1a" + b128, "\x1a" + b128 + "new\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No value means that no file is made, so the append has to create it; an empty string makes
    // an empty file, which is a different case.
    if (c.before) dir.write("a.txt", *c.before);
    channels.open(dir / "a.txt", 1, FileMode::Append);
    channels.write(1, "new");
    channels.endLine(1);
    channels.close(1);
    EXPECT_EQ(dir.read("a.txt"), c.after);
    std::remove((dir / "a.txt").c_str());
  }
}

TEST_F(ChannelsTest, BackslashesSeparateDirectoriesAndNamesBecomeUtf8) {
  ::mkdir((dir / "sub").c_str(), 0777);
  // The name arrives in CP852 with backslashes, and the file is then found under its UTF-8 name
  // with slashes. Without the conversion the ž would be a byte that is not valid UTF-8.
  channels.open(dir.path() + std::string("\\sub\\soubor_ž.txt"_cp), 1, FileMode::Output);
  channels.write(1, "x");
  channels.close(1);
  EXPECT_EQ(dir.read("sub/soubor_ž.txt"), "x");
  // Only the separators change here: the drive letter and its colon stay in the path as ordinary
  // characters.
  EXPECT_EQ(systemPath("C:\\TEMP\\plovenka.log"), "C:/TEMP/plovenka.log");
  EXPECT_EQ(systemPath("Vlastní"_cp), "Vlastní");
}

TEST_F(ChannelsTest, OpenFailuresGiveTheCodeOfTheirCause) {
  dir.write("plain", "x");
  ::mkdir((dir / "folder").c_str(), 0777);
  // A plain open of a FIFO blocks until the other end is opened too. An implementation that opens
  // it carelessly would hang in this test and not merely return a wrong code.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  ASSERT_EQ(::symlink("folder", (dir / "link-to-folder").c_str()), 0);
  // Linux file systems commonly allow 255 bytes for one name, so 300 is too long whichever
  // directory it stands in.
  const std::string longName(300, 'n');
  struct Case {
    std::string name;
    FileMode mode;
    int code;
  } cases[] = {
      {dir / "missing.cfg", FileMode::Input, 53},
      {dir / "nodir/file.cfg", FileMode::Input, 76},
      {dir / "nodir/file.txt", FileMode::Output, 76},
      {dir / "nodir/file.log", FileMode::Append, 76},
      {dir / "plain/file.txt", FileMode::Input, 76},
      {dir / "plain/file.txt", FileMode::Output, 76},
      {"", FileMode::Input, 64},
      {"", FileMode::Output, 64},
      {std::string("a\0b", 3), FileMode::Output, 64},
      {dir / longName, FileMode::Input, 64},
      {dir / longName, FileMode::Output, 64},
      // Anything but a regular file is refused before it is read or written.
      {dir / "folder", FileMode::Input, 54},
      {dir / "folder", FileMode::Output, 54},
      {dir / "folder", FileMode::Append, 54},
      {dir / "fifo", FileMode::Input, 54},
      {dir / "fifo", FileMode::Output, 54},
      {dir / "fifo", FileMode::Append, 54},
      {"/dev/zero", FileMode::Input, 54},
      {"/dev/full", FileMode::Output, 54},
      {"/dev/null", FileMode::Append, 54},
      {dir / "link-to-folder", FileMode::Output, 54},
  };
  // The fixed cases are copied into a vector so that the terminal case can be added where the
  // system has such a device.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A terminal would swallow the keys typed at the program.
  if (struct stat tty{}; ::stat("/dev/tty", &tty) == 0)
    all.push_back({"/dev/tty", FileMode::Input, 54});
  for (const auto& c : all) {
    SCOPED_TRACE(c.name + " mode " + std::to_string(static_cast<int>(c.mode)));
    // The cases share channel 1. A failed open must leave it free, or the next case would get 55
    // for a channel in use and hide the code of its own cause.
    EXPECT_EQ(failureCode([&] { channels.open(c.name, 1, c.mode); }), c.code);
    EXPECT_FALSE(channels.isOpen(1));
  }
  EXPECT_FALSE(dir.exists(longName));
}

TEST_F(ChannelsTest, RefusedAccessGives75) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is never refused access by file permissions";
  dir.write("secret", "x");
  ::chmod((dir / "secret").c_str(), 0);
  EXPECT_EQ(failureCode([&] { channels.open(dir / "secret", 1, FileMode::Input); }), 75);
  EXPECT_EQ(failureCode([&] { channels.open(dir / "secret", 1, FileMode::Append); }), 75);
  ::mkdir((dir / "locked").c_str(), 0777);
  dir.write("locked/file", "x");
  ::chmod((dir / "locked").c_str(), 0555);
  // Removing a file needs write permission on its directory, not on the file, so the mode 0555 of
  // the directory causes this refusal. The directory gets its permissions back afterwards so that
  // its content can be removed again.
  EXPECT_EQ(failureCode([&] { deleteFile(dir / "locked/file"); }), 75);
  ::chmod((dir / "locked").c_str(), 0777);
}

TEST_F(ChannelsTest, AChannelIsUsedOnlyAsItWasOpened) {
  dir.write("in.txt", "1\r\n");
  channels.open(dir / "in.txt", 101, FileMode::Input);
  // The channel number is checked before the file is touched: other.txt must not appear, and
  // channel 101 must still read its first field further down.
  EXPECT_EQ(failureCode([&] { channels.open(dir / "other.txt", 101, FileMode::Output); }), 55);
  EXPECT_EQ(failureCode([&] { channels.write(101, "x"); }), 54);
  EXPECT_EQ(failureCode([&] { channels.endLine(101); }), 54);
  EXPECT_FALSE(dir.exists("other.txt"));
  EXPECT_EQ(channels.readNumberField(101), 1.0f) << "the refused open left the channel as it was";

  channels.open(dir / "out.txt", 1, FileMode::Output);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 54);
  EXPECT_EQ(failureCode([&] { channels.readTextField(1); }), 54);

  // Number 0 cannot be opened at all, as the open after the loop shows, while 2 is merely closed.
  // Use gives 52 in both cases, but closing a channel that is not open is no failure, so callers
  // may close without asking first.
  for (int closed : {0, 2, 256}) {
    SCOPED_TRACE(closed);
    EXPECT_EQ(failureCode([&] { channels.write(closed, "x"); }), 52);
    EXPECT_EQ(failureCode([&] { channels.endLine(closed); }), 52);
    EXPECT_EQ(failureCode([&] { channels.readTextField(closed); }), 52);
    EXPECT_EQ(failureCode([&] { channels.column(closed); }), 52);
    EXPECT_EQ(failureCode([&] { channels.close(closed); }), 0);
  }
  EXPECT_EQ(failureCode([&] { channels.open(dir / "x.txt", 0, FileMode::Output); }), 52);

  channels.closeAll();
  EXPECT_FALSE(channels.isOpen(1));
  EXPECT_FALSE(channels.isOpen(101));
  channels.open(dir / "in.txt", 1, FileMode::Input);
  EXPECT_TRUE(channels.isOpen(1));
}

TEST_F(ChannelsTest, DiskFullGives61AtTheLineEndAndAtClose) {
  channels.open(dir / "full.txt", 1, FileMode::Output);
  channels.write(1, "line");
  // With a limit of 0 not a single byte gets through. The text was accepted earlier because it was
  // only held in memory, so the failure shows at the line end and again at the close.
  FileSizeLimit full(0);
  EXPECT_EQ(failureCode([&] { channels.endLine(1); }), 61);
  EXPECT_EQ(failureCode([&] { channels.close(1); }), 61);
  EXPECT_FALSE(channels.isOpen(1));
}

TEST_F(ChannelsTest, ALineEndRetriedOrGivenUpAfterAPartialWriteLosesAndRepeatsNoByte) {
  // The line "abc" + CR LF meets a full disk after `limit` bytes. The retried
  // line end completes it; a line end given up leaves the line open for more
  // text, except when part of it reached the disk: then it is completed.
  struct Case {
    rlim_t limit;
    bool retry;
    // At limit 3 "abc" is on disk but no part of CR LF, so a skipped line end leaves the line open
    // and "def" joins it: "abcdef". At limit 4 the CR is already out, so the LF has to follow
    // before "def", which then starts a new line.
    std::string file;
  } cases[] = {
      {0, true, "abc\r\n"},     {2, true, "abc\r\n"},         {3, true, "abc\r\n"},
      {4, true, "abc\r\n"},     {0, false, "abcdef\r\n"},     {2, false, "abcdef\r\n"},
      {3, false, "abcdef\r\n"}, {4, false, "abc\r\ndef\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + (c.retry ? " retry" : " skip"));
    // Append would continue the file of the previous case, so each case starts without one.
    std::remove((dir / "r.txt").c_str());
    channels.open(dir / "r.txt", 1, FileMode::Append);
    channels.write(1, "abc");
    {
      FileSizeLimit full(c.limit);
      EXPECT_EQ(failureCode([&] { channels.endLine(1); }), 61);
      // Exactly the bytes below the limit are on disk. The retry therefore has to go on after
      // them; sending the whole line again would repeat its beginning.
      EXPECT_EQ(dir.read("r.txt"), std::string("abc\r\n").substr(0, c.limit));
      full.lift();
      if (c.retry) {
        channels.endLine(1);
      } else {
        channels.write(1, "def");
        channels.endLine(1);
      }
    }
    channels.close(1);
    EXPECT_EQ(dir.read("r.txt"), c.file);
  }
}

TEST_F(ChannelsTest, AFailedCloseCountsAsClosedAndARetriedCloseWritesTheRest) {
  channels.open(dir / "c.txt", 1, FileMode::Output);
  channels.write(1, "abc");
  {
    // One byte of "abc" gets through. The failed close keeps the other two for a second close,
    // although the channel already counts as closed and refuses writes with 52.
    FileSizeLimit full(1);
    EXPECT_EQ(failureCode([&] { channels.close(1); }), 61);
  }
  EXPECT_FALSE(channels.isOpen(1));
  EXPECT_EQ(failureCode([&] { channels.write(1, "x"); }), 52);
  channels.close(1);
  EXPECT_EQ(dir.read("c.txt"), "abc");

  channels.open(dir / "d.txt", 1, FileMode::Append);
  channels.write(1, "given up");
  {
    FileSizeLimit full(0);
    EXPECT_EQ(failureCode([&] { channels.close(1); }), 61);
  }
  // Opening the channel again in place of retrying the close does not lose the held bytes: "given
  // up" still reaches the file, ahead of the new "+".
  channels.open(dir / "d.txt", 1, FileMode::Append);
  channels.write(1, "+");
  channels.close(1);
  EXPECT_EQ(dir.read("d.txt"), "given up+");
}

// The names in the directory, the temporary files of unfinished outputs included.
std::vector<std::string> namesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted to make them comparable
  // with fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Uses lstat so that a symbolic link reports its own type and not that of its target; the test of
// links relies on this. If the call fails, the zeroed structure gives a mode of 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode;
}

TEST_F(ChannelsTest, AnOutputReplacesTheFileOnlyWhenItIsClosedWhole) {
  dir.write("p.swi", "old\r\n");
  ::chmod((dir / "p.swi").c_str(), 0604);
  channels.open(dir / "p.swi", 1, FileMode::Output);
  channels.write(1, "new");
  channels.endLine(1);
  // Until the close the old file is there as it was, the new one beside it.
  EXPECT_EQ(dir.read("p.swi"), "old\r\n");
  const auto during = namesIn(dir);
  // Two names are expected, the old file and the one being written. The temporary name starts with
  // a dot, which sorts before "p", so it is the first of the two.
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(during[0].starts_with(".p.swi.")) << during[0];
  EXPECT_TRUE(channels.close(1));
  EXPECT_EQ(dir.read("p.swi"), "new\r\n");
  EXPECT_EQ(modeOf(dir / "p.swi") & 07777, 0604u) << "the replaced file's permission bits";
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"p.swi"});

  // Root replaces another user's file as that user's.
  if (::geteuid() == 0) {
    // Giving a file to another user needs root. The replacement is a new file, which would belong
    // to root unless the owner and group were carried over.
    ASSERT_EQ(::chown((dir / "p.swi").c_str(), 4321, 4322), 0);
    channels.open(dir / "p.swi", 1, FileMode::Output);
    EXPECT_TRUE(channels.close(1));
    struct stat info {};
    ::stat((dir / "p.swi").c_str(), &info);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
  }

  // A new file gets 0666 less the umask, as a created file always did.
  const mode_t mask = ::umask(027);
  // The open and the close both happen under the changed umask, so it does not matter which of
  // them settles the mode: 0666 without the bits of 027 is 0640. The umask belongs to the whole
  // process and is put back straight after.
  channels.open(dir / "n.swi", 1, FileMode::Output);
  EXPECT_TRUE(channels.close(1));
  ::umask(mask);
  EXPECT_EQ(modeOf(dir / "n.swi") & 07777, 0640u);
  EXPECT_EQ(dir.read("n.swi"), "");
}

TEST_F(ChannelsTest, AnOutputThroughASymbolicLinkReplacesTheFileItPointsTo) {
  ::mkdir((dir / "real").c_str(), 0777);
  dir.write("real/p.swi", "old");
  // The three links cover one step, two steps (chain.swi to link.swi to real/p.swi) and a target
  // that does not exist yet, which the output must create.
  ASSERT_EQ(::symlink("real/p.swi", (dir / "link.swi").c_str()), 0);
  ASSERT_EQ(::symlink("link.swi", (dir / "chain.swi").c_str()), 0);
  ASSERT_EQ(::symlink("real/made.swi", (dir / "dangling.swi").c_str()), 0);
  for (const char* name : {"link.swi", "chain.swi", "dangling.swi"}) {
    SCOPED_TRACE(name);
    channels.open(dir / name, 1, FileMode::Output);
    channels.write(1, name);
    EXPECT_TRUE(channels.close(1));
    // Replacing the name that was given would turn the link into a regular file. The link must
    // survive and the file behind it must change.
    EXPECT_TRUE(S_ISLNK(modeOf(dir / name)));
    EXPECT_EQ(dir.read(name), name);
  }
  // Two of the links lead to this file. The loop writes through chain.swi after link.swi, so the
  // later text is the one that stays.
  EXPECT_EQ(dir.read("real/p.swi"), "chain.swi");
  EXPECT_EQ(dir.read("real/made.swi"), "dangling.swi");
  EXPECT_EQ(namesIn(dir),
            (std::vector<std::string>{"chain.swi", "dangling.swi", "link.swi", "real"}));
}

TEST_F(ChannelsTest, AnOutputThatFailedOrWasNeverClosedLeavesTheOldFile) {
  dir.write("p.swi", "old\r\n");
  // A write given up: later ones are for the caller to skip, the close says so.
  channels.open(dir / "p.swi", 1, FileMode::Output);
  channels.write(1, "new");
  // After this the close reports false without raising a failure, drops the temporary file and
  // leaves the old one in place. A caller must look at the result of close to learn whether the
  // file was replaced.
  channels.giveUp(1);
  EXPECT_TRUE(channels.failed(1));
  EXPECT_FALSE(channels.close(1));
  EXPECT_FALSE(channels.isOpen(1));
  EXPECT_EQ(dir.read("p.swi"), "old\r\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"p.swi"});

  // A close that failed and was given up.
  channels.open(dir / "p.swi", 1, FileMode::Output);
  channels.write(1, "new");
  {
    FileSizeLimit full(1);
    EXPECT_EQ(failureCode([&] { channels.close(1); }), 61);
  }
  // The other way out after a failed close: where a second close would try to write the rest, this
  // drops the unfinished file, including the byte that got through.
  channels.discard(1);
  EXPECT_EQ(dir.read("p.swi"), "old\r\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"p.swi"});

  // The program ends while the file is written.
  channels.open(dir / "p.swi", 1, FileMode::Output);
  channels.write(1, "new");
  channels.endLine(1);
  // Ending a line does not make an output final; that takes its own close. closeAll drops the
  // unfinished file even though no write has failed.
  channels.closeAll();
  EXPECT_EQ(dir.read("p.swi"), "old\r\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"p.swi"});

  // An open given up.
  channels.openFailed(1, FileMode::Input);
  // Nothing was opened, yet the channel now counts as occupied and failed: a new open gets 55
  // until a close has returned false once and cleared the mark.
  EXPECT_TRUE(channels.failed(1));
  EXPECT_EQ(failureCode([&] { channels.open(dir / "q", 1, FileMode::Output); }), 55);
  EXPECT_FALSE(channels.close(1));
  EXPECT_FALSE(channels.failed(1));
  EXPECT_TRUE(channels.close(1)) << "a channel that is not open";
}

TEST_F(ChannelsTest, AnOutputToAReadOnlyFileOrDirectoryIsRefused) {
  // Putting a new file in place of an old one needs write permission on the directory alone, so a
  // read-only file could be replaced without complaint. The refusal with 75 has to come from
  // looking at the file itself.
  dir.write("ro.swi", "old");
  ::chmod((dir / "ro.swi").c_str(), 0444);
  ::mkdir((dir / "locked").c_str(), 0555);
  // Root is refused nothing by file permissions: the checks run as nobody.
  auto check = [&] {
    // Counts the wrong answers, because a child process can hand back just a small number as its
    // exit status: 0 to 2 from here, and 100 if changing the user failed.
    int failures = 0;
    failures += failureCode([&] { channels.open(dir / "ro.swi", 1, FileMode::Output); }) != 75;
    failures +=
        failureCode([&] { channels.open(dir / "locked/x.swi", 1, FileMode::Output); }) != 75;
    return failures;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(check(), 0);
  } else {
    ::chmod(dir.path().c_str(), 0777);
    // The change of user cannot be undone, so it happens in a child and the test itself stays
    // root. The child leaves through _exit, so no destructors run there and the directory still
    // belongs to the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group has to change first: once the user is no longer root, the process may not change
      // its group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
      ::_exit(check());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "refusals that did not give 75";
  }
  EXPECT_EQ(dir.read("ro.swi"), "old");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"locked", "ro.swi"}));
}

TEST_F(ChannelsTest, AGivenUpLogIsFailedAndItsLastLineIsEndedAtTheClose) {
  for (rlim_t limit : {0, 3}) {
    SCOPED_TRACE(limit);
    std::remove((dir / "log.txt").c_str());
    channels.open(dir / "log.txt", 100, FileMode::Append);
    channels.write(100, "abcdef");
    {
      FileSizeLimit full(limit);
      EXPECT_EQ(failureCode([&] { channels.endLine(100); }), 61);
    }
    // The limit is gone by now, so the rest of the line can still be written. With limit 3 "abc"
    // was already out, and the file must not hold it twice.
    channels.giveUp(100);
    EXPECT_TRUE(channels.failed(100));
    EXPECT_EQ(channels.column(100), 0);
    // The close returns false because of the earlier failure, although the file turns out
    // complete. Unlike a failed output, a failed log keeps its text.
    EXPECT_FALSE(channels.close(100));
    EXPECT_EQ(dir.read("log.txt"), "abcdef\r\n");
  }
}

TEST_F(ChannelsTest, AFieldThatFailsToConvertIsPassedOverWhenGivenUp) {
  dir.write("f.swi", " 1 \r\n 1E+39 \r\n 3 \r\n");
  channels.open(dir / "f.swi", 1, FileMode::Input);
  EXPECT_EQ(channels.readNumberField(1), 1.0f);
  // 1E+39 is well-formed but larger than a float can hold, about 3.4E+38, which gives 6. The
  // reader stays in front of the field until giveUp passes over it, so a retry fails in the same
  // way.
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 6);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 6) << "a retry reads it again";
  channels.giveUp(1);
  EXPECT_EQ(channels.readNumberField(1), 3.0f);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 62);
  // There is no field to pass over at the end of the file, so giving up changes nothing and the
  // next read gives 62 again.
  channels.giveUp(1);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 62);
}

TEST_F(ChannelsTest, InputFieldsAcrossTheReadsOfALargeFile) {
  // Fields that lie across the pieces the file is read in, one of them longer
  // than a piece (and than a text field keeps), and a Ctrl+Z far into the file.
  const std::string spaces(20000, ' ');
  const std::string longText(100000, 't');
  dir.write("big.txt", spaces + "12.5" + spaces + "\r\n" + longText + "\r\n" +
                           std::string(16383, ' ') + "7\r" + "\n8" + spaces + "\x1a" + " 9 ");
  channels.open(dir / "big.txt", 1, FileMode::Input);
  EXPECT_EQ(channels.readNumberField(1), 12.5f);
  // The field is cut to its first kTextFieldLimit characters, but the reader still goes on to the
  // line end. Otherwise the number read next would start inside the run of letters.
  EXPECT_EQ(channels.readTextField(1), longText.substr(0, kTextFieldLimit));
  EXPECT_EQ(channels.readNumberField(1), 7.0f);
  EXPECT_EQ(channels.readNumberField(1), 8.0f);
  // The 9 is in the file but lies behind the Ctrl+Z, which ends the input.
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 62);
}

TEST_F(ChannelsTest, FieldsReadTheSameWhereverThePiecesOfTheFileEnd) {
  // The same fields after so many spaces that each of their bytes in turn
  // comes last in the first piece read (16384 bytes), and without them.
  const std::string fields =
      "1E30\t7,\xff"
      "3\n\t 1E3\n\t\"q,u\" , 5 \r\n\"open\r\n 12  ,x\r \r\n7 \t8\r\n -2.5";
  auto readAll = [&](const std::string& bytes) {
    dir.write("f.txt", bytes);
    Channels reader;
    reader.open(dir / "f.txt", 1, FileMode::Input);
    std::string got;
    // Forty reads go well beyond the last field, so the code at the end of the file is part of the
    // comparison too. One read in three takes text, so numbers and texts meet different kinds of
    // fields.
    for (int k = 0; k < 40; ++k) {
      const int code = failureCode([&] {
        got += k % 3 == 1 ? reader.readTextField(1) : std::to_string(reader.readNumberField(1));
      });
      // A field that fails with 6 would fail again on each later read and hide what follows it, so
      // it is passed over.
      if (code == 6) reader.giveUp(1);
      got += "|" + std::to_string(code) + "|";
    }
    return got;
  };
  const std::string expected = readAll(fields);
  // At a lead of 16384 minus the length of the fields, their last byte is the last of the first
  // piece; at 16384 their first byte opens the second piece. The leads between put the boundary
  // after each byte in turn, including inside CR LF and inside quotes, and the two smaller leads
  // end the file just short of it.
  for (std::size_t lead = 16384 - fields.size() - 2; lead <= 16384; ++lead) {
    SCOPED_TRACE(lead);
    ASSERT_EQ(readAll(std::string(lead, ' ') + fields), expected);
  }
}

TEST_F(ChannelsTest, AFieldOfAnyLengthIsReadInBoundedMemory) {
  // A project file of one 32 MB number field and a 32 MB text field, written
  // in pieces so that the test itself never holds it.
  constexpr std::size_t kHuge = std::size_t{32} << 20;
  {
    std::ofstream out(dir / "huge.swi", std::ios::binary);
    const std::string zeros(1 << 20, '0');
    for (std::size_t n = 0; n < kHuge; n += zeros.size()) out << zeros;
    // The 32 MB of zeros and this ending form one number with the value 2.5, so the reader has to
    // get past the leading zeros without storing them.
    out << "2.5\r\n";
    const std::string text(1 << 20, 't');
    for (std::size_t n = 0; n < kHuge; n += text.size()) out << text;
    out << "\r\n 7 \r\n";
  }
  auto peakKib = [] {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // This is the highest resident size so far, in KiB on Linux, and it does not fall when memory
    // is freed. The difference of two readings therefore also catches a buffer that was released
    // before the second one. The bound below is 8 MiB, a quarter of one field.
    return usage.ru_maxrss;
  };
  const long before = peakKib();
  channels.open(dir / "huge.swi", 1, FileMode::Input);
  EXPECT_EQ(channels.readNumberField(1), 2.5f);
  EXPECT_EQ(channels.readTextField(1), std::string(kTextFieldLimit, 't'));
  EXPECT_EQ(channels.readNumberField(1), 7.0f);
  EXPECT_EQ(failureCode([&] { channels.readNumberField(1); }), 62);
  channels.close(1);
  // Holding either field would take 32 MB at least; the reader holds a few
  // pieces of 16 KiB.
  EXPECT_LT(peakKib() - before, 8 * 1024) << "KiB more at the peak";
}

TEST_F(ChannelsTest, AnInputReadsWhatItsFieldsNeedNotTheWholeFile) {
  std::ifstream io("/proc/self/io");
  if (!io) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
  // Two fields, then a gigabyte that is never read (a hole of the file system).
  dir.write("huge.swi", " 70 \r\n 9.81 \r\n");
  // Makes the file longer without writing data; the added part reads as zero bytes and takes next
  // to no disk space.
  ASSERT_EQ(::truncate((dir / "huge.swi").c_str(), 1L << 30), 0);
  // The rchar entry counts the bytes that the read calls of this process returned, whether or not
  // they came from the cache. Reading the entry adds a little to it, which the bound of 1 MiB
  // leaves room for.
  auto bytesRead = [] {
    std::ifstream in("/proc/self/io");
    for (std::string key; in >> key;) {
      long long value = 0;
      in >> value;
      if (key == "rchar:") return value;
    }
    return -1LL;
  };
  const long long before = bytesRead();
  channels.open(dir / "huge.swi", 1, FileMode::Input);
  EXPECT_EQ(channels.readNumberField(1), 70.0f);
  EXPECT_EQ(channels.readNumberField(1), 9.81f);
  channels.close(1);
  EXPECT_LT(bytesRead() - before, 1 << 20);
}

TEST_F(ChannelsTest, DeleteTakesTheNameLiterally) {
  dir.write("x1", "");
  dir.write("x2", "");
  // As a pattern this would match both x1 and x2. Taken literally it names no file, hence 53 and
  // both files still there.
  EXPECT_EQ(failureCode([&] { deleteFile(dir / "x?"); }), 53);
  EXPECT_EQ(failureCode([&] { deleteFile(dir / "*"); }), 53);
  EXPECT_TRUE(dir.exists("x1"));
  EXPECT_TRUE(dir.exists("x2"));
  deleteFile(dir.path() + "\\x1");
  EXPECT_FALSE(dir.exists("x1"));
  EXPECT_EQ(failureCode([&] { deleteFile(dir / "x1"); }), 53);
  EXPECT_EQ(failureCode([&] { deleteFile(dir / "nodir/x2"); }), 76);
  EXPECT_EQ(failureCode([&] { deleteFile(""); }), 64);
  // A directory is not deleted as if it were a file; the answer is the code for refused access.
  EXPECT_EQ(failureCode([&] { deleteFile(dir.path()); }), 75);
}

TEST(DeleteFile, AProtectedFileGives75EvenForRoot) {
  // The process file system refuses every unlink, whoever asks.
  if (::access("/proc/version", F_OK) != 0) GTEST_SKIP() << "no /proc";
  EXPECT_EQ(failureCode([] { deleteFile("/proc/version"); }), 75);
}

// A viewer's run without a graphical session, unless a test sets one.
struct ViewerRun {
  test::ScopedEnv display{"DISPLAY", std::nullopt};
  test::ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
  int handedOver = 0;
  // The hook holds a pointer to this object, so the ViewerRun has to outlive the openViewer call.
  // The stop hook stays empty, which openViewer has to accept.
  ViewerHooks hooks() {
    return {.handOver = [this] { ++handedOver; }, .stop = {}};
  }
};

TEST(OpenViewer, TriesTheCommandsInOrderUntilOneStartsAndDoesNotFailAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> commands;
    int code;          // 0: opened
    const char* mark;  // what the command that ran wrote
  };
  // With sh -c the first argument after the script becomes $0 and the next one $1. The "-" in the
  // cases fills $0, so the letter lands in $1 and shows which command ran.
  const std::string write = "echo \"$1\" > mark";
  const std::vector<Case> cases = {
      {"one that starts", {{"sh", "-c", write, "-", "a"}}, 0, "a\n"},
      {"the first that starts",
       {{"plovenka-no-such-program"}, {"sh", "-c", write, "-", "b"}, {"sh", "-c", write, "-", "c"}},
       0,
       "b\n"},
      {"after one that exits 1 at once", {{"false"}, {"sh", "-c", write, "-", "d"}}, 0, "d\n"},
      {"after one that a signal ends at once",
       {{"sh", "-c", "kill -TERM $$"}, {"sh", "-c", write, "-", "e"}},
       0,
       "e\n"},
      {"a break key ends none at once: no other is tried",
       {{"sh", "-c", "echo f > mark; kill -INT $$"}, {"sh", "-c", write, "-", "g"}},
       0,
       "f\n"},
      {"none that starts", {{"plovenka-no-such-program"}, {"false"}}, 5, nullptr},
      {"none at all", {}, 5, nullptr},
      {"only empty ones", {{}, {}}, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto here = std::filesystem::current_path();
    // The scripts write "mark" into the current directory. failureCode turns a failure into a
    // number, so the old directory is restored in the failing cases as well.
    std::filesystem::current_path(dir.path());
    ViewerRun run;
    const int code = failureCode([&] { openViewer(c.commands, run.hooks()); });
    std::filesystem::current_path(here);
    EXPECT_EQ(code, c.code);
    if (c.mark != nullptr) {
      EXPECT_EQ(dir.read("mark"), c.mark);
    }
  }
}

TEST(OpenViewer, AViewerThatFailsAfterASecondWasUsed) {
  ViewerRun run;
  // The exit status 3 comes after more than a second, so it no longer counts as a failed start:
  // openViewer returns normally and does not go on to report 5.
  openViewer({{"sh", "-c", "sleep 1.2; exit 3"}}, run.hooks());
  EXPECT_EQ(run.handedOver, 1);
}

TEST(OpenViewer, AViewerWithoutAGraphicalSessionKeepsTheTerminalAndHasTheBreakKey) {
  TempDir dir;
  ViewerRun run;
  // The viewer sends the break key's signals to the program, which ignores
  // them while it waits; the viewer itself starts with them at their defaults.
  openViewer({{"sh", "-c",
               "kill -INT $PPID; kill -QUIT $PPID; sleep 0.1; "
               "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"$0\"",
               dir / "ignored"}},
             run.hooks());
  EXPECT_EQ(run.handedOver, 1);
  const std::string ignored = dir.read("ignored");
  if (!ignored.empty()) {
    // The mask is hexadecimal with bit n-1 for signal n: SIGINT (2) is 0x2 and SIGQUIT (3) is 0x4,
    // together 0x6. Ignored signals are inherited through exec, so the child has to reset them
    // before the viewer starts.
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & 0x6u, 0u) << ignored;
  }
  struct sigaction now {};
  // With no new action given, this call just reads the current one.
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the break key's handling is restored";
}

// Even an empty handler matters: a caught signal interrupts a blocking wait, while an ignored one
// would leave it asleep.
extern "C" void onViewerSignal(int /*signal*/) {}

// When the program is asked to end while it waits, the viewer is hung up,
// killed after a moment where it ignores the hang-up, and reaped before
// openViewer returns. The viewer wakes the wait with SIGUSR1 once it has
// written its process id, and the program is then asked to end.
TEST(OpenViewer, TheWaitEndsWhenTheProgramIsAskedToEndAndTheViewerWithIt) {
  struct Case {
    const char* what;
    // The id is written before the signal is sent, so the stop hook finds it when the wait wakes.
    // Through exec, sleep takes over the shell's process id, so that id names the process to be
    // ended, and an ignored hang-up stays ignored.
    const char* script;
    std::chrono::milliseconds least;
  };
  const Case cases[] = {
      {"ends at the hang-up", "echo $$ > \"$0\"; kill -USR1 $PPID; exec sleep 30",
       std::chrono::milliseconds(0)},
      {"ignores it", "trap '' HUP; echo $$ > \"$0\"; kill -USR1 $PPID; exec sleep 30",
       std::chrono::milliseconds(400)},
  };
  struct sigaction wake {
  }, previous{};
  // The structure starts zeroed, so SA_RESTART is not set and the interrupted call returns instead
  // of being resumed.
  wake.sa_handler = onViewerSignal;
  sigemptyset(&wake.sa_mask);
  sigaction(SIGUSR1, &wake, &previous);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ViewerRun run;
    const auto before = std::chrono::steady_clock::now();
    openViewer({{"sh", "-c", c.script, dir / "pid"}},
               {.handOver = {}, .stop = [&] { return !dir.read("pid").empty(); }});
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_GE(took, c.least);
    EXPECT_LT(took, std::chrono::seconds(5));
    const pid_t viewer = static_cast<pid_t>(std::stol(dir.read("pid")));
    // Signal 0 only asks whether the process exists. A process that has ended but is not yet
    // reaped would still be found, so ESRCH proves both.
    EXPECT_TRUE(::kill(viewer, 0) != 0 && errno == ESRCH) << "the viewer is gone and reaped";
  }
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(OpenViewer, ADesktopViewerRunsDetachedAndIsNoChildOfTheProgram) {
  if (::access("/proc/self/stat", F_OK) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  ViewerRun run;
  // Has to come after run, whose own member clears the same variable.
  const test::ScopedEnv display("DISPLAY", ":7");
  const auto before = std::chrono::steady_clock::now();
  openViewer({{"sh", "-c",
               "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); "
               "session=$(cut -d' ' -f6 /proc/$$/stat); "
               "printf '%s\\nsession %s\\n' \"$fds\" $((session == $$)) > \"$0.tmp\"; "
               "mv \"$0.tmp\" \"$0\"; sleep 3",
               dir / "detached"}},
             run.hooks());
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_EQ(run.handedOver, 0);
  EXPECT_GE(took, std::chrono::milliseconds(900)) << "watched for a second";
  EXPECT_LT(took, std::chrono::milliseconds(2500)) << "not waited for";
  // The viewer is no child of ours: nothing is left to reap.
  int status = 0;
  // A child still running would give 0 here, and a finished one its process id. Only a program
  // without children gets -1 with ECHILD, and the script sleeps for three seconds, so it cannot
  // simply have ended unnoticed.
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  // Waits up to four seconds, 200 times 20 ms. The script fills a temporary file and renames it,
  // so once the content appears it is complete.
  for (int i = 0; i < 200 && dir.read("detached").empty(); ++i) ::usleep(20'000);
  EXPECT_EQ(dir.read("detached"), "/dev/null\n/dev/null\n/dev/null\nsession 1\n");
}

TEST(OpenViewer, InAGraphicalSessionATerminalBrowserKeepsTheTerminal) {
  TempDir dir;
  dir.write("w3m", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/mark\"\n");
  ::chmod((dir / "w3m").c_str(), 0755);
  ViewerRun run;
  const test::ScopedEnv display("WAYLAND_DISPLAY", "wayland-0");
  openViewer({{dir / "w3m", "a.htm"}}, run.hooks());
  EXPECT_EQ(run.handedOver, 1);
  EXPECT_EQ(dir.read("mark"), "a.htm\n");
  // A failing desktop viewer is failure 5 as well, after it the terminal browser.
  EXPECT_EQ(failureCode([&] { openViewer({{"false"}}, run.hooks()); }), 5);
  // Still 1 from the first call: a desktop viewer does not take over the terminal, whether or not
  // it fails.
  EXPECT_EQ(run.handedOver, 1);
}

TEST(OpenViewer, TheViewerInheritsNoChannel) {
  TempDir dir;
  Channels channels;
  channels.open(dir / "channel.txt", 100, FileMode::Append);
  ViewerRun run;
  // The shell lists its own open descriptors while the channel is open in the program. An
  // inherited one would appear as a link to channel.txt.
  openViewer({{"sh", "-c", "ls -l /proc/$$/fd > \"$0\"", dir / "fds.txt"}}, run.hooks());
  const std::string fds = dir.read("fds.txt");
  if (fds.empty()) GTEST_SKIP() << "no /proc to list the descriptors";
  EXPECT_EQ(fds.find("channel.txt"), std::string::npos) << fds;
}

}  // namespace
}  // namespace plovenka
