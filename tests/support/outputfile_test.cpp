/*
 * Writes through writeOutputFile and OutputFile into a temporary folder, and checks both the
 * target and what else the folder holds afterwards. A failed or abandoned write must leave the old
 * contents, and a successful one must keep the permissions. Links and devices are written through
 * rather than replaced.
 */
#include "dorvan/support/outputfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/tempfile.h"

namespace dorvan::test {
namespace {

namespace fs = std::filesystem;

// Counting the entries reveals any helper file left beside the target.
int entriesIn(const TempFolder& folder) {
  return static_cast<int>(std::distance(fs::directory_iterator(folder.path("")), fs::directory_iterator()));
}

TEST(OutputFile, ReplacesAFileOnlyWhenTheNewOneIsWhole) {
  const TempFolder folder;
  const std::string path = folder.write("kept.txt", "old text\n");
  // An uncommon set of permissions, so that a replacement created with default ones would be
  // noticed below.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A stream that fails part way, and a file that is never finished, leave the old file and nothing beside it.
  EXPECT_FALSE(writeOutputFile(path.c_str(), [](std::ostream& out) {
    out << "half";
    out.setstate(std::ios::badbit);
  }));
  { OutputFile(path.c_str()).stream() << "abandoned"; }
  EXPECT_EQ(contentsOf(path), "old text\n");
  EXPECT_EQ(entriesIn(folder), 1);

  EXPECT_TRUE(writeOutputFile(path.c_str(), [](std::ostream& out) { out << "new text\n"; }));
  EXPECT_EQ(contentsOf(path), "new text\n");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entriesIn(folder), 1);

  const std::string fresh = folder.path("fresh.txt");
  EXPECT_TRUE(writeOutputFile(fresh.c_str(), [](std::ostream& out) { out << "first\n"; }));
  EXPECT_EQ(contentsOf(fresh), "first\n");
}

TEST(OutputFile, WritesWhatCannotBeReplacedAsItIs) {
  const TempFolder folder;
  const std::string target = folder.write("target.txt", "old text\n");
  const std::string link = folder.path("link.txt");
  fs::create_symlink(target, link);
  EXPECT_TRUE(writeOutputFile(link.c_str(), [](std::ostream& out) { out << "through the link\n"; }));
  // Renaming a new file over the path would have turned the link into a regular file and left the
  // target with its old text.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contentsOf(target), "through the link\n");

  EXPECT_TRUE(writeOutputFile("/dev/null", [](std::ostream& out) { out << "nothing\n"; }));
  // This device refuses all data for lack of space, so the error shows only when the bytes are
  // actually written out.
  EXPECT_FALSE(writeOutputFile("/dev/full", [](std::ostream& out) { out << std::string(1 << 16, 'x'); }));
  EXPECT_FALSE(writeOutputFile(folder.path("").c_str(), [](std::ostream&) {}));
  EXPECT_FALSE(writeOutputFile(folder.path("absent/file.txt").c_str(), [](std::ostream&) {}));
  EXPECT_FALSE(writeOutputFile("", [](std::ostream&) {}));
  // Only the target and the link: the refused paths above left nothing behind.
  EXPECT_EQ(entriesIn(folder), 2);

  // A file that its owner may not write stays, though its folder would take a new one; the superuser writes anyway.
  if (geteuid() != 0) {
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_FALSE(writeOutputFile(target.c_str(), [](std::ostream& out) { out << "new text\n"; }));
    EXPECT_EQ(contentsOf(target), "through the link\n");
  }
}

}  // namespace
}  // namespace dorvan::test
