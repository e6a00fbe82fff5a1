#pragma once
// Numbered file channels: sequential text files in code page 852 (an output
// file may be UTF-8 instead) with CR LF line ends. Every failure throws Failure
// with the program's code for it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_mode.h"

namespace plovenka {

class Channels {
 public:
  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Opens `name` (CP852, "\" as directory separator) on `number` (1 to 255,
  // else 52), without blocking on whatever the name stands for: anything but a
  // regular file (a directory, a FIFO, a device) is refused with 54. Input
  // needs an existing file and reads it as its fields need it, up to its first
  // Ctrl+Z. Output writes a new temporary file beside the file of that name
  // (through symbolic links, the folders' included: beside the file they lead
  // to), which close puts in its place. In a folder that is sticky and
  // writable by all, a link or an existing file of another user who does not
  // own the folder is refused with 54, as the kernel's rules for such folders
  // refuse them. Where no temporary file can be made beside an existing file
  // that may be written, or it would not get that file's group and
  // permissions, the file is written over in place at the close instead.
  // Append creates a missing file and continues an existing one at its end,
  // or at the first Ctrl+Z byte among its last 128 bytes (the file is cut
  // there). 55 when the channel is open, 64 for an empty name, else the code
  // of the errno.
  void open(std::string_view name, int number, FileMode mode);
  // Marks `number` as open but failed (an open that was given up): its
  // operations are the caller's to skip, and close reports it as not done.
  void openFailed(int number, FileMode mode);
  // Closes the channel; true when its file was completely read or written (a
  // channel that is not open is no failure and gives true). An output file is
  // flushed to the disk, put in place of the file of its name by a rename and
  // the directory flushed as well; the replaced file's group and permission
  // bits are kept, and its owner where the user may give the file away (root),
  // a new file gets 0666 less the umask. A failed channel is
  // closed at once (its temporary file removed) and gives false. When the
  // write-out fails, the channel counts as closed (52 for its use, and it may
  // be opened again) while a retried close goes on where it stopped; after a
  // failed flush to the disk a retried close makes the whole file again from
  // a new temporary file (the channel keeps what was written) and flushes it
  // again. A file written over in place is written whole, cut after it and
  // flushed by every close tried.
  bool close(int number);
  // Closes a channel whose file is given up: an output file's temporary file
  // is removed, so the file of its name stays as it was. Never fails.
  void discard(int number);
  // The last operation on `number` failed and was given up: an output or
  // append file is failed (see openFailed), and on an append channel what the
  // system did not take of the line, with its line end, goes out when the
  // channel is closed; on an input channel a field that failed to convert is
  // passed over.
  void giveUp(int number);
  // Closes every channel, ignoring failures (the program is ending). Output
  // files not closed by then are given up, as by discard.
  void closeAll() noexcept;
  // Whether the channel is open but failed: its operations are to be skipped.
  bool failed(int number) const;
  bool isOpen(int number) const;

  // Writes text on an output channel (52 not open, 54 opened for input). The
  // text reaches the operating system with the line end or at close, so a
  // failure of the system's write (61 disk full) shows there.
  void write(int number, std::string_view text);
  // Text that is UTF-8 already, such as a letter that code page 852 lacks:
  // unconverted on a UTF-8 channel, else as CP852 (a missing letter as "?").
  // Its characters count as columns; the byte-order mark U+FEFF is none.
  void writeUtf8(int number, std::string_view text);
  // From now on write() converts the channel's CP852 text to `encoding`
  // (52 not open, 54 opened for input). Columns still count characters.
  void setEncoding(int number, FileEncoding encoding);
  // The line end CR LF; the line reaches the operating system at once (a file
  // written over in place gets its lines at the close). After a failure the
  // channel keeps count of the bytes the system took: a retry sends only the
  // rest, so the line is written once.
  void endLine(int number);
  // Characters of code 32 and above written since the last line end (52 not open).
  int column(int number) const;

  // The file field input of one number or one text field (52 not open, 54 not
  // opened for input, 62 at the end of the file, 6 for a number beyond the
  // single range). A failed read leaves the read position where it was;
  // giveUp then passes over a field that was there.
  float readNumberField(int number);
  std::string readTextField(int number);

 private:
  struct File;
  File& channel(int number);
  const File& channel(int number) const;
  std::map<int, std::unique_ptr<File>> open_;
};

// Removes the file of that name, taken literally (no wildcards: "*" and "?"
// are ordinary characters of the name). 53 missing, 75 protected.
void deleteFile(std::string_view name);

// The operating system's path for a name the program built: CP852 becomes
// UTF-8, and "\" becomes "/" on POSIX systems (Windows takes both).
std::string systemPath(std::string_view name);

}  // namespace plovenka
