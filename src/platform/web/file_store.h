#pragma once
// The browser keeps the application folder in IndexedDB; the program works
// on a copy in memory (Emscripten's file system), loaded at the start. A file
// reaches the store when it is complete: an output when it is put in place,
// an appended file when it is synced or closed (the channels' last close at
// the end of the program included), and on the quiet whenever the program
// waits for a key. A store that failed is the failure of the file's next
// write, as a full disk is. The page's store is web/storage.js.

#include <string>

namespace plovenka::file_store {

// The folder in memory that is the application folder.
inline constexpr const char* kFolder = "/plovenka";

// Loads the store into the folder (the default plovenka.cfg where it has none)
// and makes it the working directory.
void load();

// Writes the bytes of the file at `path` to the store under the name of
// `asPath` (which may be another name, for a temporary file that is to take a
// file's place). Throws Failure: 61 when the storage is full, 57 when it
// fails otherwise. A file outside the folder is not kept.
void persist(const std::string& path, const std::string& asPath);
// Removes the file of `path` from the store (failures ignored: the file is
// gone from the folder, and at the next load it would be back at worst).
void forget(const std::string& path) noexcept;

// Appended files written since they were last stored.
void markAppended(const std::string& path);
void unmarkAppended(const std::string& path);
// Starts storing them, without waiting: the page keeps how each store went,
// and the next write of a file whose store failed meets that (requireStored).
void persistAppended() noexcept;
// Before a write of an appended file whose last store failed: stores it now,
// or throws the Failure of that (61 for a full storage), so that the write
// fails before any of its bytes are taken.
void requireStored(const std::string& path);

}  // namespace plovenka::file_store
