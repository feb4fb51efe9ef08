/*
 * Creates a unique temporary folder, writes and reads files as raw bytes, and removes the folder
 * afterwards.
 */
#include "tests/support/tempfile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dorvan::test {

TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "dorvan-XXXXXX";
  // mkdtemp puts the real name into the pattern, so root is set after it.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  root = pattern;
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string TempFolder::write(std::string_view name, std::string_view contents) const {
  std::string file = path(name);
  std::ofstream(file, std::ios::binary) << contents;
  return file;
}

std::string contentsOf(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

}  // namespace dorvan::test
