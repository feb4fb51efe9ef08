#include "dorvan/support/sorting.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace dorvan {
namespace {

int ascending(int a, int b) { return a - b; }

/// The range of the keys varies with the seed, from all equal to nearly all distinct.
std::vector<int> randomKeys(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> keys(random() % 400);
  const unsigned range = 1U << (seed % 12);
  for (int& key : keys) key = static_cast<int>(random() % range);
  return keys;
}

TEST(Sorting, QuickSortOrdersItsRangeAndNothingElse) {
  for (unsigned seed = 0; seed < 600; ++seed) {
    std::vector<int> keys = randomKeys(seed), expected = keys;
    const int start = static_cast<int>(keys.size()) / 7, end = static_cast<int>(keys.size()) - start;
    std::sort(expected.begin() + start, expected.begin() + end);
    quickSort(keys.data(), end, ascending, start, seed % 5 < 3);
    ASSERT_EQ(keys, expected) << "seed " << seed;
  }
}

TEST(Sorting, PartialSortsDeliverTheSmallestKeysBatchByBatch) {
  for (unsigned seed = 0; seed < 600; ++seed) {
    std::vector<int> keys = randomKeys(seed), expected = keys;
    std::sort(expected.begin(), expected.end());
    const int end = static_cast<int>(keys.size()), batch = 1 + static_cast<int>(seed % 7);
    for (int start = 0; start + 1 < end;) {
      const int last = partialQuickSort(keys.data(), ascending, start, end, batch);
      ASSERT_GE(last + 1, std::min(start + batch, end)) << "seed " << seed;
      ASSERT_TRUE(std::equal(keys.begin(), keys.begin() + last + 1, expected.begin())) << "seed " << seed;
      start = last + 1;
    }
  }
}

template <class... Arguments>
concept PartialSortAccepts = requires(int* keys, Arguments... arguments) {
  partialQuickSort(keys, ascending, arguments...);
};
static_assert(PartialSortAccepts<int, int, int, int, bool>);
static_assert(!PartialSortAccepts<int, int, int, int, int>, "an end of the second range would become the type");

TEST(Sorting, APartialSortOfOneKeyReturnsOneWhereverItLies) {
  std::vector<int> keys(9);
  EXPECT_EQ(partialQuickSort(keys.data(), ascending, 0, 0, 4), 0);
  EXPECT_EQ(partialQuickSort(keys.data(), ascending, 0, 1, 4), 1);
  EXPECT_EQ(partialQuickSort(keys.data(), ascending, 8, 9, 4), 1);
}

}  // namespace
}  // namespace dorvan
