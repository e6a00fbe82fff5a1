#pragma once
// The browser keeps the application folder in IndexedDB (web/storage.js),
// one store for every tab of the site. The program's files in memory
// (Emscripten's file system) are its working copies, not the folder: an open
// for input first takes the store's current bytes, a file written whole
// reaches the store when it is put in place, and an appended file (the run
// log) holds only what was written since its bytes last went to the store,
// which appends them. Those go on the quiet whenever the program waits for a
// key, and are waited for at a sync and a close. A store that failed is the
// failure of the file's next write, as a full disk is. A file outside the
// application folder is kept under its path ("/tmp/x.swi"), one below it
// under its name there ("x.swi").

#include <string>
#include <string_view>

namespace plovenka::file_store {

// The folder in memory that is the application folder.
inline constexpr const char* kFolder = "/plovenka";

// Reads the names of the store (putting the default plovenka.cfg there where
// it has none), makes their folders in memory and the application folder the
// working directory.
void load();

// Writes the bytes of the file at `path` to the store under the name of
// `asPath` (which may be another name, for a temporary file that is to take a
// file's place). Throws Failure: 61 when the storage is full, 57 when it
// fails otherwise.
void persist(const std::string& path, const std::string& asPath);
// Puts the store's current bytes of `path` at `path` in memory, or removes it
// there when the store has no such file. Throws Failure 57.
void fetch(const std::string& path);
// Removes the file from the store: 53 when it has none of that name, 57 when
// the store fails.
void remove(const std::string& path);

// Opens the stored file for appending: made when missing, cut at the first
// Ctrl+Z among its last 128 bytes. Throws Failure 61 or 57.
void beginAppend(const std::string& path);
// The descriptor `fd` in memory now takes what is appended to `path`.
void track(int fd, const std::string& path);
// Before a write to an appended file whose last store failed: stores its
// bytes now, or throws the Failure of that (61 for a full storage), so that
// the write fails before any of its bytes are taken.
void requireStored(int fd);
// The bytes written to every appended file since they last went to the
// store, handed to the page without waiting; it keeps how each store went.
void persistAppended() noexcept;
// Every byte written to an appended file stored, waited for: throws the
// Failure of the store (61 for a full storage).
void storeAppended(int fd);
// The same, and the file let go: `fd` is let go even when it throws.
void finishAppend(int fd);
// The same without a failure (a file let go without its close).
void dropAppend(int fd) noexcept;

}  // namespace plovenka::file_store
