#include "dorvan/support/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace dorvan {
namespace {

/// A name beside `target` that no file has yet, made as an empty file with the permissions that a new file at
/// `target` would get, or those of the file it replaces; empty when the folder takes no new file.
std::string makeDraftBeside(const std::string& target, const struct stat* replaced) {
  static std::atomic<unsigned> drafts = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = target + ".part" + std::to_string(getpid()) + '-' + std::to_string(drafts++);
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (replaced != nullptr) fchmod(descriptor, replaced->st_mode & 07777);
    close(descriptor);
    return name;
  }
  return {};
}

}  // namespace

OutputFile::OutputFile(const char* path) : target(path) {
  struct stat status {};
  const bool exists = lstat(path, &status) == 0;
  // A file that may not be written is not replaced either: opening it fails as it always did.
  const bool replaceable = !exists || (S_ISREG(status.st_mode) && access(path, W_OK) == 0);
  if (!target.empty() && replaceable) draft = makeDraftBeside(target, exists ? &status : nullptr);
  out.open(draft.empty() ? target : draft);
}

OutputFile::~OutputFile() {
  if (!draft.empty()) std::remove(draft.c_str());
}

bool OutputFile::finish() {
  out.close();
  const bool written = !out.fail();
  if (draft.empty()) return written;
  const bool placed = written && std::rename(draft.c_str(), target.c_str()) == 0;
  if (placed) draft.clear();
  return placed;
}

}  // namespace dorvan
