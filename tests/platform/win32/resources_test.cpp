// The resources of plovenka.exe as Windows reads them: the version that
// Explorer shows (through the version API) and the icon at its four sizes.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/text.h"

namespace plovenka {
namespace {

namespace fs = std::filesystem;

// The program, built beside the tests.
fs::path programPath() {
  // The call returns the length without the closing zero. Cutting the string to it drops the zeros
  // left in the buffer, which would otherwise become part of the path.
  std::wstring self(MAX_PATH, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return fs::path(self).parent_path() / L"plovenka.exe";
}

// Searching backwards from position 0 can match only at the start of the line, so this is a test
// for a prefix. The first such line wins.
std::string licenceLine(const char* prefix) {
  std::ifstream licence(PLOVENKA_TEST_DATA "/../LICENSE");
  for (std::string line; std::getline(licence, line);) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  // A missing line or an unreadable file ends here; the bracketed text then shows the cause in the
  // failed comparison.
  return "<no " + std::string(prefix) + " line in LICENSE>";
}

TEST(Win32Resources, TheVersionNamesTheProductItsVersionCopyrightAndLicence) {
  const std::wstring exe = programPath().wstring();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_NE(size, 0U) << "no version resource in plovenka.exe";
  // The pointers that VerQueryValueW hands out below point into this buffer, so it has to live as
  // long as they are used and must not be resized.
  std::vector<std::byte> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &value, &length));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  // The major number is in the high word: MAKELONG takes the low word first, so this is
  // 0x00010000.
  EXPECT_EQ(fixed.dwFileVersionMS, MAKELONG(0, 1));  // 1.0
  EXPECT_EQ(fixed.dwFileVersionLS, 0U);              // .0.0
  EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
  EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

  // Explorer looks for the strings in the language and code page listed here.
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Four bytes are one pair of language and code page; a second pair would make it 8.
  ASSERT_EQ(length, 4U);
  const auto* translation = static_cast<const WORD*>(value);
  // These two numbers in hexadecimal, four digits each, form the block name used below: 0x0405 and
  // 1200 = 0x04B0 give 040504B0.
  EXPECT_EQ(translation[0], 0x405);  // Czech
  EXPECT_EQ(translation[1], 1200);   // Unicode

  // Gathered into one text, so that a single comparison shows every wrong or missing string at
  // once.
  std::string strings;
  for (const wchar_t* name :
       {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription", L"OriginalFilename",
        L"CompanyName", L"LegalCopyright", L"Comments"}) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040504B0\\") + name;
    strings += win32::narrow(name) + ": ";
    // A string that is not there leaves its name with nothing after it, and the comparison names
    // the gap.
    if (::VerQueryValueW(info.data(), key.c_str(), &value, &length) && length > 0) {
      strings += win32::narrow(static_cast<const wchar_t*>(value));
    }
    strings += "\n";
  }
  const std::string copyright = licenceLine("Copyright ");
  const std::string licence = licenceLine("MIT");
  EXPECT_EQ(strings,
            "ProductName: Plovenka\n"
            "ProductVersion: 1.0.0\n"
            "FileVersion: 1.0.0\n"
            "FileDescription: Plovenka\n"
            "OriginalFilename: plovenka.exe\n"
            "CompanyName: the Plovenka authors\n"
            "LegalCopyright: " +
                copyright + ", " + licence + "\n" + "Comments: " + licence + "\n");
}

TEST(Win32Resources, TheIconHasItsFourSizes) {
  // Loaded as data, the program is mapped for its resources and none of its code runs.
  const HMODULE program = ::LoadLibraryExW(
      programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr) << "plovenka.exe cannot be read";
  // The icon group: a header of three words, then 14 bytes for each image,
  // its width first (0 for 256) and its resource number last.
  const HRSRC group = ::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
  ASSERT_NE(group, nullptr) << "plovenka.exe has no icon";
  const auto* bytes =
      static_cast<const std::uint8_t*>(::LockResource(::LoadResource(program, group)));
  ASSERT_NE(bytes, nullptr);
  // The count is the third word, low byte first. The entries start at byte 6, so the second is at
  // 6 + 14 = 20.
  const int count = bytes[4] | bytes[5] << 8;
  std::string sizes;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes + 6 + 14 * i;
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int id = entry[12] | entry[13] << 8;
    // Each image is there, a 32-bit bitmap of that width or a PNG.
    const HRSRC image = ::FindResourceW(program, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
    // Stays so when the lookup fails, and turns up in the final text instead of ending the loop.
    std::string kind = "missing";
    if (image != nullptr) {
      const auto* data =
          static_cast<const std::uint8_t*>(::LockResource(::LoadResource(program, image)));
      // The escape ends at the P, which is no hexadecimal digit, so these are four bytes.
      if (std::memcmp(data, "\x89PNG", 4) == 0) {
        kind = "png";
      } else {
        std::int32_t bitmapWidth = 0;
        std::uint16_t bits = 0;
        // The width is at byte 4 of the bitmap's header and the bits per pixel at byte 14. They
        // are copied out because the byte pointer promises no alignment.
        std::memcpy(&bitmapWidth, data + 4, sizeof bitmapWidth);
        std::memcpy(&bits, data + 14, sizeof bits);
        // The height is left out of the check because an icon's bitmap counts its mask too: a 32
        // pixel icon states 64.
        kind = bitmapWidth == width ? "bitmap" + std::to_string(bits) : "bitmap of another size";
      }
    }
    sizes += std::to_string(width) + " " + kind + "\n";
  }
  ::FreeLibrary(program);
  // The order of the images is part of the check.
  EXPECT_EQ(sizes, "16 bitmap32\n32 bitmap32\n48 bitmap32\n256 png\n");
}

}  // namespace
}  // namespace plovenka
