#pragma once

// A sparse triangular solve must visit the nonzeros of its right side in pivot order while it adds new ones further
// on. The keys are small distinct integers, so the heap that orders them is a bit for each position, with a second
// level that has a bit for each word in use. A position that is pushed twice is held once. Pushing takes constant time.
// The heap keeps its top at hand: a pass reads the top after each pop, to ask ahead for what the next pivot will read,
// and then pops it, and each search for it is a chain of loads that the pass would wait on. Only a pop that empties
// its word searches, once.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#include "dorvan/support/memory.h"

namespace dorvan::lu {

/// The bits that a PositionHeap borrows. All are clear while no heap exists.
struct HeapStorage {
  void reset(int positions) {
    words.assign(positions / 64 + 1, 0);
    groups.assign(words.size() / 64 + 1, 0);
  }

  Array<std::uint64_t> words;
  Array<std::uint64_t> groups;
};

enum class HeapOrder { MIN, MAX };

/// Lives on the stack for one pass. Once a position has been popped, only positions beyond it may be pushed.
template <HeapOrder Order>
class PositionHeap {
public:
  explicit PositionHeap(HeapStorage& storage)
      : words(storage.words.data()),
        groups(storage.groups.data()),
        group(Order == HeapOrder::MIN ? 0 : static_cast<unsigned>(storage.groups.size()) - 1) {}
  PositionHeap(const PositionHeap&) = delete;
  PositionHeap& operator=(const PositionHeap&) = delete;
  ~PositionHeap() { clear(); }

  int size() const { return count; }
  bool isEmpty() const { return count == 0; }

  void push(int position) {
    const unsigned word = static_cast<unsigned>(position) / 64;
    const std::uint64_t before = words[word];
    const std::uint64_t after = before | bit(position);
    words[word] = after;
    groups[word / 64] |= bit(word);
    // Finding the top may have moved the search past this group, which a position between the last one popped and the
    // top can still be in.
    const unsigned pushedGroup = word / 64;
    group = Order == HeapOrder::MIN ? std::min(group, pushedGroup) : std::max(group, pushedGroup);
    topPosition = count == 0                ? position
                  : Order == HeapOrder::MIN ? std::min(topPosition, position)
                                            : std::max(topPosition, position);
    count += after != before;
  }

  int top() const {
    assert(count > 0);
    return topPosition;
  }

  int pop() {
    const int position = topPosition;
    const unsigned word = static_cast<unsigned>(position) / 64;
    const std::uint64_t rest = words[word] ^ bit(position);
    words[word] = rest;
    groups[word / 64] ^= std::uint64_t{rest == 0} << word % 64;
    if (--count > 0) {
      const unsigned next = rest != 0 ? word : leadingWord();
      topPosition = static_cast<int>(next * 64 + leadingBit(words[next]));
    }
    return position;
  }

  void clear() {
    while (count > 0) {
      const unsigned word = leadingWord();
      count -= std::popcount(words[word]);
      words[word] = 0;
      groups[group] ^= bit(word);
    }
  }

private:
  static std::uint64_t bit(unsigned number) { return std::uint64_t{1} << number % 64; }

  static unsigned leadingBit(std::uint64_t bits) {
    return Order == HeapOrder::MIN ? __builtin_ctzll(bits) : 63 ^ __builtin_clzll(bits);
  }

  unsigned leadingWord() {
    assert(count > 0);
    while (groups[group] == 0) Order == HeapOrder::MIN ? ++group : --group;
    return group * 64 + leadingBit(groups[group]);
  }

  std::uint64_t* words;
  std::uint64_t* groups;
  unsigned group;  ///< the groups before this one, in the heap's order, are empty
  int count = 0;
  int topPosition = 0;  ///< while the heap holds any
};

using MinHeap = PositionHeap<HeapOrder::MIN>;
using MaxHeap = PositionHeap<HeapOrder::MAX>;

inline void pushMinHeap(MinHeap& heap, int position) { heap.push(position); }
inline int popMinHeap(MinHeap& heap) { return heap.pop(); }
inline void pushMaxHeap(MaxHeap& heap, int position) { heap.push(position); }
inline int popMaxHeap(MaxHeap& heap) { return heap.pop(); }

}  // namespace dorvan::lu
