// The failure handler: its messages, branches and answers, on real failures
// of whole runs and on injected codes.

#include "app/error_handler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>

#include "base/cp852.h"
#include "support/file_size_limit.h"
#include "support/platform.h"
#include "support/program_run.h"

namespace plovenka::test {
namespace {

// Ends with a blank line, so a caller appends the prompt line itself: "Volba?" while the handler
// waits, "Volba? 2\n" once 2 has been typed.
const std::string kRetryMenu =
    "1 - Zkusit znova\n"
    "2 - Přeskočit (POZOR: Operační systém může do restartu stát nestabilním!)\n"
    "3 - Konec programu\n"
    "\n";

TEST(ErrorHandlerRun, MissingConfigurationFileEndsWithTheReinstallMessage) {
  ProgramRun run("", "");
  const std::string expected =
      "Číslo chyby:  53\n"
      "Soubor plovenka.cfg nenalezen!\n"
      "\n"
      "Proveďte novou instalaci aplikace!\n"
      "Aplikace Plovenka bude ukončena!\n";
  // No keys are scripted: a missing configuration file ends the program without offering the menu.
  EXPECT_EQ(run.run(), expected);  // printed again once the terminal is restored
  EXPECT_EQ(run.screenText(), expected);
  EXPECT_FALSE(fileExists("plovenka.log"));
}

TEST(ErrorHandlerRun, ShortConfigurationFileReportsEndOfFileAndSkipLeadsToTheDamagedMessage) {
  // The deltmp line that the later tests supply is left out, so the read after backup=1 meets the
  // end of the file and raises 62.
  ProgramRun run("<Snap>2<Enter>", "pathtmp=standard\r\nbackup=1\r\n");
  const std::string farewell = run.run();
  ASSERT_EQ(run.snaps().size(), 1u);
  const std::string shown =
      "Číslo chyby:  62\n"
      "Konec souboru plovenka.cfg!\n"
      "\n" +
      kRetryMenu + "Volba?\n";
  // Only the start of the snapshot is compared, up to and including the waiting prompt.
  EXPECT_EQ(run.snaps()[0].substr(0, shown.size()), shown);
  // Dropping the final newline of the expected text lets the typed answer continue the prompt
  // line: "Volba?" becomes "Volba? 2\n", and the message about the damaged file follows.
  EXPECT_EQ(farewell, shown.substr(0, shown.size() - 1) + " 2\n" +
                          "Soubor plovenka.cfg je poškozen\n"
                          "Proveďte novou instalaci aplikace!\n");
  EXPECT_FALSE(fileExists("plovenka.log"));
}

TEST(ErrorHandlerRun, MissingRunLogDirectoryGives76AndRetryAsksAgain) {
  // The directory nikde does not exist. Answer 1 repeats the failing open, which must bring up the
  // whole dialogue again, and 3 then ends the run with no farewell text.
  ProgramRun run("1<Enter>3<Enter>", "pathtmp=nikde\r\nbackup=1\r\ndeltmp=0\r\n");
  EXPECT_EQ(run.run(), "");
  const std::string once = "Číslo chyby:  76\nNeznámá cesta!\n\n" + kRetryMenu;
  EXPECT_EQ(run.screenText(), once + "Volba? 1\n" + once + "Volba? 3\n");
}

TEST(ErrorHandlerRun, ARunLogThatCannotBeOpenedAndIsSkippedLeavesTheRunWithoutALog) {
  // Every later log line is skipped without a word, the handler's own included.
  ProgramRun run("2<Enter>s3<Enter>x<Snap>4<Enter>k", "pathtmp=nikde\r\nbackup=1\r\ndeltmp=0\r\n");
  EXPECT_EQ(run.run(), "");
  // A second dialogue would have taken keys meant for the menus, so the script and the snapshot of
  // the main menu together show that none came.
  EXPECT_TRUE(run.terminal.finished());
  ASSERT_EQ(run.snaps().size(), 1u);
  expectScreen(run.snaps()[0], "main_menu");
  // Skipping must neither create the missing directory nor put the log in the working directory
  // instead.
  EXPECT_FALSE(fileExists("nikde"));
  EXPECT_FALSE(fileExists("plovenka.log"));
}

// A run-log directory the program may not write to: root may write anywhere
// but into /sys, so that is where a run as root looks.
std::string unwritableDirectory(WorkingDirectory& dir) {
  if (geteuid() != 0) {
    std::string path = dir.path() + "/ro";
    // Mode 0500 lets the owner list and enter the directory but not create files in it.
    mkdir(path.c_str(), 0500);
    return path;
  }
  const int fd = open("/sys/plovenka.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) close(fd);
  // errno still belongs to open here, because close runs only after a successful open. Only EACCES
  // counts: a /sys mounted read-only fails with EROFS, which gives "" and skips the test.
  return fd < 0 && errno == EACCES ? "/sys" : "";
}

TEST(ErrorHandlerRun, RunLogDirectoryWithoutWriteAccessGives75NamingFileAndPath) {
  SKIP_ON_WINDOWS("no permission bits refuse writing into a directory");
  ProgramRun run("3<Enter>", "");
  // The run has to exist first, since the directory is made inside its working directory. The
  // configuration naming that directory can only be written afterwards, but before run() reads it.
  const std::string path = unwritableDirectory(run.dir);
  if (path.empty()) GTEST_SKIP() << "no directory here refuses writing to this user";
  writeFile("plovenka.cfg", "pathtmp=" + path + "\r\nbackup=1\r\ndeltmp=0\r\n");
  run.run();
  // The program joins path and file name with a backslash, even after a path with forward slashes:
  // /sys is shown as (/sys\plovenka.log) and (/sys\).
  EXPECT_EQ(run.screenText(), "Číslo chyby:  75\nChyba v přístupu k souboru (" + path +
                                  "\\plovenka.log)/cestě(" + path + "\\)!\n\n" + kRetryMenu +
                                  "Volba? 3\n");
}

// The handler alone, on injected codes.
struct Injected {
  int code;
  std::string keys;
  std::string screen;  // what the handler printed
  Answer answer;
  bool logged = false;  // "Nastala chyba:" in the run log
  // The name left in the failure afterwards, in CP852 bytes, unlike the UTF-8 of keys and screen.
  // The default is the name injected, for codes that ask for no new one.
  std::string newName = "x.swi";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Injected. It makes a failing case show its code and keys.
void PrintTo(const Injected& c, std::ostream* out) {
  *out << "code " << c.code << ", keys " << c.keys;
}

class ErrorHandlerCodes : public ::testing::TestWithParam<Injected> {};

TEST_P(ErrorHandlerCodes, MessageBranchAndAnswer) {
  const Injected& c = GetParam();
  WorkingDirectory dir;
  ScriptedTerminal terminal(c.keys);
  Console console(terminal, testClock);
  Projekt projekt;
  App app(console, projekt);
  projekt.nazevSouboru = "x.swi";
  projekt.cestaTmp = "C:\\TEMP\\";
  app.log.open(std::string("plovenka.log"));
  // The cast lets the table hold plain numbers. The handler is called directly, so no file
  // operation has to fail to reach a branch.
  Failure failure{static_cast<FailureCode>(c.code), "x.swi", FileKind::Project};
  EXPECT_EQ(ChybovaObsluha(app, failure), c.answer);
  EXPECT_EQ(cp852::toUtf8(console.screenText()), c.screen);
  // The handler hands the new name back through the failure it was given, so that a retry can use
  // it.
  EXPECT_EQ(failure.file, c.newName);
  const auto log = linesOf(readFile("plovenka.log"));
  if (c.logged) {
    // The number is logged between spaces, so code 52 gives "Nastala chyba: 52 " and the trailing
    // space is part of the line.
    expectLines(log, {"Nastala chyba: " + std::to_string(c.code) + " "});
  } else {
    EXPECT_TRUE(log.empty());
  }
}

// Expected screen of a menu code: messageOnly(11, "Dělení 0!", "2") gives "Číslo chyby:  11", the
// message, a blank line, the menu and "Volba? 2".
std::string messageOnly(int code, const std::string& message, const std::string& choice) {
  return "Číslo chyby:  " + std::to_string(code) + "\n" + message + "\n\n" + kRetryMenu +
         "Volba? " + choice + "\n";
}

// Expected screen of a code that asks for a file name instead of showing the menu. The echoed
// reply is fixed, so each such row must type nový.swi.
std::string fileName(int code, const std::string& message) {
  return "Číslo chyby:  " + std::to_string(code) + "\n" + message +
         "\n\nZadejte název souboru: ? nový.swi\n";
}

// The break inside the address is the screen wrapping after column 80, not part of the message. A
// change to the text before it moves the break.
const std::string kUnknown5 =
    "Číslo chyby:  5\n"
    "V aplikaci Plovenka nastala neznámá chyba. Kód chyby: 5\n"
    "Pokud se chyba opakuje, pošlete prosím soubor plovenka.log autorovi (autor@examp\n"
    "le.com) na rozbor.\n"
    "\n";

// Menu codes answer Retry or Skip by the key typed, log nothing and keep the file name. Codes 52
// to 55, 58 and 64 take a new name, log the failure and answer Retry; "ý" comes back as the CP852
// byte EC. Code 5 also types 9, which is no choice, so message and menu are printed again before 1
// is accepted. Test names are built from the code, so a code may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorHandlerCodes,
    ::testing::Values(
        Injected{6, "1<Enter>", messageOnly(6, "Přetečení vnitřního zásobníku!", "1"),
                 Answer::Retry},
        Injected{11, "2<Enter>", messageOnly(11, "Dělení 0!", "2"), Answer::Skip},
        Injected{25, "2<Enter>", messageOnly(25, "Chyba v hardwaru!", "2"), Answer::Skip},
        Injected{27, "2<Enter>", messageOnly(27, "Došel papír!", "2"), Answer::Skip},
        Injected{57, "2<Enter>", messageOnly(57, "Chyba v hardwaru!", "2"), Answer::Skip},
        Injected{61, "2<Enter>", messageOnly(61, "Plný disk!", "2"), Answer::Skip},
        Injected{62, "2<Enter>", messageOnly(62, "Konec souboru x.swi!", "2"), Answer::Skip},
        Injected{67, "2<Enter>", messageOnly(67, "Otevřeno příliš mnoho souborů!", "2"),
                 Answer::Skip},
        Injected{71, "2<Enter>", messageOnly(71, "Médium je nepřístupné!", "2"), Answer::Skip},
        Injected{72, "2<Enter>", messageOnly(72, "Chyba v médiu!", "2"), Answer::Skip},
        Injected{75, "2<Enter>",
                 messageOnly(75, "Chyba v přístupu k souboru (x.swi)/cestě(C:\\TEMP\\)!", "2"),
                 Answer::Skip},
        Injected{76, "2<Enter>", messageOnly(76, "Neznámá cesta!", "2"), Answer::Skip},
        Injected{52, "nový.swi<Enter>", fileName(52, "Nedovolený název souboru x.swi!"),
                 Answer::Retry, true, "nov\xEC.swi"},
        Injected{53, "nový.swi<Enter>", fileName(53, "Soubor x.swi nenalezen!"), Answer::Retry,
                 true, "nov\xEC.swi"},
        Injected{54, "nový.swi<Enter>", fileName(54, "Chybný typ souboru x.swi!"), Answer::Retry,
                 true, "nov\xEC.swi"},
        Injected{55, "nový.swi<Enter>", fileName(55, "Soubor x.swi je již otevřen!"), Answer::Retry,
                 true, "nov\xEC.swi"},
        Injected{58, "nový.swi<Enter>", fileName(58, "Soubor x.swi již existuje!"), Answer::Retry,
                 true, "nov\xEC.swi"},
        Injected{64, "nový.swi<Enter>", fileName(64, "Chybné jméno souboru x.swi!"), Answer::Retry,
                 true, "nov\xEC.swi"},
        Injected{5, "9<Enter>1<Enter>",
                 kUnknown5 + kRetryMenu + "Volba? 9\n" + kUnknown5 + kRetryMenu + "Volba? 1\n",
                 Answer::Retry}),
    [](const auto& test) { return "Code" + std::to_string(test.param.code); });

TEST(ErrorHandler, EndOfProgramChoiceEndsWithoutTouchingTheRunLog) {
  WorkingDirectory dir;
  ScriptedTerminal terminal("3<Enter>");
  Console console(terminal, testClock);
  Projekt projekt;
  App app(console, projekt);
  app.log.open("plovenka.log");
  Failure failure{FailureCode::OutOfMemory};
  // Choice 3 leaves the handler by an exception, so the caller gets no Answer.
  EXPECT_THROW(ChybovaObsluha(app, failure), ProgramEnd);
  // Closing first rules out a line that was written but still buffered.
  console.closeAllFiles();
  EXPECT_EQ(readFile("plovenka.log"), "");
}

TEST(ErrorHandler, FailureWhileTheHandlerRunsEndsWithAnEnglishMessage) {
  SKIP_ON_WINDOWS("no file size limit fills the disk");
  // The file-name branch writes to the run log, which a full disk refuses.
  WorkingDirectory dir;
  // No keys are given: the program must end without reading an answer.
  ScriptedTerminal terminal;
  Console console(terminal, testClock);
  Projekt projekt;
  App app(console, projekt);
  // Installing the handler makes the failed open below reach it through the console, as in a whole
  // run.
  console.failures().install([&app](Failure& failure) { return ChybovaObsluha(app, failure); });
  app.log.open("plovenka.log");
  projekt.nazevSouboru = "chybí.swi";
  // Set after the log is opened, so that the first write to it is what fails. With a limit of 0 no
  // file can grow.
  FileSizeLimit full(0);
  try {
    static_cast<void>(
        console.openFile(projekt.nazevSouboru, 1, FileMode::Input, FileKind::Project));
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    // Both codes are named: 53 from opening the missing project file, and 61 from the log write
    // made while handling it.
    EXPECT_EQ(end.farewell,
              "Plovenka: error 61 (disk full) while handling error 53 (file not found); the "
              "program ends.\n");
  }
}

}  // namespace
}  // namespace plovenka::test
