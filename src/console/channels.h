#pragma once
// Numbered file channels: sequential text files in code page 852 (an output
// file may be UTF-8 instead) with CR LF line ends. Every failure throws Failure
// with the program's code for it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka {

enum class FileMode { Input, Output, Append };

// How the text of an output channel reaches its file.
enum class FileEncoding { Cp852, Utf8 };

class Channels {
 public:
  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Opens `name` (CP852, "\" as directory separator) on `channel` (1 to 255,
  // else 52). Input needs an existing file and reads it whole, up to its first
  // Ctrl+Z; output creates or empties it; append creates a missing file and
  // continues an existing one at its end, or at the first Ctrl+Z byte among
  // its last 128 bytes (the file is cut there). 55 when the channel is open,
  // 64 for an empty name, 75 for a directory, else the code of the errno.
  void open(std::string_view name, int channel, FileMode mode);
  // Writes out what is buffered and closes the channel; a channel that is not
  // open is no failure. Nothing is added at the end of the file. When the
  // write-out fails, the channel counts as closed (52 for its use, and it may
  // be opened again) while a retried close still tries the write-out.
  void close(int channel);
  // Closes every channel, ignoring failures (the program is ending).
  void closeAll() noexcept;
  bool isOpen(int channel) const;

  // Writes text on an output channel (52 not open, 54 opened for input). The
  // text reaches the operating system with the line end or at close, so a
  // failure of the system's write (61 disk full) shows there.
  void write(int channel, std::string_view text);
  // Text that is UTF-8 already, such as a letter that code page 852 lacks:
  // unconverted on a UTF-8 channel, else as CP852 (a missing letter as "?").
  // Its characters count as columns; the byte-order mark U+FEFF is none.
  void writeUtf8(int channel, std::string_view text);
  // From now on write() converts the channel's CP852 text to `encoding`
  // (52 not open, 54 opened for input). Columns still count characters.
  void setEncoding(int channel, FileEncoding encoding);
  // The line end CR LF; the line reaches the operating system at once. After a
  // failure the channel keeps count of the bytes the system took: a retry sends
  // only the rest, so the line is written once.
  void endLine(int channel);
  // Characters of code 32 and above written since the last line end (52 not open).
  int column(int channel) const;

  // The file field input of one number or one text field (52 not open, 54 not
  // opened for input, 62 at the end of the file). A failed read leaves the
  // read position where it was.
  float readNumberField(int channel);
  std::string readTextField(int channel);

 private:
  struct File;
  File& channel(int number);
  const File& channel(int number) const;
  std::map<int, std::unique_ptr<File>> open_;
};

// Removes the file of that name, taken literally (no wildcards: "*" and "?"
// are ordinary characters of the name). 53 missing, 75 protected.
void deleteFile(std::string_view name);

// Starts `argv[0]` (searched in PATH) with the arguments, without a shell, and
// waits for it to end; its outcome is not examined. The arguments are handed
// over unchanged: a file name among them goes through systemPath first.
// Failure{5} when it cannot be started, Failure{7} without enough memory.
void runProgram(const std::vector<std::string>& argv);

// The operating system's path for a name the program built: "\" becomes "/",
// CP852 becomes UTF-8.
std::string systemPath(std::string_view name);

// The program's failure code for an errno value met while opening, reading,
// writing or deleting `path` (the operating system's path; a delete counts as
// FileMode::Input, since it needs the file to exist).
int failureCodeFor(int error, std::string_view path, FileMode mode);

}  // namespace plovenka
