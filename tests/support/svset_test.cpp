/*
 * Runs SVSetBase through random edits beside a plain vector of vectors, then pins down its pool
 * sizes with fixed numbers. ModelledSet makes each edit on both sides and keeps the keys in step
 * with the members. After each edit checkAgainstModel compares the contents, the tiling of the
 * pool and the position behind each key. The later tests mostly start from PoolOf100, whose full
 * pool makes the effect of a removal or a growth exact.
 */
#include "dorvan/support/svset.h"

#include <gtest/gtest.h>

#include <random>

#include "dorvan/support/rational.h"
#include "tests/support/sparse.h"

namespace dorvan::test {
namespace {

template <class R>
std::vector<Entries> membersOf(const SVSetBase<R>& set) {
  std::vector<Entries> members;
  for (int i = 0; i < set.memberCount(); ++i) members.push_back(entriesOf(set.memberAt(i)));
  return members;
}

/// Whether the members' stretches follow each other without gap or overlap, within the used length.
template <class R>
bool stretchesTileThePool(const SVSetBase<R>& set) {
  std::vector<std::pair<const Nonzero<R>*, int>> stretches;
  for (int i = 0; i < set.memberCount(); ++i) {
    stretches.emplace_back(set.memberAt(i).data(), set.memberAt(i).capacity());
  }
  // Members of capacity 0 may share their start with the next one. The pairs sort them first, so
  // they add nothing to the running length and the check still holds.
  std::sort(stretches.begin(), stretches.end());
  int length = 0;
  for (const auto& [start, capacity] : stretches) {
    if (start != stretches[0].first + length) return false;
    length += capacity;
  }
  // Unused room before the first stretch or behind the last is allowed, hence no test for
  // equality.
  return length <= set.usedPoolLength();
}

/// Makes the same random changes to a set with a tiny pool and to a vector of vectors.
template <class R>
struct ModelledSet {
  // Must stay the first member: checkAgainstModel passes the seeded generator by aggregate
  // initialisation.
  std::mt19937 random;
  SVSetBase<R> set{1, 1};
  std::vector<Entries> model{};
  std::vector<SlotKey> keys{};
  // Serves as index and value of each appended entry and never repeats, so an entry that lands in
  // the wrong member shows up.
  int serial = 0;

  int below(int n) { return static_cast<int>(random() % n); }

  void fill(int i, int count) {
    for (; count > 0; --count, ++serial) {
      set.memberAt(i).appendEntry(serial, serial);
      model[i].emplace_back(serial, serial);
    }
  }
  void add(int count) {
    // Up to two places stay spare, so that later steps meet members with and without room left.
    set.newVector(count + below(3));
    model.emplace_back();
    keys.push_back(set.keyAt(set.memberCount() - 1));
    fill(set.memberCount() - 1, count);
  }
  void duplicate(int i) {
    // The new key is created in place and filled by addVector. The source is a member of the same
    // set, so this also covers a pool that must make room while it is being read.
    set.addVector(keys.emplace_back(), set.memberAt(i));
    model.push_back(model[i]);
  }
  void grow(int i, int count) {
    set.growVector(set.memberAt(i), set.memberAt(i).size() + count + below(3));
    fill(i, count);
  }
  void truncate(int i) {
    model[i].resize(model[i].size() / 2);
    set.memberAt(i).setSize(static_cast<int>(model[i].size()));
  }
  void remove(int i) {
    set.removeAt(i);
    // The last member takes the freed position. With four members, removing number 1 leaves the
    // order 0, 3, 2, and the keys follow the same move.
    std::swap(model[i], model.back());
    keys[i] = keys.back();
    model.pop_back();
    keys.pop_back();
  }
  void removeSome() {
    std::vector<int> perm(model.size());
    // Gives -1 to 3, so about one member in five is marked for removal by a negative value.
    for (int& mark : perm) mark = below(5) - 1;
    set.removeMarked(perm);
    // Runs backwards so that an erase does not shift positions still to be visited. Unlike
    // remove(), this keeps the survivors in order.
    for (int i = static_cast<int>(perm.size()) - 1; i >= 0; --i) {
      if (perm[i] >= 0) continue;
      model.erase(model.begin() + i);
      keys.erase(keys.begin() + i);
    }
  }

  void copyOrMove() {
    SVSetBase<R> other = below(2) == 0 ? SVSetBase<R>(set) : std::move(set);
    // A set that was moved from must be usable again, and the assignment below must replace a
    // member that is already there. The old keys have to stay valid through all of it.
    set.removeAll();
    set.newVector(3);
    below(2) == 0 ? set = other : set = std::move(other);
  }

  void change() {
    // below(0) would divide by zero, so an empty set can only be added to.
    if (model.empty()) return add(below(2));
    const int i = below(set.memberCount());
    switch (below(12)) {
      case 0: return duplicate(i);
      case 1: return truncate(i);
      case 2: return remove(i);
      case 3: return removeSome();
      // The request may be smaller than the length in use; the members must come through
      // unchanged.
      case 4: return set.setPoolCapacity(below(50));
      case 5: return copyOrMove();
      case 6:
      case 7: return add(below(6));
      default: return grow(i, below(8));
    }
  }
};

template <class R, class Other>
void checkAgainstModel(unsigned seeds) {
  for (unsigned seed = 0; seed < seeds; ++seed) {
    ModelledSet<R> both{std::mt19937(seed)};
    for (int step = 0; step < 150; ++step) {
      both.change();
      ASSERT_EQ(membersOf(both.set), both.model) << "seed " << seed << ", step " << step;
      ASSERT_TRUE(stretchesTileThePool(both.set)) << "seed " << seed << ", step " << step;
      for (int i = 0; i < both.set.memberCount(); ++i) ASSERT_EQ(both.set.positionOf(both.keys[i]), i);
    }
    // The serial numbers are small integers, exact in both number types, so the converted set must
    // match the model without tolerance.
    EXPECT_EQ(membersOf(SVSetBase<Other>(both.set)), both.model);
    EXPECT_EQ(SVSetBase<R>(both.set).usedPoolLength(), both.set.usedPoolLength());
  }
}

TEST(SVSet, FollowsAVectorOfVectorsThroughRandomChanges) {
  checkAgainstModel<double, Rational>(60);
  checkAgainstModel<Rational, double>(15);
}

/// A pool of 100 entries with full members of the given sizes.
struct PoolOf100 : SVSetBase<double> {
  PoolOf100(std::initializer_list<int> sizes) : SVSetBase(8, 100) {
    for (const int size : sizes) {
      SVectorBase<double>& member = newVector(size);
      for (int k = 0; k < size; ++k) member.appendEntry(k, size);
    }
  }
};

// In the first case packing frees 30 places for 10 wanted, so the used length drops to 70 and the
// capacity stays. In the second, 15 free places would do as well, but the pool is left unpacked
// and grows to 120. In the third, 30 are too few for 40, so it grows to 140.
TEST(SVSet, CompactsAFullPoolOnlyWhenTheWasteIsLarge) {
  const struct {
    int waste, wanted, usedLength, capacity;
  } cases[] = {{30, 10, 70, 100}, {15, 10, 100, 120}, {30, 40, 100, 140}};
  for (const auto& [waste, wanted, usedLength, capacity] : cases) {
    PoolOf100 set{waste, 100 - waste};
    set.removeAt(0);
    set.reserveNonzeros(wanted);
    EXPECT_EQ(set.usedPoolLength(), usedLength);
    EXPECT_EQ(set.poolCapacity(), capacity);
  }
}

// The pool starts with 2 + 4 + 3 = 9 entries. Growing the last member to 5 gives 11. Growing the
// middle one to 6 puts it at the end, 11 + 6 = 17, and its 4 old places fall to member 0, which
// then has 6. Removing it gives 11 again.
TEST(SVSet, OnlyTheLastMemberGrowsInPlace) {
  PoolOf100 set{2, 4, 3};
  set.growVector(set.memberAt(2), 5);
  EXPECT_EQ(set.usedPoolLength(), 11);
  set.growVector(set.memberAt(1), 6);
  EXPECT_EQ(set.usedPoolLength(), 17);
  EXPECT_EQ(set.memberAt(0).capacity(), 6);
  set.removeAt(1);
  EXPECT_EQ(set.usedPoolLength(), 11);
}

TEST(SVSet, TheLastMemberSurvivesACompactionThatTakesItsSpareRoom) {
  PoolOf100 set{60, 30, 10};
  set.removeAt(1);
  // Position 1 now holds the member of 10, which the first removal moved there.
  set.removeAt(1);
  set.growVector(set.memberAt(0), 105);
  ASSERT_EQ(set.memberAt(0).capacity(), 105);
  EXPECT_TRUE(stretchesTileThePool(set));
  EXPECT_EQ(set.usedPoolLength(), 105);
  Entries filled;
  for (int k = 0; k < 105; ++k) {
    // The first 60 entries are there already, each with the value 60, so appending starts behind
    // them.
    if (k >= 60) set.memberAt(0).appendEntry(k, 60);
    filled.emplace_back(k, 60);
  }
  EXPECT_EQ(membersOf(set), std::vector<Entries>{filled});
}

TEST(SVSet, CopiesKeepMembersThatUseNoPool) {
  SVSetBase<double> set;
  set.newVector(0);
  set.newVector(64);
  set.removeAt(1);
  ASSERT_EQ(set.usedPoolLength(), 0);
  EXPECT_EQ(SVSetBase<double>(set).memberCount(), 1);
  EXPECT_EQ(SVSetBase<Rational>(set).memberCount(), 1);
}

// -0.0 equals 0.0 under ==, so only a comparison of bits tells the first two sets apart.
TEST(SVSet, SameLayoutMeansWhatACopyKeepsToTheBit) {
  const auto make = [](double value, int secondCapacity) {
    SVSetBase<double> set;
    set.newVector(2).appendEntry(3, value);
    set.newVector(secondCapacity).appendEntry(0, 1.0);
    set.newVector(1);
    return set;
  };
  const SVSetBase<double> set = make(0.0, 2);
  EXPECT_TRUE(set.sameLayout(SVSetBase<double>(set)));
  EXPECT_FALSE(set.sameLayout(make(-0.0, 2)));  // a value by its bits
  EXPECT_FALSE(set.sameLayout(make(0.0, 3)));   // a capacity, and with it the pool's length

  SVSetBase<double> reordered = set;
  reordered.growVector(reordered.memberAt(0), 3);  // the same members in another pool order
  EXPECT_FALSE(set.sameLayout(reordered));
  SVSetBase<double> renumbered = set;
  renumbered.removeAt(2);
  renumbered.newVector(1);  // the same slot again, but freed once
  EXPECT_TRUE(set.sameLayout(renumbered));
  renumbered.removeAt(0);
  EXPECT_FALSE(set.sameLayout(renumbered));
}

TEST(SVSet, EmptyingShrinksOnlyAFarTooLargePool) {
  // A pool of 50,000 shrinks to 10,000 when nothing is expected and to 100 when 100 entries are;
  // one of 5,000 is left as it is.
  const struct {
    int capacity, expectedNonzeros, left;
  } cases[] = {{50'000, 0, 10'000}, {50'000, 100, 100}, {5000, 100, 5000}};
  for (const auto& [capacity, expectedNonzeros, left] : cases) {
    SVSetBase<double> set(1, capacity);
    set.newVector(200);
    set.removeAll(expectedNonzeros);
    EXPECT_EQ(set.memberCount(), 0);
    EXPECT_EQ(set.poolCapacity(), left);
  }
}

}  // namespace
}  // namespace dorvan::test
