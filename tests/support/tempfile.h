#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dorvan::test {

/// A fresh folder for one test's files, removed with all it holds when the object dies.
class TempFolder {
public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  /// The path that a file of this name has inside the folder.
  std::string path(std::string_view name) const { return root / name; }

  /// Creates the file and returns its path.
  std::string write(std::string_view name, std::string_view contents) const;

private:
  std::filesystem::path root;
};

/// All bytes of a file; empty when it cannot be read.
std::string contentsOf(const std::string& path);

}  // namespace dorvan::test
