/*
 * Checks the quick sort and the partial quick sort for the order of the keys and for the exact
 * place of ties. The first tests compare with std::sort, where equal integers cannot be told
 * apart. The later ones give each key a name and compare with PlainSorts, a model that has to take
 * the same partition steps as the library. A change to the library's pivot choice, thresholds or
 * gaps therefore needs the same change in the model.
 */
#include "dorvan/support/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace dorvan {
namespace {

// The difference cannot overflow, as randomKeys() stays within 0 to 2047.
int ascending(int a, int b) { return a - b; }

/// The range of the keys varies with the seed, from all equal to nearly all distinct.
std::vector<int> randomKeys(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> keys(random() % 400);
  // Seeds divisible by 12 give a range of 1 and thus only zeros; the widest range is 2^11. The
  // number of keys is 0 to 399.
  const unsigned range = 1U << (seed % 12);
  for (int& key : keys) key = static_cast<int>(random() % range);
  return keys;
}

TEST(Sorting, QuickSortOrdersItsRangeAndNothingElse) {
  for (unsigned seed = 0; seed < 600; ++seed) {
    std::vector<int> keys = randomKeys(seed), expected = keys;
    // Leaves about a seventh of the keys out at each end: of 100 keys, 14 to 85 are sorted.
    // Comparing whole vectors shows whether the rest was touched.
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
    // Stops when one key is left. That key is already in place, and for a single key the sort
    // returns 1 instead of an index, which would upset the loop.
    for (int start = 0; start + 1 < end;) {
      const int last = partialQuickSort(keys.data(), ascending, start, end, batch);
      // A batch may turn out larger than asked for, and smaller only at the end of the keys.
      ASSERT_GE(last + 1, std::min(start + batch, end)) << "seed " << seed;
      ASSERT_TRUE(std::equal(keys.begin(), keys.begin() + last + 1, expected.begin())) << "seed " << seed;
      start = last + 1;
    }
  }
}

/// A key with a name, compared by its key alone, so that the order of ties shows.
struct Named {
  int key = 0;
  int name = 0;
  friend bool operator==(const Named&, const Named&) = default;
};

int byKey(const Named& a, const Named& b) { return a.key - b.key; }

/// The sorts written out plainly, step by step, as a model of where they leave ties: pricers and ratio tests pick
/// the first of equal candidates, so a sort that orders the keys right but moves ties differently changes pivots.
class PlainSorts {
public:
  static void quick(Named* keys, int end, int start, bool type) {
    if (end <= start + 1) return;
    int hi = end - 1;
    while (hi - start > 24) {
      const auto [k, j] = partition(keys, start, hi, type);
      // Recurses into the shorter part and loops over the longer, which keeps the recursion
      // shallow. The recursive call gets its own copy of `type`, so its flips do not reach this
      // loop.
      if (hi - j < k - start) {
        if (hi - j >= 1) quick(keys, hi + 1, j, type);
        hi = k;
      } else {
        if (start < k) quick(keys, k + 1, start, type);
        start = j;
      }
    }
    if (hi > start) shell(keys, hi, start);
  }

  // Returns the index of the last key in final position, except for an empty range (0) and a
  // single key (1). `start2` is where the unsorted rest begins.
  static int partial(Named* keys, int start, int end, int size, int start2, bool type) {
    if (end < start + 1) return 0;
    while (true) {
      if (end == start + 1) return 1;
      start2 = std::max(start2, start);
      const int hi = end - 1;
      if (start2 + size >= hi) {
        quick(keys, end, start2, type);
        return hi;
      }
      const auto [k, j] = partition(keys, start2, hi, type);
      // The left part alone holds at least twice what is wanted, so the right part is dropped and
      // the left is split again.
      if (k - start2 >= 2 * size) {
        end = k + 1;
        continue;
      }
      quick(keys, k + 1, start2, type);
      if (j - start2 >= size) return j - 1;
      // The left part was too short, so the remainder comes from the right. With size 4, start2 0,
      // k 2 and j 3, three keys are done and one more is sought from position 3.
      size -= j - start2;
      start2 = j;
    }
  }

private:
  static void shell(Named* keys, int last, int start) {
    // The strict comparison stops equal keys from passing each other within one gap, but the wide
    // gaps can still carry a key past its equals.
    for (const int h : {19, 5, 1}) {
      for (int q = start + h; q <= last; ++q) {
        const Named e = keys[q];
        int at = q;
        for (; at - h >= start && byKey(e, keys[at - h]) < 0; at -= h) keys[at] = keys[at - h];
        keys[at] = e;
      }
    }
  }

  /// Returns the last of the left part and the first of the right part, and flips `type`.
  static std::pair<int, int> partition(Named* keys, int lo, int hi, bool& type) {
    const int p = (lo + hi) / 2;
    const Named x = keys[p];
    int i = lo;
    int k = hi;
    while (true) {
      // With `type` set, keys equal to the pivot go right, otherwise left. The steps after the
      // loop then take those next to the border out of both parts.
      if (type) {
        while (i < hi && byKey(keys[i], x) < 0) ++i;
        while (k > lo && byKey(keys[k], x) >= 0) --k;
      } else {
        while (i < hi && byKey(keys[i], x) <= 0) ++i;
        while (k > lo && byKey(keys[k], x) > 0) --k;
      }
      if (i >= k) break;
      std::swap(keys[i++], keys[k--]);
    }
    int j = i;
    if (type) {
      while (j < hi && byKey(x, keys[j]) >= 0) ++j;
      // The pivot is the smallest key and the left part would be empty, so it moves to the front
      // to make sure the range shrinks. For 3 1 2 the pivot is 1, the keys become 1 3 2, and {0,
      // 1} is returned.
      if (j == lo) std::swap(keys[lo], keys[p]), j = lo + 1;
    } else {
      while (k > lo && byKey(x, keys[k]) <= 0) --k;
      if (k == hi) std::swap(keys[hi], keys[p]), k = hi - 1;
    }
    // Alternates the side that ties go to from one partition to the next.
    type = !type;
    return {k, j};
  }
};

std::vector<Named> randomNamedKeys(unsigned seed) {
  std::vector<Named> named;
  // The name is the original position, since the size is read before the key is added.
  for (const int key : randomKeys(seed)) named.push_back({key, static_cast<int>(named.size())});
  return named;
}

TEST(Sorting, LeaveTiesWhereThePartitionsSendThem) {
  for (unsigned seed = 0; seed < 600; ++seed) {
    const bool type = seed % 3 != 0;
    std::vector<Named> keys = randomNamedKeys(seed), expected = keys;
    const int end = static_cast<int>(keys.size());
    quickSort(keys.data(), end, byKey, 0, type);
    PlainSorts::quick(expected.data(), end, 0, type);
    ASSERT_EQ(keys, expected) << "seed " << seed;

    keys = expected = randomNamedKeys(seed);
    const int size = 1 + static_cast<int>(seed % 9);
    for (int start = 0; start + 1 < end;) {
      const int last = partialQuickSort(keys.data(), byKey, start, end, size, 0, type);
      // Equal return values keep both arrays in step, as `start` for the next batch is taken from
      // one of them.
      ASSERT_EQ(last, PlainSorts::partial(expected.data(), start, end, size, 0, type)) << "seed " << seed;
      ASSERT_EQ(keys, expected) << "seed " << seed;
      start = last + 1;
    }
  }
}

template <class... Arguments>
concept PartialSortAccepts = requires(int* keys, Arguments... arguments) {
  partialQuickSort(keys, ascending, arguments...);
};
static_assert(PartialSortAccepts<int, int, int, int, bool>);
// Without this restriction an int would convert to bool silently and merely choose the partition
// type.
static_assert(!PartialSortAccepts<int, int, int, int, int>, "an end of the second range would become the type");

TEST(Sorting, APartialSortOfOneKeyReturnsOneWhereverItLies) {
  std::vector<int> keys(9);
  EXPECT_EQ(partialQuickSort(keys.data(), ascending, 0, 0, 4), 0);
  EXPECT_EQ(partialQuickSort(keys.data(), ascending, 0, 1, 4), 1);
  EXPECT_EQ(partialQuickSort(keys.data(), ascending, 8, 9, 4), 1);
}

}  // namespace
}  // namespace dorvan
