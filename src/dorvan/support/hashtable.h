#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

#include "dorvan/support/memory.h"

namespace dorvan {

/// A map to V in one flat array: open addressing with linear probing over a power-of-two number of slots.
///
/// The table keeps no keys: an entry is a value and the hash of its key, and the owner, who holds the keys already,
/// tells through `keys` whether a value's key equals the one looked for. That halves the table of a NameTable, whose
/// keys would otherwise be pointers beside 4-byte values. `Keys` supplies `hash(key)`, whose low bits must be well
/// mixed, and `equal(value, key)`. A search compares keys only where the hashes agree, and growing never hashes again.
///
/// At most 70 % of the slots are used or released, so every search ends at a free slot.
template <class V, class Keys>
class OpenHashTable {
public:
  explicit OpenHashTable(Keys keys, int slots = 0) : keys(keys) { rehash(slots); }

  int size() const { return liveCount; }

  /// Stores the value that `makeValue()` returns, unless the key is present; true when it stored one. One search does
  /// both, and the value is made after it, so its maker may change what `keys` compares. Slot numbers and pointers to
  /// values become invalid.
  template <class Key, class MakeValue>
  bool insertIfAbsent(const Key& key, MakeValue makeValue) {
    const std::uint32_t tag = tagOf(key);
    int slot = homeOf(tag);
    int vacancy = -1;  // the first released slot on the way, which the entry takes rather than the free one
    for (; entries[slot].tag != ENTRY_FREE; slot = after(slot)) {
      if (entries[slot].tag == tag && keys.equal(entries[slot].value, key)) return false;
      if (vacancy < 0 && entries[slot].tag == ENTRY_RELEASED) vacancy = slot;
    }
    const Entry entry{makeValue(), tag};
    if (takenCount + 1 > MAX_FILL * slotCount()) {
      rehash(2 * (liveCount + 1));
      place(entry);
    } else {
      placeAt(vacancy >= 0 ? vacancy : slot, entry);
    }
    return true;
  }

  /// The slot of the entry with this key, or -1.
  template <class Key>
  int findSlot(const Key& key) const {
    const std::uint32_t tag = tagOf(key);
    for (int slot = homeOf(tag); entries[slot].tag != ENTRY_FREE; slot = after(slot)) {
      if (entries[slot].tag == tag && keys.equal(entries[slot].value, key)) return slot;
    }
    return -1;
  }

  /// The value stored with this key, or null.
  template <class Key>
  const V* valueOf(const Key& key) const {
    const int slot = findSlot(key);
    return slot < 0 ? nullptr : &entries[slot].value;
  }

  /// Removes the entry in a slot that findSlot() returned.
  void release(int slot) {
    assert(entries[slot].isUsed());
    entries[slot].tag = ENTRY_RELEASED;
    --liveCount;
  }

  void clear() {
    std::fill(entries.begin(), entries.end(), Entry{});
    liveCount = takenCount = 0;
  }

  /// Rebuilds the table with at least this many slots, and never fewer than its entries need.
  void rehash(int slots) {
    const auto needed = static_cast<unsigned>(std::max({slots, static_cast<int>(liveCount / MAX_FILL) + 1, MIN_SLOTS}));
    const Array<Entry> old = std::exchange(entries, Array<Entry>(std::bit_ceil(needed)));
    liveCount = takenCount = 0;
    for (const Entry& entry : old) {
      if (entry.isUsed()) place(entry);
    }
  }

private:
  static constexpr double MAX_FILL = 0.7;
  static constexpr int MIN_SLOTS = 16;

  // A tag is one of the first two states, or a hash with the ENTRY_USED bit set.
  static constexpr std::uint32_t ENTRY_FREE = 0;      ///< a search stops here
  static constexpr std::uint32_t ENTRY_RELEASED = 1;  ///< a search passes, an insertion may stay
  static constexpr std::uint32_t ENTRY_USED = 1u << 31;

  struct Entry {
    V value{};
    std::uint32_t tag = ENTRY_FREE;

    bool isUsed() const { return (tag & ENTRY_USED) != 0; }
  };

  template <class Key>
  std::uint32_t tagOf(const Key& key) const {
    return keys.hash(key) | ENTRY_USED;
  }

  int slotCount() const { return static_cast<int>(entries.size()); }
  int homeOf(std::uint32_t tag) const { return static_cast<int>(tag & (entries.size() - 1)); }
  int after(int slot) const { return (slot + 1) & (slotCount() - 1); }

  void place(const Entry& entry) {
    int slot = homeOf(entry.tag);
    while (entries[slot].isUsed()) slot = after(slot);
    placeAt(slot, entry);
  }

  void placeAt(int slot, const Entry& entry) {
    if (entries[slot].tag == ENTRY_FREE) ++takenCount;
    entries[slot] = entry;
    ++liveCount;
  }

  Keys keys;
  Array<Entry> entries;
  int liveCount = 0;
  int takenCount = 0;  ///< used and released slots
};

}  // namespace dorvan
