#include "console/channels.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/cp852.h"
#include "base/failure.h"
#include "console/file_fields.h"
#include "platform/system_files.h"
#include "text/number_input.h"

namespace plovenka {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kLastChannel = 255;
// How much an input channel reads at a time.
constexpr std::size_t kReadChunk = 16384;
// How much of one field an input channel holds, so that a failed read of it
// can be read again from its start; a longer field is read in passing.
constexpr std::size_t kFieldHeld = 65536;

// The name as the operating system gets it; 64 for names no file can have.
std::string checkedPath(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw Failure{FailureCode::BadFileName};
  return system_files::systemPath(name);
}

}  // namespace

struct Channels::File {
  FileMode mode;
  std::string path;  // the operating system's name, for the failure codes
  system_files::SystemFile file;
  bool failed = false;  // an open or a write was given up: nothing is to come of it

  // Input: the bytes read and not yet taken, from `readPos` on; `atEnd` once
  // the end of the file or a Ctrl+Z has been met.
  std::string data;
  std::size_t readPos = 0;
  bool atEnd = false;
  // Where the field last read ends, and whether it failed to convert, for
  // giveUp to pass it over.
  std::size_t fieldEnd = 0;
  bool convertFailed = false;
  // A field read in passing whose read failed (see readField).
  std::variant<std::monostate, NumberFieldReader, TextFieldReader> pending;

  // Output: the file replaced (symbolic links followed), the temporary file
  // written meanwhile (none when the file is written over in place at the
  // close), and how far the close got. `written` keeps every byte of the file
  // that reached the system, so that a save whose flush failed is made again
  // from a new temporary file.
  std::string target;
  std::string temp;
  std::string written;
  bool inPlace = false;
  bool remake = false;  // the flush failed: the close starts again from a new temporary file
  bool synced = false;
  bool replaced = false;

  // Output and append: the bytes written since the last line end that reached
  // the system whole, and how many of them, followed by CR LF, it has already
  // taken. A retried line end or close goes on from there, so no byte is sent
  // twice.
  std::string line;
  std::size_t sent = 0;
  int column = 0;
  bool utf8 = false;     // write() converts the CP852 text to UTF-8
  bool closing = false;  // a close failed: the channel counts as closed, a retried close goes on

  File(FileMode m, std::string p) : mode(m), path(std::move(p)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    file = {};
    if (!temp.empty() && !replaced) system_files::removeTemporary(temp);
  }

  // Hands `bytes` to the system, from `sent` on; an output keeps them. A file
  // written over in place gets them all at its close.
  void send(std::string_view bytes) {
    if (!inPlace) {
      while (sent < bytes.size()) {
        const std::size_t n = file.write(bytes.substr(sent), path, mode);
        if (n == 0) throw Failure{FailureCode::DiskFull};
        sent += n;
      }
    }
    if (mode == FileMode::Output) written += bytes;
  }

  // Part of a line end reached the system, but its endLine was given up: the
  // line end counts as written and its rest goes out first with what follows.
  void settleLineEnd() {
    if (sent <= line.size()) return;
    line = std::string(kLineEnd.substr(sent - line.size()));
    sent = 0;
    column = 0;
  }

  // Sends what is buffered, without a line end.
  void flush() {
    if (mode == FileMode::Input || !file.isOpen()) return;
    settleLineEnd();
    send(line);
    line.clear();
    sent = 0;
  }

  // Reads up to kReadChunk more bytes of an input file, or meets its end.
  void fill() {
    // What was taken already is dropped first, so the buffer holds one field.
    data.erase(0, readPos);
    readPos = 0;
    const std::size_t goal = data.size() + kReadChunk;
    while (!atEnd && data.size() < goal) {
      const std::size_t before = data.size();
      data.resize(goal);
      std::size_t n = 0;
      try {
        n = file.read(data.data() + before, goal - before, path, mode);
      } catch (const Failure&) {
        data.resize(before);
        throw;
      }
      data.resize(before + n);
      if (n == 0) atEnd = true;
      if (const auto stop = data.find(system_files::kCtrlZ, before); stop != std::string::npos) {
        data.resize(stop);
        atEnd = true;
      }
    }
  }

  // The next field, read with as much of the file as it needs. The field's
  // bytes are held until it is known to be longer than kFieldHeld: a read that
  // fails before then leaves the read position at the field's start. A longer
  // field is read in passing, its bytes dropped as they are taken; a read of
  // it that fails keeps its reader, and a retry (or the next read of the same
  // kind) goes on from there.
  template <class Reader>
  Reader readField() {
    Reader reader;
    bool passing = false;
    if (auto* resumed = std::get_if<Reader>(&pending)) {
      reader = std::move(*resumed);
      passing = true;
    }
    pending = {};
    if (!passing) {
      // Every field skips the spaces before it, so they may go for good; a
      // tab begins a number field and is skipped only by a text field.
      for (;;) {
        while (readPos < data.size() && data[readPos] == ' ') ++readPos;
        if (readPos < data.size() || atEnd) break;
        fill();
      }
    }
    std::size_t pos = readPos;
    for (;;) {
      pos += reader.take(std::string_view(data).substr(pos));
      if (reader.ended()) break;
      if (atEnd) {
        reader.finish();
        break;
      }
      if (!passing && pos - readPos >= kFieldHeld) passing = true;
      if (passing) readPos = pos;
      const std::size_t held = pos - readPos;
      try {
        fill();
      } catch (const Failure&) {
        if (passing) pending = std::move(reader);
        throw;
      }
      pos = readPos + held;
    }
    if (passing) readPos = pos;
    fieldEnd = pos;
    return reader;
  }

  // Takes the output's file from a replacement made for it.
  void take(system_files::Replacement replacement) {
    file = std::move(replacement.file);
    target = std::move(replacement.target);
    temp = std::move(replacement.temp);
    inPlace = temp.empty();
  }

  // After a failed flush what reached the disk is not known, and a second
  // fsync could report success for the lost data: the save starts again with
  // a new temporary file and everything written so far.
  void startAgain() {
    file = {};
    if (!temp.empty()) system_files::removeTemporary(temp);
    temp.clear();
    take(system_files::createReplacement(path));
    line = std::exchange(written, {}) + line;
    sent = 0;
    remake = false;
  }

  // Puts a written output file in place of the file of its name.
  bool commit() {
    if (failed) return false;
    if (remake) startAgain();
    flush();
    if (inPlace) {
      system_files::overwrite(file, written, path);
      replaced = true;
      return true;
    }
    if (!synced) {
      try {
        file.sync(path, mode);
      } catch (const Failure&) {
        remake = true;
        throw;
      }
      synced = true;
    }
    if (!replaced) {
      system_files::putInPlace(file, temp, target, path);
      replaced = true;
    }
    return true;
  }
};

Channels::Channels() = default;

Channels::~Channels() {
  closeAll();
}

Channels::File& Channels::channel(int number) {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) throw Failure{FailureCode::BadFileNameOrNumber};
  return *it->second;
}

const Channels::File& Channels::channel(int number) const {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) throw Failure{FailureCode::BadFileNameOrNumber};
  return *it->second;
}

bool Channels::isOpen(int number) const {
  const auto it = open_.find(number);
  return it != open_.end() && !it->second->closing;
}

bool Channels::failed(int number) const {
  const auto it = open_.find(number);
  return it != open_.end() && !it->second->closing && it->second->failed;
}

void Channels::open(std::string_view name, int number, FileMode mode) {
  if (number < 1 || number > kLastChannel) throw Failure{FailureCode::BadFileNameOrNumber};
  if (isOpen(number)) throw Failure{FailureCode::FileAlreadyOpen};
  // A channel whose close failed and was given up is let go now; an appended
  // file's bytes get a last chance first, so that it keeps them in order.
  if (const auto stale = open_.find(number); stale != open_.end()) {
    try {
      if (stale->second->mode == FileMode::Append) stale->second->flush();
    } catch (const Failure&) {
    }
    open_.erase(stale);
  }
  auto file = std::make_unique<File>(mode, checkedPath(name));
  const std::string& path = file->path;
  if (mode == FileMode::Input) {
    file->file = system_files::openInput(path);
  } else if (mode == FileMode::Output) {
    file->take(system_files::createReplacement(path));
  } else {
    file->file = system_files::openAppend(path);
  }
  open_[number] = std::move(file);
}

void Channels::openFailed(int number, FileMode mode) {
  if (number < 1 || number > kLastChannel || isOpen(number)) return;
  open_.erase(number);
  auto file = std::make_unique<File>(mode, std::string());
  file->failed = true;
  open_[number] = std::move(file);
}

bool Channels::close(int number) {
  const auto it = open_.find(number);
  if (it == open_.end()) return true;
  File& file = *it->second;
  file.closing = true;
  bool complete = !file.failed;
  if (file.mode == FileMode::Output) {
    complete = file.commit();
  } else {
    file.flush();
  }
  system_files::SystemFile handle = std::move(file.file);
  const std::string path = file.path;
  const FileMode mode = file.mode;
  open_.erase(it);
  // The system releases the file even when its close reports a failure, so the
  // channel is closed either way. An output file is on the disk and in place
  // by now.
  if (handle.isOpen()) {
    try {
      handle.close(path, mode);
    } catch (const Failure&) {
      if (mode == FileMode::Append) throw;
    }
  }
  return complete;
}

void Channels::discard(int number) {
  open_.erase(number);
}

void Channels::giveUp(int number) {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->closing) return;
  File& file = *it->second;
  switch (file.mode) {
    case FileMode::Input:
      if (file.convertFailed) file.readPos = file.fieldEnd;
      file.convertFailed = false;
      file.pending = {};
      break;
    case FileMode::Output:
      file.failed = true;
      break;
    case FileMode::Append: {
      // Nothing more is written, but what the system did not take of the line
      // gets a last chance at the close, so the file ends with a whole line.
      std::string rest = file.line + std::string(kLineEnd);
      file.line = rest.substr(std::min(file.sent, rest.size()));
      file.sent = 0;
      file.column = 0;
      file.failed = true;
      break;
    }
  }
}

void Channels::closeAll() noexcept {
  for (auto& [number, file] : open_) {
    try {
      if (file->mode == FileMode::Append) file->flush();
    } catch (...) {
    }
  }
  open_.clear();
}

void Channels::write(int number, std::string_view text) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (!file.file.isOpen()) throw Failure{FailureCode::BadFileNameOrNumber};
  file.settleLineEnd();
  if (file.utf8) {
    file.line += cp852::toUtf8(text);
  } else {
    file.line += text;
  }
  file.column += static_cast<int>(std::count_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; }));
}

void Channels::writeUtf8(int number, std::string_view text) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (!file.utf8) {
    write(number, cp852::fromUtf8(text));
    return;
  }
  file.settleLineEnd();
  file.line += text;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto cp = cp852::decodeUtf8(text, pos);
    if (!cp) {
      if (static_cast<unsigned char>(text[pos++]) >= 32) ++file.column;
    } else if (*cp >= 32 && *cp != 0xFEFF) {
      ++file.column;
    }
  }
}

void Channels::setEncoding(int number, FileEncoding encoding) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  file.utf8 = encoding == FileEncoding::Utf8;
}

void Channels::endLine(int number) {
  File& file = channel(number);
  if (file.mode == FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (!file.file.isOpen()) throw Failure{FailureCode::BadFileNameOrNumber};
  std::string bytes = file.line;
  bytes += kLineEnd;
  file.send(bytes);
  file.line.clear();
  file.sent = 0;
  file.column = 0;
}

int Channels::column(int number) const {
  return channel(number).column;
}

float Channels::readNumberField(int number) {
  File& file = channel(number);
  if (file.mode != FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (!file.file.isOpen()) throw Failure{FailureCode::BadFileNameOrNumber};
  file.convertFailed = false;
  auto field = file.readField<NumberFieldReader>();
  if (!field.found()) throw Failure{FailureCode::InputPastEndOfFile};
  try {
    const float value = field.value();
    file.readPos = file.fieldEnd;
    return value;
  } catch (const Failure&) {
    // A field read in passing is gone from the buffer: its reader stays.
    if (file.readPos == file.fieldEnd) file.pending = field;
    file.convertFailed = true;
    throw;
  }
}

std::string Channels::readTextField(int number) {
  File& file = channel(number);
  if (file.mode != FileMode::Input) throw Failure{FailureCode::BadFileMode};
  if (!file.file.isOpen()) throw Failure{FailureCode::BadFileNameOrNumber};
  file.convertFailed = false;
  auto field = file.readField<TextFieldReader>();
  if (!field.found()) throw Failure{FailureCode::InputPastEndOfFile};
  file.readPos = file.fieldEnd;
  return std::move(field.value());
}

void deleteFile(std::string_view name) {
  system_files::removeFile(checkedPath(name));
}

std::string systemPath(std::string_view name) {
  return system_files::systemPath(name);
}

}  // namespace plovenka
