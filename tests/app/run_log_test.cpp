// The run log under a full disk: a line whose write fails and is skipped
// gives the log up for the rest of the run, and still ends the file.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "support/file_size_limit.h"
#include "support/platform.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

TEST(RunLog, ASkippedLineGivesTheLogUpAndStaysALineOfItsOwn) {
  SKIP_ON_WINDOWS("no file size limit fills the disk half-way");
  // Retry once (the disk is still full), then skip: no further line is tried,
  // so no further dialogue comes, even while the disk stays full.
  StartedProgram s("1<Enter>2<Enter>");
  ASSERT_TRUE(s.call(+[](App& app) {
    test::FileSizeLimit full(std::filesystem::file_size("plovenka.log") + 3);
    app.log.line("Menu nový projekt - Špatná volba"_cp);
    app.log.line("Procedura - Nulování"_cp);
    app.log.line("Nastala chyba:"_cp, std::int16_t{53});
    full.lift();
    app.log.line("Konec - Nulování proměn"_cp);
  }));
  EXPECT_TRUE(s.run.terminal.finished());
  s.run.console.closeAllFiles();
  expectLines(s.log(), {"Menu nový projekt - Špatná volba"});
  const std::string text = s.text();
  EXPECT_NE(text.find("Číslo chyby:  61\nPlný disk!\n\n1 - Zkusit znova"), std::string::npos)
      << text;
  const std::string dialogue = "Číslo chyby:";
  std::size_t count = 0;
  for (auto at = text.find(dialogue); at != std::string::npos; at = text.find(dialogue, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << "the failed line and its retry, nothing after the skip\n" << text;
}

}  // namespace
}  // namespace plovenka::test
