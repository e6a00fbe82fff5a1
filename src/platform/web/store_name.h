#pragma once
// The name a file has in the browser's store (web/storage.js): its path below
// the application folder, "/" between folders ("x.swi", "sub/x.swi"), or its
// whole path for a file outside it ("/tmp/x.swi"). Pure string work, so that
// the rule is tested on every platform.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka::file_store {

// The store's name of the absolute path `path`, with "." and empty parts
// dropped and ".." taken back, where `folder` ("/plovenka") is the
// application folder.
inline std::string storeNameOf(std::string_view path, std::string_view folder) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0; from < path.size();) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string_view part = path.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  const std::string_view folderName = folder.substr(1);
  const bool inside = parts.size() >= 2 && parts.front() == folderName;
  std::string name;
  for (std::size_t i = inside ? 1 : 0; i < parts.size(); ++i) {
    if (!inside || i > 1) name += '/';
    name += parts[i];
  }
  return name;
}

}  // namespace plovenka::file_store
