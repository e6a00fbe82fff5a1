// The file panel's questions about an uploaded file, answered by the
// program's own start-up and name prompt: which names a project can have to
// be opened, and which plovenka.cfg files the start refuses, with the
// program's words for why.

#include "platform/web/page_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/files.h"
#include "support/program_run.h"

namespace plovenka::page_checks {
namespace {

struct NameCase {
  const char* name;
  std::string uploaded;
  UploadKind kind;
  std::string storeName{};
  std::string typed{};
  std::string character{};
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.name;
}

const NameCase kNames[] = {
    {"Plain", "nahrany.swi", UploadKind::Project, "nahrany.swi", "nahrany"},
    // The program appends ".swi": the extension is stored as it does.
    {"CapitalExtension", "VZOR.SWI", UploadKind::Project, "VZOR.swi", "VZOR"},
    {"MixedExtension", "Vzor.sWi", UploadKind::Project, "Vzor.swi", "Vzor"},
    // Eight letters are eight characters of the prompt, not sixteen bytes.
    {"EightCzechLetters", "žluťoučk.swi", UploadKind::Project, "žluťoučk.swi", "žluťoučk"},
    {"EightCharacters", "12345678.swi", UploadKind::Project, "12345678.swi", "12345678"},
    {"NineCharacters", "123456789.swi", UploadKind::TooLong},
    {"NineCzechLetters", "žluťoučký.swi", UploadKind::TooLong},
    // Names with a leading dot are names like any other.
    {"DotStem", "..swi", UploadKind::Project, "..swi", "."},
    {"HiddenStem", ".hidden.swi", UploadKind::Project, ".hidden.swi", ".hidden"},
    {"EmptyStem", ".swi", UploadKind::Project, ".swi", ""},
    // Blanks at the ends and a comma are typed in quotes.
    {"LeadingBlank", " a.swi", UploadKind::Project, " a.swi", "\" a\""},
    {"TrailingBlank", "a .swi", UploadKind::Project, "a .swi", "\"a \""},
    {"Comma", "a,b.swi", UploadKind::Project, "a,b.swi", "\"a,b\""},
    {"QuoteInside", "a\"b.swi", UploadKind::Project, "a\"b.swi", "a\"b"},
    {"QuoteFirst", "\"ab.swi", UploadKind::CannotBeTyped},
    {"QuoteAndComma", "a\",b.swi", UploadKind::CannotBeTyped},
    {"ControlCharacter", std::string("a\x01") + "b.swi", UploadKind::CannotBeTyped},
    {"Ideographs", "日本.swi", UploadKind::UnknownCharacter, "", "", "日"},
    {"Euro", "cena€.swi", UploadKind::UnknownCharacter, "", "", "€"},
    {"Backslash", "a\\b.swi", UploadKind::InAFolder, "", "", "\\"},
    {"Slash", "a/b.swi", UploadKind::InAFolder, "", "", "/"},
    {"Configuration", "plovenka.cfg", UploadKind::Configuration, "plovenka.cfg"},
    {"ConfigurationInCapitals", "PLOVENKA.CFG", UploadKind::Configuration, "plovenka.cfg"},
    {"OtherText", "projekt.txt", UploadKind::Other},
    {"ExtensionWithoutItsDot", "swi", UploadKind::Other},
    {"LongerExtension", "x.swix", UploadKind::Other},
    {"OtherConfiguration", "jiny.cfg", UploadKind::Other},
};

class UploadedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UploadedName, IsWhatTheProgramOpens) {
  const NameCase& c = GetParam();
  const UploadName got = uploadName(c.uploaded);
  EXPECT_EQ(got.kind, c.kind);
  EXPECT_EQ(got.storeName, c.storeName);
  EXPECT_EQ(got.typed, c.typed);
  EXPECT_EQ(got.character, c.character);
}

INSTANTIATE_TEST_SUITE_P(PageChecks, UploadedName, ::testing::ValuesIn(kNames),
                         [](const auto& param) { return std::string(param.param.name); });

// A project stored under the name given opens with the line given, through
// the program's own open dialog.
TEST(PageChecks, StoredProjectOpensWithTheTypedLine) {
  for (const std::string uploaded : {"VZOR.SWI", " a,b.swi", "..swi"}) {
    const UploadName name = uploadName(uploaded);
    ASSERT_EQ(name.kind, UploadKind::Project) << uploaded;
    test::ProgramRun run("x2<Enter>" + name.typed + "<Enter>");
    test::writeFile(name.storeName, test::readFile(PLOVENKA_TEST_DATA "/e2e/files/worked.swi"));
    run.run();
    const auto log = run.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Konec - Čtení ze souboru " + name.storeName),
              log.end())
        << uploaded << "\n"
        << run.screenText();
  }
}

struct CfgCase {
  const char* name;
  std::string cfg;               // empty: no plovenka.cfg
  std::string refusal{};         // empty: the start takes it
  const char* folder = nullptr;  // made before the check
  const char* log = "plovenka.log";
};

void PrintTo(const CfgCase& c, std::ostream* out) {
  *out << c.name;
}

const CfgCase kCfgs[] = {
    {"Typical", "pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n"},
    {"LogInAFolderThatIsThere", "pathtmp=logy\r\nbackup=0\r\ndeltmp=1\r\n", "", "logy",
     "logy/plovenka.log"},
    {"LogInAFolderThatIsNot", "pathtmp=logy\r\nbackup=1\r\ndeltmp=0\r\n",
     "Číslo chyby:  76\nNeznámá cesta!", nullptr, nullptr},
    {"WrongPrefix", "pathtmp=standard\r\nBackup=1\r\ndeltmp=0\r\n",
     "Soubor plovenka.cfg je poškozen\nProveďte novou instalaci aplikace!", nullptr, nullptr},
    {"TwoLines", "pathtmp=standard\r\nbackup=1\r\n",
     "Číslo chyby:  62\nKonec souboru plovenka.cfg!", nullptr, nullptr},
    {"Missing", "", "Číslo chyby:  53\nSoubor plovenka.cfg nenalezen!", nullptr, nullptr},
};

class CheckedConfiguration : public ::testing::TestWithParam<CfgCase> {};

TEST_P(CheckedConfiguration, IsRefusedAsTheStartRefusesIt) {
  const CfgCase& c = GetParam();
  const test::WorkingDirectory dir;
  if (!c.cfg.empty()) test::writeFile("plovenka.cfg", c.cfg);
  if (c.folder) std::filesystem::create_directory(c.folder);
  const auto refusal = configurationRefusal();
  EXPECT_EQ(refusal.value_or(""), c.refusal);
  EXPECT_EQ(refusal.has_value(), !c.refusal.empty());
  if (c.log) {
    EXPECT_EQ(test::readFile(c.log).substr(0, 29), "* * * Start aplikace * * * \r\n");
  } else {
    EXPECT_FALSE(test::fileExists("plovenka.log"));
  }
}

INSTANTIATE_TEST_SUITE_P(PageChecks, CheckedConfiguration, ::testing::ValuesIn(kCfgs),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace plovenka::page_checks
