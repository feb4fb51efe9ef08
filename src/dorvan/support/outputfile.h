#pragma once
// A file that is written whole or not at all. Where its path names a regular file or nothing yet, the text goes to a
// new file beside it, which takes the name only once it is complete: a write that fails part way, on a full disk,
// leaves the old file as it was and no half file in its place. A device, a pipe or a symbolic link is written as it is,
// since replacing it would not reach what it stands for; so is a file in a folder where no new file can be made, and a
// file that may not be written fails as it did.
// A replaced file keeps its permissions but becomes a file of its own: other hard links keep the old text.

#include <fstream>
#include <string>

namespace dorvan {

class OutputFile {
public:
  explicit OutputFile(const char* path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// A file that was not finished is removed, and the old one stays.
  ~OutputFile();

  /// False when the file cannot be made.
  explicit operator bool() const { return static_cast<bool>(out); }
  std::ostream& stream() { return out; }

  /// Completes the file under its name; false when any of it could not be written.
  bool finish();

private:
  std::string target;
  /// The new file beside the target, empty when the target is written as it is.
  std::string draft;
  std::ofstream out;
};

/// Writes a file with `write`, which fills the stream it is given; false when the file cannot be made or written.
template <class Write>
bool writeOutputFile(const char* path, Write&& write) {
  OutputFile file(path);
  if (!file) return false;
  write(file.stream());
  return file.finish();
}

}  // namespace dorvan
