#pragma once
// The browser keeps the application folder in IndexedDB; the program works
// on a copy in memory (Emscripten's file system), loaded at the start. A file
// reaches the store when it is complete: an output when it is put in place,
// an appended file when it is closed (and, on the quiet, whenever the program
// waits for a key). The page's store is web/storage.js.

#include <string>

namespace plovenka::file_store {

// The folder in memory that is the application folder.
inline constexpr const char* kFolder = "/plovenka";

// Loads the store into the folder (seeding plovenka.cfg at the first visit)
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
// Stores them, failures ignored (their close reports them).
void persistAppended() noexcept;

}  // namespace plovenka::file_store
