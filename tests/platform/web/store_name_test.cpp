// The names of the browser's store: a file below the application folder under
// its path there, any other under its whole path, as the path reads once "."
// and ".." are taken.

#include "platform/web/store_name.h"

#include <gtest/gtest.h>

#include <string>

namespace plovenka::file_store {
namespace {

TEST(StoreName, BelowTheFolderItsPathThereElseTheWholePath) {
  const struct {
    const char* path;
    std::string name;
  } kCases[] = {
      {"/plovenka/x.swi", "x.swi"},
      {"/plovenka/sub/x.swi", "sub/x.swi"},
      {"/plovenka/./sub//x.swi", "sub/x.swi"},
      {"/plovenka/sub/../x.swi", "x.swi"},
      {"/plovenka/sub/../../plovenka/x.swi", "x.swi"},
      {"/tmp/x.swi", "/tmp/x.swi"},
      {"/plovenka/../tmp/x.swi", "/tmp/x.swi"},
      {"/../tmp/x.swi", "/tmp/x.swi"},
      // A name that only begins as the folder's is outside it, and so is
      // the folder itself.
      {"/plovenkax/x.swi", "/plovenkax/x.swi"},
      {"/plovenka", "/plovenka"},
      {"/tmp/plovenka/x.swi", "/tmp/plovenka/x.swi"},
  };
  for (const auto& c : kCases) EXPECT_EQ(storeNameOf(c.path, "/plovenka"), c.name) << c.path;
}

}  // namespace
}  // namespace plovenka::file_store
