#include "platform/web/file_store.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "platform/web/store_name.h"

namespace plovenka::file_store {

namespace {

// The page's store (Module.page, see web/page.js) does the work; each call
// returns 0 or the program's failure code. The page's names are in quotes,
// as everywhere the program calls the page: the minifier of plovenka.js
// (Closure Compiler) keeps those and renames the rest.
// clang-format off
EM_ASYNC_JS(int, web_load_folder, (const char* folder), {
  return await Module['page']['loadFolder'](FS, UTF8ToString(folder));
});
EM_ASYNC_JS(int, web_persist, (const char* path, const char* name), {
  return await Module['page']['persist'](FS, UTF8ToString(path), UTF8ToString(name));
});
EM_ASYNC_JS(int, web_fetch, (const char* path, const char* name), {
  return await Module['page']['fetchFile'](FS, UTF8ToString(path), UTF8ToString(name));
});
EM_ASYNC_JS(int, web_remove, (const char* name), {
  return await Module['page']['removeFile'](UTF8ToString(name));
});
EM_ASYNC_JS(int, web_begin_append, (const char* name), {
  return await Module['page']['beginAppend'](UTF8ToString(name));
});
// Bytes appended, taken by the page at once and stored without waiting; the
// page keeps how it went.
EM_JS(void, web_append_quietly, (const char* name, const char* bytes, int size), {
  Module['page']['appendQuietly'](UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// Waits for the bytes handed over for `name`: 0 once they are all stored.
EM_ASYNC_JS(int, web_flush_append, (const char* name), {
  return await Module['page']['flushAppend'](UTF8ToString(name));
});
// The failure code of the last store of `name` that failed while bytes of it
// are still to be stored, 0 otherwise.
EM_JS(int, web_unstored, (const char* name), {
  return Module['page']['unstored'](UTF8ToString(name));
});
// clang-format on

void check(int code) {
  if (code != 0) throw Failure{static_cast<FailureCode>(code)};
}

// The name of `path` in the store: its path below the folder, "/" between
// folders; the whole path, made absolute, for a file outside it.
std::string storeName(const std::string& path) {
  std::string absolute = path;
  if (!path.starts_with('/')) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) throw Failure{FailureCode::DeviceIoError};
    absolute = std::string(cwd) + "/" + path;
  }
  return storeNameOf(absolute, kFolder);
}

// The appended files that are open, by descriptor: their store names.
std::map<int, std::string> gAppended;

// Hands what was written to `fd` since the last time to the page, and leaves
// the file in memory empty for what follows.
void handOver(int fd, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size == 0) return;
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
  web_append_quietly(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  static_cast<void>(::ftruncate(fd, 0));
}

}  // namespace

void load() {
  check(web_load_folder(kFolder));
  if (::chdir(kFolder) != 0) throw Failure{FailureCode::PathNotFound};
}

void persist(const std::string& path, const std::string& asPath) {
  check(web_persist(path.c_str(), storeName(asPath).c_str()));
}

void fetch(const std::string& path) {
  check(web_fetch(path.c_str(), storeName(path).c_str()));
}

void remove(const std::string& path) {
  check(web_remove(storeName(path).c_str()));
}

void beginAppend(const std::string& path) {
  check(web_begin_append(storeName(path).c_str()));
}

void track(int fd, const std::string& path) {
  gAppended[fd] = storeName(path);
}

void requireStored(int fd) {
  const auto it = gAppended.find(fd);
  if (it == gAppended.end() || web_unstored(it->second.c_str()) == 0) return;
  check(web_flush_append(it->second.c_str()));
}

void persistAppended() noexcept {
  for (const auto& [fd, name] : gAppended) {
    try {
      handOver(fd, name);
    } catch (...) {
      // Out of memory: the bytes stay in the file, for the next time.
    }
  }
}

void storeAppended(int fd) {
  const auto it = gAppended.find(fd);
  if (it == gAppended.end()) return;
  handOver(fd, it->second);
  check(web_flush_append(it->second.c_str()));
}

void finishAppend(int fd) {
  const auto it = gAppended.find(fd);
  if (it == gAppended.end()) return;
  const std::string name = std::move(it->second);
  gAppended.erase(it);
  handOver(fd, name);
  check(web_flush_append(name.c_str()));
}

void dropAppend(int fd) noexcept {
  try {
    finishAppend(fd);
  } catch (...) {
    // The store is full or gone: the file keeps what it had there.
  }
}

}  // namespace plovenka::file_store
