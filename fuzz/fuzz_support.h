#pragma once
// What the fuzz targets share: a failed check aborts with a message (libFuzzer
// then keeps the input as a crash), and a scratch directory for real files.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace plovenka::fuzz {

[[noreturn]] inline void failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::plovenka::fuzz::failed(#condition, __FILE__, __LINE__))

// A directory of its own for the whole fuzzing run, removed at exit; with
// `enter` it also becomes the working directory.
inline const std::string& scratchDir(bool enter = false) {
  // Never destroyed: the removal at exit still needs it.
  static const std::string& dir = *[] {
    const char* base = std::getenv("TMPDIR");
    auto* pattern =
        new std::string(std::string(base && *base ? base : "/tmp") + "/plovenka-fuzz-XXXXXX");
    if (::mkdtemp(pattern->data()) == nullptr) failed("mkdtemp", __FILE__, __LINE__);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchDir(), ignored);
    });
    return pattern;
  }();
  if (enter && ::chdir(dir.c_str()) != 0) failed("chdir", __FILE__, __LINE__);
  return dir;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) failed("writing a scratch file", __FILE__, __LINE__);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool fileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

inline bool sameFloat(float a, float b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace plovenka::fuzz
