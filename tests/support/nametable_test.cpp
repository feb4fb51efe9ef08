/*
 * Runs NameTable beside a plain list of names and keys that must agree with it after each edit,
 * then checks hash collisions, merging, marked removal and printing on small tables. The list
 * mimics the table's numbering, in which the last name takes the number of a removed one, so
 * positions can be compared directly.
 */
#include "dorvan/support/nametable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace dorvan {
namespace {

struct Named {
  std::string text;
  SlotKey key;
};

// The table starts tiny, so that growth, shrinking, packing and the reuse of released hash slots all happen many times.
TEST(NameTable, AgreesWithAListThroughAddsAndRemovals) {
  std::mt19937 random(1);
  NameTable table(2, 4);
  std::vector<Named> model;
  for (int step = 0; step < 6000; ++step) {
    const int number = static_cast<int>(random() % 300);
    // The digits make the text unique to its number, and the repeated byte varies its length. That
    // byte is negative where char is signed.
    const std::string text = number == 0 ? "" : std::string(number % 19, '\xe4') + std::to_string(number);
    const auto known = std::ranges::find(model, text, &Named::text);
    const int position = known == model.end() ? -1 : static_cast<int>(known - model.begin());
    ASSERT_EQ(table.positionOf(text), position);

    // Even steps add and odd steps remove. With only 300 names, both often meet a name that is
    // already there.
    if (step % 2 == 0) {
      SlotKey key{.userValue = step};
      ASSERT_EQ(table.addName(key, text), position < 0);
      // A refused duplicate must leave the key without a slot.
      ASSERT_EQ(key.slotIndex >= 0, position < 0);
      if (position < 0) model.push_back({text, key});
    } else if (position >= 0) {
      if (step % 3 == 0) table.removeName(text);
      if (step % 3 == 1) table.removeByKeys(&known->key, 1);
      if (step % 3 == 2) table.removeByNumbers(&position, 1);
      // The old key must find nothing. The list then moves its last entry into the gap, as the
      // table does with its numbers.
      ASSERT_EQ(table.nameAtSlot(known->key), nullptr);
      *known = model.back();
      model.pop_back();
    }
    // These steps are multiples of 50, so the full comparison below follows at once in the same
    // step.
    if (step % 1000 == 300) table.shrinkToFit();
    if (step % 1000 == 500) table.packBuffer();
    if (step % 1000 == 700) table.setBufferSize(0);
    if (step % 1000 == 900) table.setCapacity(0);

    if (step % 50 != 0) continue;
    ASSERT_EQ(table.size(), std::ssize(model));
    ASSERT_TRUE(table.checkConsistency());
    for (int k = 0; k < table.size(); ++k) {
      ASSERT_EQ(table.nameAt(k), model[k].text);
      ASSERT_EQ(table.keyAt(k), model[k].key);
      ASSERT_EQ(table.nameAtSlot(model[k].key), model[k].text);
    }
  }
}

// Two names of different lengths whose hashes agree reach the comparison of texts, with the shorter one last in the
// buffer: it must be told apart without reading past its end.
TEST(NameTable, TellsApartNamesWhoseHashesAgree) {
  const std::string shorter = "n900533";
  const std::string longer = "n1002780";
  // Without a collision the lookups below could succeed without ever comparing texts.
  ASSERT_EQ(nameHash(shorter), nameHash(longer)) << "a new hash needs a new pair of names here";

  NameTable table(2, 1);
  ASSERT_TRUE(table.addName(shorter));
  EXPECT_EQ(table.positionOf(longer), -1);
  ASSERT_TRUE(table.addName(longer));
  EXPECT_EQ(table.positionOf(shorter), 0);
  EXPECT_EQ(table.positionOf(longer), 1);
}

TEST(NameTable, MergesRemovesInOrderAndPrints) {
  NameTable table;
  NameTable other;
  for (const char* name : {"a", "b", "c"}) table.addName(name);
  for (const char* name : {"c", "d"}) other.addName(name);

  SlotKey keys[] = {{.userValue = 5}, {.userValue = 7}};
  table.addAll(keys, other);
  // The name "c" was already in the table, so its key gets no slot, while "d" takes slot 3.
  EXPECT_EQ(keys[0].slotIndex, -1);

  std::vector<int> perm = {-1, 0, -1, 0};
  table.removeMarked(perm.data());
  EXPECT_EQ(perm, (std::vector{-1, 0, -1, 1}));
  EXPECT_FALSE(table.contains("c"));
  std::ostringstream text;
  text << table;
  // Each line shows number, user value, slot and name: "d" is now number 1 but still has user
  // value 7 and slot 3.
  EXPECT_EQ(text.str(), "0 0.1= b\n1 7.3= d\n");

  NameTable merged;
  merged.addName("d");
  merged.addAll(table);
  // Only "b" is new here, so it follows "d" as number 1.
  EXPECT_EQ(merged.size(), 2);
  EXPECT_EQ(std::string(merged.nameAt(1)), "b");

  table.clearAll();
  EXPECT_FALSE(table.contains("b"));
}

}  // namespace
}  // namespace dorvan
