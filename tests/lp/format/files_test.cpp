/*
 * Feeds the readers of MPS and LP text with cut, damaged and compressed files, and checks how file
 * names and failures are handled. Plain text may be refused or give any sound problem, whereas
 * compressed data must give the original problem or nothing. The random damage starts from a fixed
 * seed, so every run sees the same files.
 */
#include <zlib.h>

#include <random>

#include "tests/lp/format/problemtext.h"
#include "tests/support/tempfile.h"

namespace dorvan::test {
namespace {

template <class R>
class Files : public ::testing::Test {
protected:
  std::string compressed(const std::string& text) const {
    const std::string path = folder.path("compressed");
    gzFile file = gzopen(path.c_str(), "wb");
    // The data is complete on disk only after gzclose, so the bytes are read back after it.
    gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
    gzclose(file);
    return contentsOf(path);
  }

  TempFolder folder;
};
TYPED_TEST_SUITE(Files, NumberTypes);

// Makes one to three random edits. Each takes a remainder by the current size and may erase up to
// eight characters, so the text has to be clearly longer than that.
std::string mutated(std::string text, std::mt19937& random) {
  const char* const pieces[] = {"\n", " ", "-", "/", "e", ":", "$", "=", "0", "nan", "inf", "1e999", "X", "LOW", "]"};
  for (int count = 1 + random() % 3; count > 0; --count) {
    const std::size_t at = random() % text.size();
    switch (random() % 4) {
      case 0: text[at] = static_cast<char>(random()); break;
      case 1: text.erase(at, 1 + random() % 8); break;
      case 2: text.insert(at, text.substr(random() % text.size(), random() % 40)); break;
      default: text.insert(at, pieces[random() % std::size(pieces)]);
    }
  }
  return text;
}

TYPED_TEST(Files, DamagedTextIsRefusedOrGivesASoundProblem) {
  std::mt19937 random(1);
  for (const std::string& whole : {FULL_MPS, FULL_LP}) {
    for (std::size_t k = 0; k < whole.size() + 2000; ++k) {
      // First every proper prefix, beginning with the empty one, then 2000 damaged copies.
      const std::string text = k < whole.size() ? whole.substr(0, k) : mutated(whole, random);
      ASSERT_TRUE(isRefusedOrSound(NamedLp<TypeParam>(text))) << text;
    }
  }
}

TYPED_TEST(Files, CompressedDataReadsWholeOrNotAtAll) {
  std::mt19937 random(1);
  // The blank lines put the checksum far behind the point where the reader stops.
  for (const std::string& text : {FULL_MPS, FULL_LP, FULL_LP + std::string(100000, '\n')}) {
    const std::string expected = NamedLp<TypeParam>(text).summary();
    const std::string whole = this->compressed(text);
    for (std::size_t k = 0; k < whole.size() + 300; ++k) {
      const std::string bytes = k <= whole.size() ? whole.substr(0, k) : mutated(whole, random);
      NamedLp<TypeParam> read;
      read.readFile(this->folder.write("problem", bytes));
      ASSERT_TRUE(isRefusedOrSound(read)) << k;
      // Damage may hit a byte that does not matter, so success is allowed, but only with the
      // original content.
      ASSERT_TRUE(read.ok ? read.summary() == expected : read.lp.colCount() == 0) << k;
      // A prefix is accepted only at full length, even when just the end of the checksum is
      // missing.
      ASSERT_TRUE(k > whole.size() || read.ok == (k == whole.size())) << k;
    }
  }
}

TYPED_TEST(Files, TheNameChoosesTheFormatAndFailuresAreReported) {
  NamedLp<TypeParam> problem(FULL_LP);
  for (const std::string name : {"a.mps", "a.MPS", "a.lp", "a.mps.gz"}) {
    const std::string path = this->folder.path(name);
    ASSERT_TRUE(problem.lp.writeToFile(path.c_str()));
    // Only the exact ending .mps selects MPS; the others, .MPS and .mps.gz included, get LP text.
    EXPECT_TRUE(contentsOf(path).starts_with(name == "a.mps" ? "NAME" : "Maximize")) << name;
    DvnLPBase<TypeParam> copy;
    EXPECT_TRUE(copy.readFromFile(path.c_str()));
    EXPECT_EQ(copy.nonzeroCount(), 5);
  }

  const std::string nowhere = this->folder.path("no/such.lp");
  EXPECT_FALSE(problem.lp.writeToFile(nowhere.c_str()));
  // This Linux device opens normally and then fails on writing, so the error must be noticed after
  // the open.
  EXPECT_FALSE(problem.lp.writeToFile("/dev/full"));
  EXPECT_FALSE(problem.lp.readFromFile(nowhere.c_str()));
  // A file that cannot be opened leaves the old problem in place.
  EXPECT_EQ(problem.lp.colCount(), 3);
  problem.readFile(this->folder.path(""));
  EXPECT_FALSE(problem.ok);
}

}  // namespace
}  // namespace dorvan::test
