#include "platform/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp852.h"
#include "support/platform.h"

namespace plovenka::test {
namespace {

TEST(ReportViewer, EveryEntryOfBrowserSplitIntoWordsOrXdgOpenWithTheSystemPath) {
  using Commands = std::vector<std::vector<std::string>>;
  struct Case {
    std::string browser;
    std::string name;  // CP852
    Commands commands;
  };
  const std::string viewer(defaultViewer());
  const std::vector<Case> cases = {
      {"", "a.htm", {{viewer, "a.htm"}}},
      {"firefox", "a.htm", {{"firefox", "a.htm"}}},
      // The entries in order; empty ones (or blanks only) name no program.
      {"firefox:chromium:lynx",
       "a.htm",
       {{"firefox", "a.htm"}, {"chromium", "a.htm"}, {"lynx", "a.htm"}}},
      {":lynx", "a.htm", {{"lynx", "a.htm"}}},
      {"w3m::  :links:", "a.htm", {{"w3m", "a.htm"}, {"links", "a.htm"}}},
      {":", "a.htm", {{viewer, "a.htm"}}},
      {" \t ", "a.htm", {{viewer, "a.htm"}}},
      // An entry is split into words without a shell; "%s" is the name, and
      // without it the name comes last, in each entry on its own.
      {"browser --new-window", "a.htm", {{"browser", "--new-window", "a.htm"}}},
      {"browser %s", "a.htm", {{"browser", "a.htm"}}},
      {"  w3m  -o x=%s\t--y  :lynx",
       "a b.htm",
       {{"w3m", "-o", "x=a b.htm", "--y"}, {"lynx", "a b.htm"}}},
      {"echo 100%% %s%s", "-x.htm", {{"echo", "100%", "./-x.htm./-x.htm"}}},
      {"/opt/w3m:x", "a b;c.htm", {{"/opt/w3m", "a b;c.htm"}, {"x", "a b;c.htm"}}},
      {"lynx", "-x.htm", {{"lynx", "./-x.htm"}}},
      {"lynx",
       cp852::fromUtf8("dir\\žába.htm"),
       {{"lynx", test::kOnWindows ? "dir\\žába.htm" : "dir/žába.htm"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.browser + " | " + c.name);
    EXPECT_EQ(viewerCommands(c.browser, c.name), c.commands);
  }
}

}  // namespace
}  // namespace plovenka::test
