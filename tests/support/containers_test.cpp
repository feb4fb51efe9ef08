/*
 * Checks the index set, the two array types and the slot set through small edits whose results can
 * be worked out by hand, and through a long random run against std::vector. Much of it concerns
 * what must survive a move of the storage: values, keys and references into the container itself.
 * For SlotSet the order in which freed slots are handed out again is part of what is expected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <vector>

#include "dorvan/support/exceptions.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/podarray.h"
#include "dorvan/support/slotset.h"
#include "dorvan/support/svector.h"

namespace dorvan {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

DIdxSet tenToFifteen() {
  DIdxSet set(0);
  for (int index = 10; index <= 15; ++index) set.appendIndex(index);
  return set;
}

TEST(IdxSet, TheTailFillsTheGapOfARemoval) {
  const struct {
    int first, last;
    // Removing positions 1 and 2 leaves 13, 14 and 15 behind the gap. The last two move into it
    // and 13 stays where it was, hence 10, 14, 15, 13.
    std::vector<int> left;
  } cases[] = {{1, 2, {10, 14, 15, 13}}, {3, 5, {10, 11, 12}}, {0, 3, {14, 15}}, {0, 5, {}}};
  for (const auto& [first, last, left] : cases) {
    DIdxSet set = tenToFifteen();
    set.removeRange(first, last);
    EXPECT_THAT(set.indices(), ElementsAreArray(left));
  }
  DIdxSet set = tenToFifteen();
  set.removeAt(0);
  EXPECT_THAT(set.indices(), ElementsAre(15, 11, 12, 13, 14));
}

TEST(IdxSet, CopiesAndSearchesKeepDuplicates) {
  DIdxSet set = tenToFifteen();
  set.appendIndex(11);
  // Asking for less room than the seven indices need must not drop any of them.
  set.setCapacity(0);
  IdxSet copy;
  EXPECT_EQ(copy.maxIndex(), -1);
  copy = set;
  EXPECT_THAT(copy.indices(), ElementsAre(10, 11, 12, 13, 14, 15, 11));
  // The index 11 stands at positions 1 and 6, and the search reports the first.
  EXPECT_EQ(copy.positionOf(11), 1);
  EXPECT_EQ(copy.positionOf(9), -1);
  EXPECT_EQ(copy.maxIndex(), 15);
}

TEST(PodArray, FollowsAStandardVectorThroughRandomEdits) {
  std::mt19937 random(1);
  PodArray<int> array;
  std::vector<int> model;
  for (int step = 0; step < 2000; ++step) {
    const int at = static_cast<int>(random() % (model.size() + 1));
    const int n = static_cast<int>(random() % 5);
    switch (random() % 5) {
      case 0:
        array.insertCopies(at, n, step);
        model.insert(model.begin() + at, n, step);
        break;
      case 1:
        // The range may run past the end, or start there, so the model clamps it and the array is
        // expected to do the same.
        array.eraseRange(at, n + 1);
        model.erase(model.begin() + at, model.begin() + std::min<int>(at + n + 1, model.size()));
        break;
      case 2:  // The value lives in the block that may be about to move.
        array.pushBack(array.empty() ? step : array[0]);
        model.push_back(model.empty() ? step : model[0]);
        break;
      // At most 4, so often below the current size, yet the elements must stay because the model
      // is not changed.
      case 3: array.setCapacity(n); break;
      default: array = PodArray<int>(array);
    }
    ASSERT_EQ(std::vector(array.begin(), array.end()), model) << "step " << step;
  }
}

TEST(Containers, AFailedGrowthLeavesThemAsTheyWere) {
  using Megabyte = std::array<char, 1 << 20>;
  PodArray<Megabyte> array(1);
  array[0][0] = 'a';
  SlotSet<Megabyte> set(1);
  (*set.newSlot())[0] = 'b';
  testing::internal::CaptureStderr();
  // About 2^51 bytes, a request that is expected to fail.
  EXPECT_THROW(array.setCapacity(INT_MAX), DvnMemoryException);
  EXPECT_THROW(set.setCapacity(INT_MAX), DvnMemoryException);
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(array.capacity(), 1);
  array.pushBack(array[0]);
  EXPECT_EQ(array[1][0], 'a');
  EXPECT_EQ(set.capacity(), 1);
  *set.newSlot() = Megabyte{'c'};
  EXPECT_EQ(set.elementAt(0)[0], 'b');
  EXPECT_EQ(set.elementAt(1)[0], 'c');
}

TEST(ObjectArray, ElementsSurviveBeingMovedAbout) {
  ObjectArray<UnitSVector<double>> units(2);
  units[1] = UnitSVector<double>(7);
  units.insertDefault(1, 20);
  // Takes the first vector and 19 of the 20 inserted ones. What remains is one default vector,
  // with its 1 at index 0, and the vector with its 1 at index 7.
  units.eraseRange(0, 20);
  const ObjectArray<UnitSVector<double>> copy = units;
  units = ObjectArray<UnitSVector<double>>();
  ASSERT_EQ(copy.size(), 2);
  EXPECT_EQ(copy[0][0], 1);
  EXPECT_EQ(copy[1][7], 1);

  ObjectArray<DSVectorBase<double>> vectors(1);
  vectors[0].appendEntry(3, 2.5);
  vectors.insertDefault(0, 5);
  EXPECT_TRUE(vectors[0].empty());
  EXPECT_EQ(vectors[5][3], 2.5);
}

SlotSet<int> slotSetOf(int count) {
  SlotSet<int> set;
  for (int i = 0; i < count; ++i) *set.newSlot() = i;
  return set;
}

// Takes the set by value, so looking ahead uses up no slots of the caller's set.
std::vector<int> nextSlots(SlotSet<int> set, int count) {
  std::vector<int> slots(count);
  for (int& slot : slots) slot = set.slotOf(*set.newSlot());
  return slots;
}

TEST(SlotSet, ReusesTheMostRecentlyFreedSlotFirst) {
  SlotSet<int> set = slotSetOf(5);
  std::vector<int> perm{-1, 0, -1, 0, 0};
  set.removeMarked(perm);
  EXPECT_THAT(perm, ElementsAre(-1, 0, -1, 1, 2));
  set.setCapacity(2);
  EXPECT_EQ(set.capacity(), 5);
  // Slot 0 was freed before slot 2, so 2 comes back first, then 0, and only then the unused slot
  // 5.
  EXPECT_THAT(nextSlots(set, 3), ElementsAre(2, 0, 5));

  set.removeAt(0);
  set.removeAt(2);  // Out of range by now.
  EXPECT_THAT(nextSlots(set, 4), ElementsAre(1, 2, 0, 5));
}

TEST(SlotSet, TakesBackTopSlotsOnlyWhileTheyHeadTheFreeChain) {
  SlotSet<int> set = slotSetOf(4);
  set.removeAt(2);
  set.removeAt(2);
  EXPECT_EQ(set.slotsUsed(), 2);

  set = slotSetOf(4);
  set.removeAt(2);
  set.removeAt(0);
  set.removeAt(0);
  // The slots are freed in the order 2, 0, 3. Slot 3 heads the chain and is taken back, but then 0
  // comes before 2, so 2 stays on the chain although it is now the top slot.
  EXPECT_EQ(set.slotsUsed(), 3);
  EXPECT_THAT(nextSlots(set, 3), ElementsAre(0, 2, 3));
}

TEST(SlotSet, KeysFollowTheirElements) {
  SlotSet<int> set = slotSetOf(20);
  SlotKey key{.userValue = 9};
  *set.newSlot(key) = 20;
  const SlotKey removed = set.keyAt(3);
  set.removeAt(3);
  // The last element filled the gap at position 3 and brought its key along.
  EXPECT_EQ(set.keyAt(3), key);
  EXPECT_EQ(set.positionOf(key), 3);
  EXPECT_EQ(set.elementOf(key), 20);
  for (const SlotKey stale : {removed, SlotKey{}, SlotKey{0, 21}}) EXPECT_LT(set.positionOf(stale), 0);
}

}  // namespace
}  // namespace dorvan
