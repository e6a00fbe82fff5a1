#include "platform/web/file_store.h"

#include <emscripten.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace plovenka::file_store {

namespace {

// The page's store (Module.page, see web/page.js) does the work; each call
// returns 0 or the program's failure code.
// clang-format off
EM_ASYNC_JS(int, web_load_folder, (const char* folder), {
  return await Module['page'].loadFolder(FS, UTF8ToString(folder));
});
EM_ASYNC_JS(int, web_persist, (const char* path, const char* name), {
  return await Module['page'].persist(FS, UTF8ToString(path), UTF8ToString(name));
});
EM_ASYNC_JS(int, web_forget, (const char* name), {
  return await Module['page'].forget(UTF8ToString(name));
});
// A store on the quiet: started, not waited for; the page keeps how it went.
EM_JS(void, web_store_quietly, (const char* path, const char* name), {
  Module['page'].storeQuietly(FS, UTF8ToString(path), UTF8ToString(name));
});
// The failure code of the last store of `name` that failed, 0 when it has
// been stored since (or never failed).
EM_JS(int, web_unstored, (const char* name), {
  return Module['page'].unstored(UTF8ToString(name));
});
// clang-format on

std::set<std::string> gAppended;

// The name of `path` in the store: its path below the folder, "/" between
// folders; empty for a file outside it.
std::string storeName(const std::string& path) {
  std::string absolute = path;
  if (!path.starts_with('/')) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return {};
    absolute = std::string(cwd) + "/" + path;
  }
  std::vector<std::string_view> parts;
  const std::string_view all(absolute);
  for (std::size_t from = 0; from < all.size();) {
    const std::size_t slash = std::min(all.find('/', from), all.size());
    const std::string_view part = all.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  const std::string_view folder = std::string_view(kFolder).substr(1);
  if (parts.size() < 2 || parts.front() != folder) return {};
  std::string name;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (i > 1) name += '/';
    name += parts[i];
  }
  return name;
}

}  // namespace

void load() {
  web_load_folder(kFolder);
  if (::chdir(kFolder) != 0) throw Failure{FailureCode::PathNotFound};
}

void persist(const std::string& path, const std::string& asPath) {
  const std::string name = storeName(asPath);
  if (name.empty()) return;
  const int code = web_persist(path.c_str(), name.c_str());
  if (code != 0) throw Failure{static_cast<FailureCode>(code)};
}

void forget(const std::string& path) noexcept {
  try {
    const std::string name = storeName(path);
    if (!name.empty()) web_forget(name.c_str());
  } catch (...) {
    // Out of memory: the file stays in the store, and comes back at the next load.
  }
}

void markAppended(const std::string& path) {
  gAppended.insert(path);
}

void unmarkAppended(const std::string& path) {
  gAppended.erase(path);
}

void persistAppended() noexcept {
  const auto pending = std::move(gAppended);
  gAppended.clear();
  for (const auto& path : pending) {
    try {
      const std::string name = storeName(path);
      if (!name.empty()) web_store_quietly(path.c_str(), name.c_str());
    } catch (...) {
      gAppended.insert(path);
    }
  }
}

void requireStored(const std::string& path) {
  const std::string name = storeName(path);
  if (name.empty() || web_unstored(name.c_str()) == 0) return;
  unmarkAppended(path);
  persist(path, path);
}

}  // namespace plovenka::file_store
