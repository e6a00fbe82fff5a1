#pragma once
// Numbered file channels: sequential text files in code page 852 with CR LF
// line ends. Every failure throws Failure with the program's code for it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plovenka {

enum class FileMode { Input, Output, Append };

class Channels {
 public:
  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Opens `name` (CP852, "\" as directory separator) on `channel`.
  // Input needs an existing file; output creates or empties it; append
  // creates a missing file and continues an existing one at its end, or at
  // the first Ctrl+Z byte among its last 128 bytes.
  void open(std::string_view name, int channel, FileMode mode);
  // Writes out what is buffered and closes the channel; a channel that is not
  // open is no failure.
  void close(int channel);
  // Closes every channel, ignoring failures (the program is ending).
  void closeAll() noexcept;
  bool isOpen(int channel) const;

  // Writes text on an output channel (52 not open, 54 opened for input).
  // A line end is CR LF and reaches the operating system at once.
  void write(int channel, std::string_view text);
  void endLine(int channel);
  // Characters of code 32 and above written since the last line end.
  int column(int channel) const;

  // The file field input of one number or one text field (62 at the end of the file).
  float readNumberField(int channel);
  std::string readTextField(int channel);

 private:
  struct File;
  File& channel(int number);
  std::map<int, std::unique_ptr<File>> open_;
};

// Removes the file of that name, taken literally (no wildcards).
void deleteFile(std::string_view name);

// Starts `argv[0]` with the arguments, without a shell, and waits for it to
// end; its outcome is not examined. Failure{5} when it cannot be started.
void runProgram(const std::vector<std::string>& argv);

// The operating system's path for a name the program built: "\" becomes "/",
// CP852 becomes UTF-8.
std::string systemPath(std::string_view name);

// The program's failure code for an errno value met while opening, reading,
// writing or deleting `path`.
int failureCodeFor(int error, std::string_view path, FileMode mode);

}  // namespace plovenka
