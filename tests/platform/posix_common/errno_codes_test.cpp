// The errno table, entry by entry: a second list, written out by meaning.

#include "platform/posix_common/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace plovenka {
namespace {

using enum FailureCode;

// The name is the errno macro's spelling, kept as text because the macro itself expands to a bare
// number. It also becomes the suffix of the test's name, so it must be unique in the table and
// hold just letters, digits and underscores, which is what GoogleTest accepts there.
struct ErrnoCase {
  const char* name;
  int error;
  FailureCode code;
};

// ENOENT has no row, since its code depends on the path and the mode; the last test covers it.
const ErrnoCase kCases[] = {
    {"ENOTDIR", ENOTDIR, PathNotFound},
    {"EACCES", EACCES, PathFileAccessError},
    {"EPERM", EPERM, PathFileAccessError},
    {"EROFS", EROFS, PathFileAccessError},
    {"EISDIR", EISDIR, PathFileAccessError},
    {"ETXTBSY", ETXTBSY, PathFileAccessError},
    {"EBUSY", EBUSY, PathFileAccessError},
    {"ENAMETOOLONG", ENAMETOOLONG, BadFileName},
    {"EINVAL", EINVAL, BadFileName},
    {"ELOOP", ELOOP, BadFileName},
    {"EILSEQ", EILSEQ, BadFileName},
    {"ENOSPC", ENOSPC, DiskFull},
    {"EDQUOT", EDQUOT, DiskFull},
    {"EFBIG", EFBIG, DiskFull},
    {"EIO", EIO, DeviceIoError},
    {"EMFILE", EMFILE, TooManyFiles},
    {"ENFILE", ENFILE, TooManyFiles},
    {"EEXIST", EEXIST, FileAlreadyExists},
    {"ENXIO", ENXIO, DiskNotReady},
    {"ENODEV", ENODEV, DiskNotReady},
    {"ENOMEDIUM", ENOMEDIUM, DiskNotReady},
    {"ENOMEM", ENOMEM, OutOfMemory},
    {"EPROTO", EPROTO, DeviceIoError},  // anything the table lacks
};

void PrintTo(const ErrnoCase& c, std::ostream* out) {
  *out << c.name << " gives " << number(c.code);
}

class ErrnoCodes : public ::testing::TestWithParam<ErrnoCase> {};

// The same relative path is tried in three modes, because for these errors neither reading nor
// writing may change the code.
TEST_P(ErrnoCodes, EveryEntryGivesTheCodeOfItsMeaning) {
  for (FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append}) {
    EXPECT_EQ(failureCodeFor(GetParam().error, "x.swi", mode), GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ErrnoCodes, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The test creates nothing in the directory, so the two reads differ only in whether the parent
// folder exists: x.swi directly inside gives FileNotFound, and d/x.swi gives PathNotFound.
TEST(ErrnoCodes, AMissingEntryIsAMissingFileOnlyWhereItsDirectoryExists) {
  test::TempDir dir;
  EXPECT_EQ(failureCodeFor(ENOENT, dir.path() + "/x.swi", FileMode::Input), FileNotFound);
  EXPECT_EQ(failureCodeFor(ENOENT, dir.path() + "/d/x.swi", FileMode::Input), PathNotFound);
  // Writing creates the file, so only a directory can be missing.
  EXPECT_EQ(failureCodeFor(ENOENT, dir.path() + "/x.swi", FileMode::Output), PathNotFound);
  EXPECT_EQ(failureCodeFor(ENOENT, dir.path() + "/x.swi", FileMode::Append), PathNotFound);
}

}  // namespace
}  // namespace plovenka
