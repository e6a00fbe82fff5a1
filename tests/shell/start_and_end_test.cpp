// Whole-program runs of start-up, the fixed screens and the normal end.

#include <gtest/gtest.h>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/screens.h"
#include "support/platform.h"
#include "support/program_run.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

// Runs the program from start-up to its end on scripted keys and compares screens, the run log and
// the files left behind. The expected logs are put together from the blocks below, one for each
// recurring procedure, in the order the screens follow one another. A change to a logged text
// therefore belongs in its block, while a change in the flow belongs in the tests. The later tests
// vary the configuration and the files on disk around the same short run: a key for the splash
// screen, 4 in the main menu, a key for the end screen.
const std::vector<std::string> kTapeta = {"Procedura - Tapeta", "Začátek - tapeta",
                                          "Konec - tapeta"};

// The code is logged in decimal with a space after it: 'x' gives "120 ". F1 has no character of
// its own and is expected as 0.
std::vector<std::string> keyWait(int code) {
  return {"Procedura - Stisk libovolné klávesy", "Začátek - Stisk klávesy",
          "Stisk klávesy - ASCII kód: " + std::to_string(code) + " ", "Konec - Stisk klávesy"};
}

// The start and end banners expect the same date and time, so these comparisons need a clock that
// stands still during the run.
const std::vector<std::string> kStartBanner = {
    "* * * Start aplikace * * * ", "Aplikace Plovenka verze 1.0.0",
    "Datum spuštění: 12-22-2026 / Čas spuštění: 14:05:09"};
const std::vector<std::string> kNulovani = {"Procedura - Nulování", "Začátek - Nulování proměn",
                                            "Konec - Nulování proměn"};
// The last entry is a real blank line with its own CR LF; the line end after the row of 69 signs
// alone would not produce it.
const std::vector<std::string> kEndBanner = {"* * * Konec aplikace * * *",
                                             "Datum ukončení: 12-22-2026 / Čas ukončení: 14:05:09",
                                             std::string(69, '='), ""};

TEST(StartAndEnd, ChoosingFourAtOnceDrawsEveryScreenAndLogsTheWholeRun) {
  // A snapshot stands before the key that leaves its screen, so it catches the screen while the
  // program waits there.
  ProgramRun run("<Snap>x<Snap>4<Enter><Snap><F1>");
  EXPECT_EQ(run.run(), "");
  ASSERT_EQ(run.snaps().size(), 3u);
  expectScreen(run.snaps()[0], "splash");
  expectScreen(run.snaps()[1], "main_menu");
  expectScreen(run.snaps()[2], "end_screen");
  expectLines(
      run.log(),
      kStartBanner + kTapeta +
          std::vector<std::string>{"Procedura - Splash screen", "Začátek - Splash screen"} +
          kTapeta + std::vector<std::string>{"Konec - Splash screen"} + keyWait('x') + kNulovani +
          std::vector<std::string>{"Nový projekt"} + kTapeta +
          std::vector<std::string>{"Začátek - Menu nový projekt",
                                   "Menu nový projekt - Konec aplikace", "Procedura - Konec"} +
          kTapeta + keyWait(0) + kEndBanner);
}

TEST(StartAndEnd, AboutScreenThenWrongChoiceThenEnd) {
  // The space ends the wait on the about screen, so the menu receives "01". That is refused
  // although its number is 1: choices are compared as text. The wrong choice leads through the
  // reset again before the menu is redrawn.
  ProgramRun run("x3<Enter><Snap> 01<Enter>4<Enter>y");
  run.run();
  ASSERT_EQ(run.snaps().size(), 1u);
  expectScreen(run.snaps()[0], "about");
  const auto log = run.log();
  const auto about = std::find(log.begin(), log.end(), "Procedura - About");
  ASSERT_NE(about, log.end());
  expectLines(
      std::vector<std::string>(about, log.end()),
      std::vector<std::string>{"Procedura - About"} + kTapeta + keyWait(' ') + kNulovani +
          std::vector<std::string>{"Nový projekt"} + kTapeta +
          std::vector<std::string>{"Začátek - Menu nový projekt",
                                   "Menu nový projekt - Špatná volba"} +
          kNulovani + std::vector<std::string>{"Nový projekt"} + kTapeta +
          std::vector<std::string>{"Začátek - Menu nový projekt",
                                   "Menu nový projekt - Konec aplikace", "Procedura - Konec"} +
          kTapeta + keyWait('y') + kEndBanner);
}

// The normal end with deltmp=1 deletes the run log of this run, in the
// working directory or in the pathtmp= one, and nothing else: a log of the
// same name in the other place stays. With deltmp=0 the log stays, whole.
struct LogDeletion {
  const char* name;
  std::string_view cfg;
  const char* log;    // where this run's log goes
  const char* other;  // a log of an earlier run elsewhere
  // Whether this run's own log is expected to be gone at the end; the other log must stay in
  // either case.
  bool deleted;
};

void PrintTo(const LogDeletion& c, std::ostream* out) {
  *out << c.name;
}

class NormalEnd : public ::testing::TestWithParam<LogDeletion> {};

// Every file under the working directory, by its path there.
std::vector<std::string> filesHere() {
  // Folders are left out, so an empty logs folder does not count as a leftover.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    // Entries come as "./logs/plovenka.log"; the relative path drops the "./", and the generic
    // form keeps forward slashes on Windows too, as the expected names have them.
    if (entry.is_regular_file())
      names.push_back(entry.path().lexically_relative(".").generic_string());
  }
  // Directory iteration has no defined order, so both lists are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(NormalEnd, DeletesTheRunLogOnlyWhenConfigured) {
  const LogDeletion& c = GetParam();
  ProgramRun run("x4<Enter>k", c.cfg);
  constexpr std::string_view kOther = "an earlier run\r\n";
  // Its text is compared again after the run, which shows that the log was neither appended to nor
  // replaced.
  writeFile(c.other, kOther);
  // When the other log lies in the working directory, writeFile makes no logs folder, yet this
  // run's log has to go there.
  std::filesystem::create_directories("logs");
  EXPECT_EQ(run.run(), "");
  EXPECT_TRUE(run.terminal.finished());

  std::vector<std::string> expected = {c.other, "plovenka.cfg"};
  if (!c.deleted) expected.emplace_back(c.log);
  std::sort(expected.begin(), expected.end());
  // The whole list is compared, so a file left behind unexpectedly fails the test as well as a
  // wrong deletion.
  EXPECT_EQ(filesHere(), expected);
  EXPECT_EQ(readFile(c.other), kOther);
  if (!c.deleted) {
    const auto log = linesOf(readFile(c.log));
    ASSERT_GE(log.size(), kEndBanner.size());
    // The last four lines; the size check before it keeps the start of the range inside the log.
    expectLines(std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(kEndBanner.size()),
                                         log.end()),
                kEndBanner);
  }
}

// One case writes the folder with a trailing backslash, which must name the same place. In the
// last case the value is "1 0": it begins with 1 but is not exactly 1, so the log stays.
INSTANTIATE_TEST_SUITE_P(
    Deltmp, NormalEnd,
    ::testing::Values(LogDeletion{.name = "InTheWorkingDirectory",
                                  .cfg = "pathtmp=standard\r\nbackup=1\r\ndeltmp=1\r\n",
                                  .log = "plovenka.log",
                                  .other = "logs/plovenka.log",
                                  .deleted = true},
                      LogDeletion{.name = "KeptInTheWorkingDirectory",
                                  .cfg = "pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n",
                                  .log = "plovenka.log",
                                  .other = "logs/plovenka.log",
                                  .deleted = false},
                      LogDeletion{.name = "InThePathtmpDirectory",
                                  .cfg = "pathtmp=logs\r\nbackup=1\r\ndeltmp=1\r\n",
                                  .log = "logs/plovenka.log",
                                  .other = "plovenka.log",
                                  .deleted = true},
                      LogDeletion{.name = "KeptInThePathtmpDirectory",
                                  .cfg = "pathtmp=logs\\\r\nbackup=1\r\ndeltmp=0\r\n",
                                  .log = "logs/plovenka.log",
                                  .other = "plovenka.log",
                                  .deleted = false},
                      LogDeletion{.name = "OnlyForOneExactly",
                                  .cfg = "pathtmp=logs\r\nbackup=1\r\ndeltmp=1 0\r\n",
                                  .log = "logs/plovenka.log",
                                  .other = "plovenka.log",
                                  .deleted = false}),
    [](const auto& param) { return std::string(param.param.name); });

// deltmp=1 with the run log gone before the normal end (a second copy of the
// program in the same folder, with deltmp=1, that ended first deleted it):
// the failed deletion is shown, and since every file is closed by then, the
// handler, which would write its line to the log, ends the program instead of
// asking for another name. The name typed after it is never read, and nothing
// is deleted.
TEST(StartAndEnd, ARunLogGoneBeforeTheNormalEndEndsTheProgramWithoutAskingForAName) {
  SKIP_ON_WINDOWS("a file open there cannot be deleted by another program");
  StartedProgram s("kkeep.txt<Enter>", "pathtmp=standard\r\nbackup=1\r\ndeltmp=1\r\n");
  writeFile("keep.txt", "mine\r\n");
  ASSERT_TRUE(std::filesystem::remove("plovenka.log"));
  std::string farewell;
  try {
    Konec(s.app);
  } catch (const ProgramEnd& end) {
    farewell = end.farewell;
  }
  EXPECT_EQ(farewell,
            "Plovenka: error 52 (bad file name or number) while handling error 53 (file not "
            "found); the program ends.\n");
  expectScreen(s.screen(), "end_log_gone");
  EXPECT_FALSE(s.run.terminal.finished()) << "the name typed was read";
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"keep.txt", "plovenka.cfg"}));
  EXPECT_EQ(readFile("keep.txt"), "mine\r\n");
}

TEST(StartAndEnd, AConfigurationFileOrRunLogThatIsNoFileAsksForAnotherName) {
  SKIP_ON_WINDOWS("Windows has no FIFOs or device files to link to");
  // A folder, a FIFO (opened as it is, it would wait for a writer or reader
  // for ever) and a device: each is refused with 54, whose handler asks for a
  // new name before the run log is open, and the run goes on with that file.
  struct Case {
    const char* what;
    const char* name;
    const char* other;  // the name the user types
    bool (*make)(const char* name);
  };
  // The unary plus turns the lambda into a plain function pointer, the type that make holds.
  const auto folder = +[](const char* name) { return ::mkdir(name, 0777) == 0; };
  const auto fifo = +[](const char* name) { return ::mkfifo(name, 0666) == 0; };
  const auto device = +[](const char* name) {
    std::error_code failed;
    // A link is enough because opening it leads to the device. The error_code overload reports a
    // failure as false instead of throwing.
    std::filesystem::create_symlink("/dev/null", name, failed);
    return !failed;
  };
  const Case cases[] = {
      {"configuration file a folder", "plovenka.cfg", "jiny.cfg", folder},
      {"configuration file a FIFO", "plovenka.cfg", "jiny.cfg", fifo},
      {"configuration file a device", "plovenka.cfg", "jiny.cfg", device},
      {"run log a folder", "plovenka.log", "jiny.log", folder},
      {"run log a FIFO", "plovenka.log", "jiny.log", fifo},
      {"run log a device", "plovenka.log", "jiny.log", device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool cfg = std::string_view(c.name) == "plovenka.cfg";
    // The snapshot catches the question for another name; the typed name answers it, and the
    // remaining keys are those of a normal short run.
    ProgramRun run("<Snap>" + std::string(c.other) + "<Enter>x4<Enter>y", cfg ? "" : kDefaultCfg);
    // A replacement configuration is read, so it must exist beforehand; a replacement log is
    // created by the run itself.
    if (cfg) writeFile(c.other, kDefaultCfg);
    // Creating any of the three fails if the name is already taken, so a false here means the case
    // was never set up.
    ASSERT_TRUE(c.make(c.name));
    EXPECT_EQ(run.run(), "");
    ASSERT_EQ(run.snaps().size(), 1u);
    expectScreen(run.snaps()[0], cfg ? "cfg_not_a_file_handler" : "log_not_a_file_handler");
    // Nothing reached the log before it was open; then the whole run did.
    const auto log = linesOf(readFile(cfg ? "plovenka.log" : c.other));
    // Guards the range of three lines taken from the start of the log.
    ASSERT_GE(log.size(), kStartBanner.size());
    expectLines(std::vector<std::string>(log.begin(), log.begin() + 3), kStartBanner);
    EXPECT_EQ(log.back(), "");
  }
}

}  // namespace
}  // namespace plovenka::test
