#pragma once
// How a file channel is opened, and how its text reaches the file.

namespace plovenka {

enum class FileMode { Input, Output, Append };

// How the text of an output channel reaches its file.
enum class FileEncoding { Cp852, Utf8 };

}  // namespace plovenka
