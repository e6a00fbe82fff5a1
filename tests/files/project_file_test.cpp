// The project file: the save dialog with its backup, the open dialog, the
// volume typed in directly surviving a save and an open, and damaged files.

#include "files/project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/cp852.h"
#include "input/nulovani.h"
#include "support/file_order.h"
#include "support/platform.h"
#include "support/started_program.h"
#include "text/arithmetic.h"
#include "text/number_text.h"

namespace plovenka::test {
namespace {

// Without the backup a save writes one file and one log group, which keeps the expected logs of
// most tests below short.
constexpr std::string_view kNoBackupCfg = "pathtmp=standard\r\nbackup=0\r\ndeltmp=0\r\n";

// The fields of a project file in the order of its lines.
constexpr const auto& kLines = kFileOrder;

// The worked example: 80 kg, 9.81, 1000, the measurements typed in
// centimetres in the order of lines 4 to 23, stored in metres as step 4 does.
void fillWorkedExample(Projekt& p) {
  p.hmotnost = 80;
  p.gravitacniZrychleni = 9.81f;
  p.hustotaVody = 1000;
  constexpr std::array<int, 20> kCentimetres{20, 15, 23, 12, 10, 60, 35, 22, 10, 6,
                                             65, 18, 9,  3,  18, 9,  85, 26, 10, 8};
  for (std::size_t i = 0; i < kCentimetres.size(); ++i) {
    p.*kLines[3 + i] = toSingle(Wide{kCentimetres[i]} / 100);
  }
}

// These texts serve both as the lines of the file and as the values in the log. A number that is
// not negative has a space in place of the sign, and a fraction has no zero before its point. The
// last one is the volume, which the worked example leaves at zero.
const std::vector<std::string> kWorkedExampleLines = {
    " 80 ",  " 9.81 ", " 1000 ", " .2 ",  " .15 ", " .23 ", " .12 ", " .1 ",
    " .6 ",  " .35 ",  " .22 ",  " .1 ",  " .06 ", " .65 ", " .18 ", " .09 ",
    " .03 ", " .18 ",  " .09 ",  " .85 ", " .26 ", " .1 ",  " .08 ", " 0 ",
};

// The texts are UTF-8 here and code page 852 on disk. The last line gets its CR LF too, and no
// Ctrl+Z follows it.
std::string crlfFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += cp852::fromUtf8(l) + "\r\n";
  return bytes;
}

// One asking of the question, with the answer's log line as its end. A wrong answer makes the
// program ask again, so this whole group then repeats in the log.
std::vector<std::string> saveQuestion(const std::string& answerLine) {
  return std::vector<std::string>{"Procedura - Uložit do souboru"} + kTapetaLog +
         std::vector<std::string>{"Otázka uložit zadané hodnoty", answerLine};
}

std::vector<std::string> writeGroup(const std::string& name,
                                    const std::vector<std::string>& values) {
  return std::vector<std::string>{"Vytváření souboru " + name,
                                  "Začátek - Zapisování do souboru " + name} +
         values + std::vector<std::string>{"Konec - zapisování do souboru " + name};
}

std::vector<std::string> readGroup(const std::string& name,
                                   const std::vector<std::string>& values) {
  return std::vector<std::string>{"Začátek - Čtení ze souboru " + name} + values +
         std::vector<std::string>{"Konec - Čtení ze souboru " + name};
}

std::vector<std::string> openDialog(const std::string& name) {
  return std::vector<std::string>{"Procedura - Načíst ze souboru"} + kTapetaLog +
         std::vector<std::string>{"Otevírání souboru " + name};
}

// Fields are compared by their printed texts, so two singles that print alike count as equal. The
// same texts can then stand as the expected lines of the log and the file.
std::vector<std::string> valueTexts(const Projekt& p) {
  std::vector<std::string> texts;
  texts.reserve(kLines.size());
  for (auto field : kLines) texts.push_back(numberText(p.*field));
  return texts;
}

std::string repeat(std::string_view keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

TEST(ProjectFileSave, WorkedExampleWithBackupReplacesAnOldFileAndLogsBothGroups) {
  StartedProgram s("a<Enter>projekt<Enter>");
  // The old file is far longer than the new contents, so comparing the whole file also shows that
  // nothing of the old one is left at the end.
  writeFile("projekt.swi", std::string(2000, 'x'));
  fillWorkedExample(s.p);
  ASSERT_TRUE(s.call(UlozitDoSouboru));

  const std::string expected = crlfFile(kWorkedExampleLines);
  EXPECT_EQ(readFile("projekt.swi"), expected);
  EXPECT_EQ(readFile("projekt.bak"), expected);
  expectLines(s.log(), saveQuestion("Otázka uložit projekt - Ano") +
                           writeGroup("projekt.swi", kWorkedExampleLines) +
                           writeGroup("projekt.bak", kWorkedExampleLines));
  // The backup is written second and leaves its own name in nazevSouboru. Without a backup the
  // name ends in .swi, as the next test checks.
  EXPECT_EQ(s.p.nazevSouboru, "projekt.bak");
  EXPECT_EQ(s.p.zalozniNazev, "projekt.bak");
}

TEST(ProjectFileSave, WithoutBackupOnlyTheSwiFileAndOneGroup) {
  StartedProgram s("Y<Enter>projekt<Enter>", kNoBackupCfg);
  fillWorkedExample(s.p);
  ASSERT_TRUE(s.call(UlozitDoSouboru));
  EXPECT_EQ(readFile("projekt.swi"), crlfFile(kWorkedExampleLines));
  EXPECT_FALSE(fileExists("projekt.bak"));
  expectLines(s.log(), saveQuestion("Otázka uložit projekt - Ano") +
                           writeGroup("projekt.swi", kWorkedExampleLines));
  EXPECT_EQ(s.p.nazevSouboru, "projekt.swi");
}

TEST(ProjectFileSave, DialogScreenAfterAWrongAnswerAndATooLongName) {
  // "ano" is refused as an answer and the nine characters "123456789" as a name; each is followed
  // by one that is accepted. The picture is taken with "projekt" typed but not yet entered, so
  // both refusals are still part of the dialog.
  StartedProgram s("ano<Enter>a<Enter>123456789<Enter>projekt<Snap><Enter>", kNoBackupCfg);
  ASSERT_TRUE(s.call(UlozitDoSouboru));
  ASSERT_EQ(s.run.snaps().size(), 1u);
  expectScreen(s.run.snaps()[0], "files_save_dialog");
}

TEST(ProjectFileSave, AnswersAreComparedExactlyAndAWrongOneAsksAgain) {
  // Nothing is filled in before these saves, so all 24 lines of the file are zeros.
  const std::vector<std::string> kZeros(24, " 0 ");
  struct Case {
    std::string keys;
    int wrongAnswers;
    bool saves;
  };
  // The last case gives four wrong answers before the right one: an empty line, a single space,
  // "yes" and "aa". Neither blanks nor longer words starting with a valid letter are accepted.
  const std::vector<Case> cases = {
      {"a<Enter>", 0, true},
      {"A<Enter>", 0, true},
      {"y<Enter>", 0, true},
      {"Y<Enter>", 0, true},
      {"n<Enter>", 0, false},
      {"N<Enter>", 0, false},
      {"ano<Enter>n<Enter>", 1, false},
      {"<Enter> <Enter>yes<Enter>aa<Enter>y<Enter>", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A file name is typed only where the answer leads to a save. After a refusal nothing more is
    // asked, and a name in the script would be left over.
    StartedProgram s(c.keys + (c.saves ? "x<Enter>" : ""), kNoBackupCfg);
    ASSERT_TRUE(s.call(UlozitDoSouboru));
    std::vector<std::string> expected;
    for (int i = 0; i < c.wrongAnswers; ++i) {
      expected = expected + saveQuestion("Otázka uložit zadaná hodnoty - Špatná volba");
    }
    if (c.saves) {
      expected =
          expected + saveQuestion("Otázka uložit projekt - Ano") + writeGroup("x.swi", kZeros);
    } else {
      expected = expected + saveQuestion("Otázka uložit zadaná hodnoty - Ne");
    }
    expectLines(s.log(), expected);
    EXPECT_EQ(fileExists("x.swi"), c.saves);
    EXPECT_TRUE(s.run.terminal.finished());
  }
}

TEST(ProjectFileSave, NameOfAtMostEightCharactersEmptyNameIncluded) {
  struct Case {
    std::string keys;  // after the answer
    std::string swi;   // the file name on disk
    std::string bak;
  };
  // In the last case "žluťouček" has nine characters and is refused. "žluťouče" has eight and is
  // accepted, though it takes eleven bytes in UTF-8; a limit counted in those bytes would refuse
  // it.
  const std::vector<Case> cases = {
      {"123456789<Enter>12345678<Enter>", "12345678.swi", "12345678.bak"},
      {"<Enter>", ".swi", ".bak"},
      // Eight letters of code page 852, however many bytes they take in UTF-8.
      {"žluťouček<Enter>žluťouče<Enter>", "žluťouče.swi", "žluťouče.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StartedProgram s("a<Enter>" + c.keys);
    ASSERT_TRUE(s.call(UlozitDoSouboru));
    EXPECT_TRUE(s.run.terminal.finished());
    EXPECT_EQ(readFile(c.swi), crlfFile(std::vector<std::string>(24, " 0 ")));
    EXPECT_EQ(readFile(c.bak), readFile(c.swi));
    // The program holds the name in code page 852, so it is converted before it is compared with
    // the UTF-8 text of the table.
    EXPECT_EQ(cp852::toUtf8(s.p.nazevSouboru), c.bak);
  }
}

TEST(ProjectFileOpen, ReopeningGivesTheSameValuesAndTouchesNoOtherField) {
  StartedProgram s("a<Enter>odd<Enter>odd<Enter>", kNoBackupCfg);
  // A mix of thirds, negative numbers, zeros, and very small and large values, to try the number
  // texts in both directions. The last one, the volume, is zero.
  const std::array<long double, 24> values{
      70.5L,       9.80665L,    998.2L,      1.0L / 3,    2.0L / 3,  -0.5L,
      0.07123456L, 0.12890625L, 12345678.0L, 0.00000001L, 1e-7L,     1.234e-5L,
      1e7L,        32767.0L,    0.0L,        -1.0L,       1105.34L,  0.04725L,
      0.001234L,   1.0L,        0.07123L,    1000000.0L,  3.141593L, 0.0L};
  for (std::size_t i = 0; i < values.size(); ++i) s.p.*kLines[i] = static_cast<float>(values[i]);
  ASSERT_TRUE(s.call(UlozitDoSouboru));
  // Taken from memory after the save and before the clearing, so it holds what the fields were,
  // not what the file says.
  const std::vector<std::string> saved = valueTexts(s.p);

  Nulovani(s.app);
  // These three fields are not in the file. They get their marks after Nulovani, so a change found
  // later can only come from the opening.
  s.p.objemHlavy = 5;
  s.p.silaGravitacni = 7;
  s.p.verdikt = "PLAVE";
  // The log already holds the save. Remembering its length lets the check below look only at what
  // the opening adds.
  const auto before = s.log().size();
  ASSERT_TRUE(s.call(NacistZeSouboru));

  EXPECT_EQ(valueTexts(s.p), saved);
  EXPECT_EQ(s.p.objemHlavy, 5);
  EXPECT_EQ(s.p.silaGravitacni, 7);
  EXPECT_EQ(s.p.verdikt, "PLAVE");
  // The file has measurements and a zero volume, so the opening must not take the volume for one
  // typed in directly.
  EXPECT_EQ(s.p.vlastniObjem, 0);
  EXPECT_EQ(s.p.nazevSouboru, "odd.swi");
  const auto log = s.log();
  expectLines(
      std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()),
      openDialog("odd.swi") + readGroup("odd.swi", saved));
}

TEST(ProjectFileOpen, DialogScreenWithTheHandlersNewNamePrompt) {
  // "nic" leads to nic.swi, which does not exist, so the handler asks for another name. The
  // picture shows that prompt with the new name typed but not yet entered.
  StartedProgram s("nic<Enter>dobry.swi<Snap><Enter>");
  writeFile("dobry.swi", crlfFile(kWorkedExampleLines));
  ASSERT_TRUE(s.call(NacistZeSouboru));
  ASSERT_EQ(s.run.snaps().size(), 1u);
  expectScreen(s.run.snaps()[0], "files_open_not_found");
}

TEST(ProjectFileOpen, MissingFileAsksForANameAndOpensItExactlyAsTyped) {
  // "dobry" gets no extension from the handler, so it is not found either.
  StartedProgram s("nic<Enter>dobry<Enter>dobry.swi<Enter>");
  writeFile("dobry.swi", crlfFile(kWorkedExampleLines));
  ASSERT_TRUE(s.call(NacistZeSouboru));
  EXPECT_TRUE(s.run.terminal.finished());
  EXPECT_EQ(valueTexts(s.p), kWorkedExampleLines);
  EXPECT_EQ(s.p.nazevSouboru, "dobry.swi");
  // Two names fail, nic.swi and then dobry, and each leaves one line with code 53. The opening
  // line is logged only for the first name, and the reading group only for the file that opens.
  expectLines(s.log(), openDialog("nic.swi") +
                           std::vector<std::string>{"Nastala chyba: 53 ", "Nastala chyba: 53 "} +
                           readGroup("dobry.swi", kWorkedExampleLines));
  const std::string text = s.text();
  EXPECT_NE(text.find("Soubor nic.swi nenalezen!"), std::string::npos) << text;
  EXPECT_NE(text.find("Soubor dobry nenalezen!"), std::string::npos) << text;
}

TEST(ProjectFileOpen, DirectlyTypedVolumeSurvivesSaveAndOpen) {
  StartedProgram s("a<Enter>objem<Enter>objem<Enter>", kNoBackupCfg);
  s.p.hmotnost = 70;
  s.p.gravitacniZrychleni = 9.81f;
  s.p.hustotaVody = 998.2f;
  s.p.objemCloveka = 0.075f;
  s.p.vlastniObjem = 1;
  ASSERT_TRUE(s.call(UlozitDoSouboru));
  // Three constants, twenty zero measurements and the volume make the 24 lines. vlastniObjem has
  // no line of its own, so the opening has to work it out again from the others.
  EXPECT_EQ(linesOf(readFile("objem.swi")),
            (std::vector<std::string>{" 70 ", " 9.81 ", " 998.2 "} +
             std::vector<std::string>(20, " 0 ") + std::vector<std::string>{" .075 "}));

  // Clears the fields first, so that the values checked below must come from the file.
  Nulovani(s.app);
  ASSERT_TRUE(s.call(NacistZeSouboru));
  EXPECT_EQ(s.p.objemCloveka, 0.075f);
  EXPECT_EQ(s.p.vlastniObjem, 1);
}

TEST(ProjectFileOpen, VolumeFlagOnlyForZeroMeasurementsAndANonZeroVolume) {
  struct Case {
    std::string_view what;
    int measurement;  // the line (0 for none) that gets a non-zero measurement
    std::string volume;
    float vlastniObjem;
  };
  // A measurement of 10 or 23 puts .2 on that line alone. 0 matches no line and leaves plain
  // zeros, while -1 writes "-0" on all twenty, which must still count as zero. The flag is
  // expected only when every measurement is zero and the volume is not.
  const std::vector<Case> cases = {
      {"measured project", 10, " 0 ", 0},
      {"typed volume", 0, " .075 ", 1},
      {"negative typed volume", 0, "-.05 ", 1},
      {"minus zero measurements", -1, " .075 ", 1},
      {"nothing at all", 0, " 0 ", 0},
      {"hand-edited: measurements and a volume", 23, " .075 ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartedProgram s("p<Enter>");
    std::vector<std::string> lines{" 70 ", " 9.81 ", " 998.2 "};
    for (int line = 4; line <= 23; ++line) {
      lines.push_back(line == c.measurement ? " .2 " : c.measurement < 0 ? "-0" : " 0 ");
    }
    lines.push_back(c.volume);
    writeFile("p.swi", crlfFile(lines));
    ASSERT_TRUE(s.call(NacistZeSouboru));
    EXPECT_EQ(s.p.vlastniObjem, c.vlastniObjem);
    // The volume is kept even where the flag stays 0. The table's texts must be in the printed
    // form, such as "-.05 ", because they are also the expected result.
    EXPECT_EQ(numberText(s.p.objemCloveka), c.volume);
  }
}

// Damaged or hand-made files: what is read, and how many failures the user
// has to answer (each "2" skips one failed read).
TEST(ProjectFileOpen, DamagedFilesKeepWhatWasReadAndFailOnlyWhereTheDataEnds) {
  const std::string kTwentyFour = crlfFile(kWorkedExampleLines);
  std::string lfOnly;
  for (const auto& l : kWorkedExampleLines) lfOnly += l + "\n";
  std::string firstTwelve;
  for (std::size_t i = 0; i < 12; ++i) firstTwelve += kWorkedExampleLines[i] + "\r\n";
  // Text that is no number reads as 0, and a number followed by letters keeps its leading part,
  // 9.81. &H3E8 is hexadecimal: 3 * 256 + 14 * 16 + 8 = 1000. The other 21 lines are the usual
  // ones.
  std::string textLines = "abc\r\n 9.81kg\r\n&H3E8\r\n";
  for (std::size_t i = 3; i < 24; ++i) textLines += kWorkedExampleLines[i] + "\r\n";

  struct Case {
    std::string_view what;
    std::string bytes;
    int readValues;                     // values taken from the file before its data ends
    int skips;                          // failed reads of code 62 answered with "2"
    std::vector<std::string> expected;  // the 24 values read, as number texts
  };
  // The first n values of the worked example, filled up to 24 with zeros, which is what the
  // skipped fields still hold.
  auto firstOf = [&](int n) {
    std::vector<std::string> v(kWorkedExampleLines.begin(), kWorkedExampleLines.begin() + n);
    v.resize(24, " 0 ");
    return v;
  };
  // Ctrl+Z ends the data wherever it stands: after twelve values the complete file behind it is
  // not read, and the other twelve reads fail. After the 24th line it does no harm, because
  // reading has already stopped there.
  const std::vector<Case> cases = {
      {"complete file", kTwentyFour, 24, 0, kWorkedExampleLines},
      {"extra lines are never read", kTwentyFour + " 5 \r\nnonsense\r\n 7 \r\n", 24, 0,
       kWorkedExampleLines},
      {"lines ending in LF alone", lfOnly, 24, 0, kWorkedExampleLines},
      {"Ctrl+Z after the last line", kTwentyFour + "\x1a 99 \r\n", 24, 0, kWorkedExampleLines},
      {"Ctrl+Z ends the data after twelve values", firstTwelve + "\x1a" + kTwentyFour, 12, 12,
       firstOf(12)},
      {"fewer than 24 numbers", firstTwelve, 12, 12, firstOf(12)},
      {"empty file", "", 0, 24, firstOf(0)},
      {"text where numbers should be", textLines, 24, 0,
       std::vector<std::string>{" 0 ", " 9.81 ", " 1000 "} +
           std::vector<std::string>(kWorkedExampleLines.begin() + 3, kWorkedExampleLines.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each read past the end asks again, so the empty file needs 24 answers and a file of twelve
    // values needs twelve.
    StartedProgram s("bad<Enter>" + repeat("2<Enter>", c.skips));
    writeFile("bad.swi", c.bytes);
    ASSERT_TRUE(s.call(NacistZeSouboru));
    EXPECT_TRUE(s.run.terminal.finished()) << "fewer failures than expected";
    EXPECT_EQ(valueTexts(s.p), c.expected);
    // Every value gets its log line, a skipped read the unchanged field.
    expectLines(s.log(), openDialog("bad.swi") + readGroup("bad.swi", c.expected));
    if (c.skips > 0) {
      EXPECT_NE(s.text().find("Číslo chyby:  62\nKonec souboru bad.swi!"), std::string::npos)
          << s.text();
    }
  }
}

TEST(ProjectFileOpen, EndingTheProgramAtTheFirstMissingValueKeepsTheValuesRead) {
  std::string firstFive;
  for (std::size_t i = 0; i < 5; ++i) firstFive += kWorkedExampleLines[i] + "\r\n";
  StartedProgram s("short<Enter>3<Enter>");
  writeFile("short.swi", firstFive);
  // Answer 3 ends the program, so the call returns false. The five values already read stay in
  // their fields, and the other nineteen keep their zeros.
  EXPECT_FALSE(s.call(NacistZeSouboru));
  std::vector<std::string> expected(kWorkedExampleLines.begin(), kWorkedExampleLines.begin() + 5);
  expected.resize(24, " 0 ");
  EXPECT_EQ(valueTexts(s.p), expected);
}

TEST(ProjectFileOpen, ANameThatIsNotARegularFileIsRefusedAndANewNameAsked) {
  struct Case {
    std::string_view what;
    int (*make)(const char*);
  };
  // Lambdas without captures convert to plain function pointers, so one table can hold both ways
  // of making the name.
  const std::vector<Case> cases = {
      {"directory", [](const char* n) { return ::mkdir(n, 0755); }},
      {"FIFO without a writer", [](const char* n) { return ::mkfifo(n, 0666); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (test::kOnWindows && c.what.starts_with("FIFO")) continue;  // Windows has none
    StartedProgram s("zvlastni<Enter>dobry.swi<Enter>");
    // The name typed is "zvlastni", and the dialog adds .swi, so the directory or FIFO has to be
    // made under the full name. For the FIFO the test also shows that the opening does not wait
    // for a writer.
    ASSERT_EQ(c.make("zvlastni.swi"), 0);
    writeFile("dobry.swi", crlfFile(kWorkedExampleLines));
    ASSERT_TRUE(s.call(NacistZeSouboru));
    EXPECT_TRUE(s.run.terminal.finished());
    EXPECT_EQ(valueTexts(s.p), kWorkedExampleLines);
    EXPECT_NE(s.text().find("Číslo chyby:  54\nChybný typ souboru zvlastni.swi!\n\n"
                            "Zadejte název souboru: ? dobry.swi"),
              std::string::npos)
        << s.text();
    // The refusal is logged with code 54, where a missing file has 53. As there, the second name
    // gets no opening line of its own.
    expectLines(s.log(), openDialog("zvlastni.swi") +
                             std::vector<std::string>{"Nastala chyba: 54 "} +
                             readGroup("dobry.swi", kWorkedExampleLines));
  }
}

TEST(ProjectFileOpen, OneBadNumberCostsOneFailureAndSkipLeavesItsFieldUnchanged) {
  std::vector<std::string> lines = kWorkedExampleLines;
  lines[4] = " 1E+39 ";
  lines[10] = "1D99";
  // Skip the first; retry the second once (it fails again), then skip it.
  StartedProgram s("bad<Enter>2<Enter>1<Enter>2<Enter>");
  writeFile("bad.swi", crlfFile(lines));
  // A value other than zero tells a field left unchanged from one set to zero by the failed read.
  s.p.sirkaHlavy = 0.5f;
  ASSERT_TRUE(s.call(NacistZeSouboru));
  EXPECT_TRUE(s.run.terminal.finished()) << "more failures than bad numbers";
  std::vector<std::string> expected = kWorkedExampleLines;
  expected[4] = " .5 ";  // skipped: as it was
  expected[10] = " 0 ";  // the zeroed record's value
  EXPECT_EQ(valueTexts(s.p), expected);
  // The log shows the values the fields hold after the skips, .5 and 0, not the texts from the
  // file. The retry adds no second line for its value.
  expectLines(s.log(), openDialog("bad.swi") + readGroup("bad.swi", expected));
}

}  // namespace
}  // namespace plovenka::test
