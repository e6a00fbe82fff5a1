// The channels' files on Windows: binary mode, both separators, names through
// UTF-16, the crash-safe replace, and the faults Windows can make (a file held
// open by another program, a read-only file, a device name), each with its
// failure code.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/cp852.h"
#include "base/failure.h"
#include "console/channels.h"
#include "platform/application_folder.h"
#include "platform/process.h"
#include "platform/win32/error_codes.h"
#include "support/failure_code.h"

namespace plovenka {
namespace {

namespace fs = std::filesystem;

// Gives each test a new empty directory as the current one, so that the tests can use bare
// relative names and list everything a channel leaves behind.
class Win32Files : public ::testing::Test {
 protected:
  Win32Files() {
    wchar_t base[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, base);
    // The process number keeps test programs running side by side apart, the tick count one run
    // from the next.
    dir_ = fs::path(base) / ("plovenka-win32-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount64()));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  // Leaves the directory first, since Windows does not remove one that is some process's current
  // directory. The error code overload keeps a failed removal from throwing out of the destructor.
  ~Win32Files() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Binary mode keeps each CR and Ctrl-Z as it is on the disk; text mode would hide what these
  // tests look for.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    // A directory is listed in no promised order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  Channels channels;

 private:
  fs::path dir_;
  fs::path previous_;
};

TEST_F(Win32Files, LinesEndInOneCrLfAndCzechNamesAreTheirUnicodeNames) {
  fs::create_directory("sub");
  // Both separators, and a name in code page 852.
  for (const char* name : {"sub\\", "sub/"}) {
    SCOPED_TRACE(name);
    // The channel gets the name in CP852 bytes, while the check below opens the file by its UTF-16
    // name. They meet only if the channel converts the name.
    const std::string file = name + std::string("žába.txt"_cp);
    channels.open(file, 1, FileMode::Output);
    channels.write(1, "Nastavení"_cp);
    channels.endLine(1);
    channels.write(1, "konec");
    ASSERT_TRUE(channels.close(1));
    // The last text was written without endLine, so nothing may follow it. A file in text mode
    // would show \r\r\n in the middle.
    EXPECT_EQ(read(fs::path(L"sub\\\u017e\u00e1ba.txt")),
              std::string("Nastavení"_cp) + "\r\nkonec");
    channels.open(file, 2, FileMode::Input);
    EXPECT_EQ(channels.readTextField(2), "Nastavení"_cp);
    EXPECT_EQ(channels.readTextField(2), "konec");
    channels.close(2);
  }
  // Had a separator been taken as part of the name, a second entry would be here.
  EXPECT_EQ(entries(), std::vector<std::string>{"sub"});
}

TEST_F(Win32Files, AnOutputReplacesTheFileOnlyAtItsCloseAndLeavesNoTemporaryFile) {
  write("a.swi", "old\r\n");
  channels.open("a.swi", 1, FileMode::Output);
  channels.write(1, "new");
  channels.endLine(1);
  // Read while the channel is still open: the new line must not be visible under the real name
  // yet.
  EXPECT_EQ(read("a.swi"), "old\r\n");
  EXPECT_EQ(entries().size(), 2u);  // the temporary file beside it
  ASSERT_TRUE(channels.close(1));
  EXPECT_EQ(read("a.swi"), "new\r\n");
  // Given up: the old file stays as it was.
  channels.open("a.swi", 1, FileMode::Output);
  channels.write(1, "lost");
  channels.endLine(1);
  channels.discard(1);
  EXPECT_EQ(read("a.swi"), "new\r\n");
  // The list holds one name, so discard has removed its temporary file too.
  EXPECT_EQ(entries(), std::vector<std::string>{"a.swi"});
}

TEST_F(Win32Files, AnAppendContinuesAtTheFirstCtrlZOfTheTail) {
  // Two Ctrl-Z bytes, to tell the first from the last: the new text starts at byte 5 and neither
  // of them may remain.
  write("log.txt", "one\r\n\x1a\x1a");
  channels.open("log.txt", 1, FileMode::Append);
  channels.write(1, "two");
  channels.endLine(1);
  ASSERT_TRUE(channels.close(1));
  EXPECT_EQ(read("log.txt"), "one\r\ntwo\r\n");
}

TEST_F(Win32Files, FaultsGiveTheProgramsCodes) {
  fs::create_directory("dir");
  write("ro.txt", "x");
  ::SetFileAttributesW(L"ro.txt", FILE_ATTRIBUTE_READONLY);
  write("held.txt", "x");
  // Another program holds the file open and shares it with nobody.
  const HANDLE held = ::CreateFileW(L"held.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without the exclusive handle, the rows for held.txt would test an ordinary file.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  struct Case {
    const char* name;
    FileMode mode;
    int code;
  };
  // A file missing from an existing folder is 53, a missing folder 76. A directory or device
  // opened as a file gives 54, a file that refuses access 75, and a character that Windows forbids
  // in names 64.
  const Case cases[] = {
      {"missing.txt", FileMode::Input, 53},
      {"nowhere\\a.txt", FileMode::Input, 76},
      {"nowhere\\a.txt", FileMode::Output, 76},
      {"nowhere/a.txt", FileMode::Append, 76},
      {"dir", FileMode::Input, 54},
      {"dir", FileMode::Output, 54},
      {"NUL", FileMode::Input, 54},
      {"ro.txt", FileMode::Output, 75},
      {"ro.txt", FileMode::Append, 75},
      {"held.txt", FileMode::Input, 75},
      {"held.txt", FileMode::Output, 75},
      {"a\"b.txt", FileMode::Output, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::failureCode([&] { channels.open(c.name, 1, c.mode); }), c.code);
    // Frees channel 1 for the next row, even if an open succeeded that should have failed.
    channels.discard(1);
  }
  EXPECT_EQ(test::failureCode([] { deleteFile("missing.txt"); }), 53);
  EXPECT_EQ(test::failureCode([] { deleteFile("ro.txt"); }), 75);
  EXPECT_EQ(test::failureCode([] { deleteFile("held.txt"); }), 75);
  ::CloseHandle(held);
  // The same call gave 75 two lines up; 0 means no failure, so it was the open handle that stood
  // in the way.
  EXPECT_EQ(test::failureCode([] { deleteFile("held.txt"); }), 0);
  ::SetFileAttributesW(L"ro.txt", FILE_ATTRIBUTE_NORMAL);
}

// Several Windows errors share one code of the program, so the table is checked in this direction
// only.
TEST(Win32ErrorCodes, TheTableByMeaning) {
  using enum FailureCode;
  const std::pair<DWORD, FailureCode> cases[] = {
      {ERROR_FILE_NOT_FOUND, FileNotFound},
      {ERROR_PATH_NOT_FOUND, PathNotFound},
      {ERROR_INVALID_DRIVE, PathNotFound},
      {ERROR_ACCESS_DENIED, PathFileAccessError},
      {ERROR_SHARING_VIOLATION, PathFileAccessError},
      {ERROR_LOCK_VIOLATION, PathFileAccessError},
      {ERROR_WRITE_PROTECT, PathFileAccessError},
      {ERROR_INVALID_NAME, BadFileName},
      {ERROR_FILENAME_EXCED_RANGE, BadFileName},
      {ERROR_DISK_FULL, DiskFull},
      {ERROR_HANDLE_DISK_FULL, DiskFull},
      {ERROR_TOO_MANY_OPEN_FILES, TooManyFiles},
      {ERROR_FILE_EXISTS, FileAlreadyExists},
      {ERROR_NOT_READY, DiskNotReady},
      {ERROR_CRC, DiskMediaError},
      {ERROR_NOT_ENOUGH_MEMORY, OutOfMemory},
      {ERROR_GEN_FAILURE, DeviceIoError},  // anything the table lacks
  };
  for (const auto& [error, code] : cases) {
    EXPECT_EQ(failureCodeForWin32(error), code) << "error " << error;
  }
}

TEST(Win32Programs, AProgramIsWaitedForAndOneThatCannotStartOrFailsAtOnceIsFailureFive) {
  int handedOver = 0;
  // The stop hook is empty here and the handOver hook in the last call, so openViewer has to
  // manage without either.
  const ViewerHooks hooks{.handOver = [&] { ++handedOver; }, .stop = {}};
  const auto started = ::GetTickCount64();
  // Two pings are about a second apart. The bound of 500 ms leaves room for timing and still shows
  // that the call waited.
  openViewer({{"cmd", "/c", "ping -n 2 127.0.0.1 >NUL"}}, hooks);
  EXPECT_GE(::GetTickCount64() - started, 500u);
  // Checked before the later calls, which share the same counter.
  EXPECT_EQ(handedOver, 1) << "a program of BROWSER shares the console";
  EXPECT_EQ(test::failureCode([&] { openViewer({{"no-such-program-here"}}, hooks); }), 5);
  EXPECT_EQ(test::failureCode([&] { openViewer({{"cmd", "/c", "exit 1"}}, hooks); }), 5);
  // The next command is tried after one that fails.
  EXPECT_EQ(test::failureCode([&] {
              openViewer({{"no-such-program-here"}, {"cmd", "/c", "exit 1"}, {"cmd", "/c", "rem"}},
                         hooks);
            }),
            0);
  // The wait ends when the program is asked to end.
  const auto before = ::GetTickCount64();
  // Thirty pings would take about 29 seconds, so returning within 5 shows that the stop hook ended
  // the wait.
  openViewer({{"cmd", "/c", "ping -n 30 127.0.0.1 >NUL"}},
             {.handOver = {}, .stop = [] { return true; }});
  EXPECT_LT(::GetTickCount64() - before, 5000u);
}

TEST(Win32Programs, TheDefaultViewerIsTheShellsProgramForTheFile) {
  EXPECT_EQ(defaultViewer(), "explorer");
  // Separators as Windows has them; the name in UTF-8.
  EXPECT_EQ(systemPath("dir\\žába.htm"_cp), "dir\\žába.htm");
  // A forward slash stays as it is: the conversion changes the encoding of the name, not its
  // separators.
  EXPECT_EQ(systemPath("dir/a.htm"), "dir/a.htm");
}

TEST(Win32ApplicationFolder, IsTheFolderOfTheExe) {
  const fs::path before = fs::current_path();
  // Moves elsewhere first, so that the test cannot pass just because it was started in the
  // program's folder.
  fs::current_path(fs::temp_directory_path());
  wchar_t exe[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  enterApplicationFolder();
  // Compares the folders themselves, not their spelling, which may differ in case or in short
  // names.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), fs::path(exe).parent_path()));
  // The current directory belongs to the whole process and no fixture restores it here.
  fs::current_path(before);
}

}  // namespace
}  // namespace plovenka
