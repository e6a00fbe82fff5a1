#pragma once
// A fresh directory for one test, removed with everything in it at the end.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/files.h"

namespace plovenka::test {

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plovenka-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Creates or replaces a file with exactly these bytes.
  void write(std::string_view name, std::string_view bytes) const {
    writeFile(*this / name, bytes);
    if (!fileExists(*this / name)) throw std::runtime_error("cannot write test file");
  }
  // The bytes of a file; empty when it does not exist.
  std::string read(std::string_view name) const { return fileBytes(*this / name).value_or(""); }
  bool exists(std::string_view name) const {
    std::error_code error;
    return std::filesystem::exists(*this / name, error);
  }

 private:
  std::string path_;
};

}  // namespace plovenka::test
