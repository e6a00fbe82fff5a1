// The run log under a full disk: a line whose write fails and is skipped
// does not run into the next one.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "support/file_size_limit.h"
#include "support/platform.h"
#include "support/started_program.h"

namespace plovenka::test {
namespace {

TEST(RunLog, ALineSkippedOnAFullDiskStaysALineOfItsOwn) {
  SKIP_ON_WINDOWS("no file size limit fills the disk half-way");
  // Retry once (the disk is still full), then skip.
  StartedProgram s("1<Enter>2<Enter>");
  ASSERT_TRUE(s.call(+[](App& app) {
    {
      test::FileSizeLimit full(std::filesystem::file_size("plovenka.log"));
      app.log.line("Menu nový projekt - Špatná volba"_cp);
    }
    app.log.line("Procedura - Nulování"_cp);
  }));
  EXPECT_TRUE(s.run.terminal.finished());
  expectLines(s.log(), {"Menu nový projekt - Špatná volba", "Procedura - Nulování"});
  EXPECT_NE(s.text().find("Číslo chyby:  61\nPlný disk!\n\n1 - Zkusit znova"), std::string::npos)
      << s.text();
}

}  // namespace
}  // namespace plovenka::test
