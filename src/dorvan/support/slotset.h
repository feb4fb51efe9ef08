#pragma once

#include <algorithm>
#include <cassert>
#include <limits>
#include <span>
#include <utility>

#include "dorvan/support/memory.h"

namespace dorvan {

/// Names an element of a SlotSet for as long as the element lives. A default key names nothing.
struct SlotKey {
  int userValue = 0;  ///< Stored with the key for the set's owner; the set does not read it.
  int slotIndex = -1;

  friend bool operator==(const SlotKey&, const SlotKey&) = default;
};

/// Elements with two addresses: a *position* in 0 .. size() - 1, which changes when others are removed, and a *slot*,
/// which does not. Freed slots form a chain and are reused, the most recently freed first, so the key of a removed
/// element may come to name a later one.
///
/// References to elements stay valid until the capacity changes.
template <class T>
class SlotSet {
public:
  SlotSet() : SlotSet(0) {}
  /// A capacity of 0 or less means 8.
  explicit SlotSet(int capacity) { setCapacity(capacity > 0 ? capacity : 8); }
  SlotSet(const SlotSet&) = default;
  /// Changes nothing when an allocation fails.
  SlotSet& operator=(SlotSet source) noexcept {
    swap(source);
    return *this;
  }
  void swap(SlotSet& other) noexcept {
    elements_.swap(other.elements_);
    links_.swap(other.links_);
    keys_.swap(other.keys_);
    std::swap(count_, other.count_);
    std::swap(slotsUsed_, other.slotsUsed_);
    std::swap(freeChain_, other.freeChain_);
  }

  int size() const { return count_; }
  int capacity() const { return static_cast<int>(keys_.size()); }
  /// Every slot below this number is in use or on the free chain; the others have not been handed out.
  int slotsUsed() const { return slotsUsed_; }

  SlotKey keyAt(int position) const {
    assert(position >= 0 && position < count_);
    return keys_[position];
  }
  /// Negative when the key names no element.
  int positionOf(const SlotKey& key) const {
    return key.slotIndex < 0 || key.slotIndex >= slotsUsed_ ? -1 : links_[key.slotIndex];
  }
  /// The slot of an element of this set.
  int slotOf(const T& element) const { return static_cast<int>(&element - elements_.data()); }

  T& elementAt(int position) { return elements_[keyAt(position).slotIndex]; }
  const T& elementAt(int position) const { return elements_[keyAt(position).slotIndex]; }
  T& elementOf(const SlotKey& key) { return elements_[key.slotIndex]; }
  const T& elementOf(const SlotKey& key) const { return elements_[key.slotIndex]; }
  T& elementInSlot(int slot) { return elements_[slot]; }
  const T& elementInSlot(int slot) const { return elements_[slot]; }

  /// Appends an element for the caller to fill, and sets the slot of `key`. A full set doubles its capacity.
  T* newSlot(SlotKey& key) {
    if (count_ == capacity()) setCapacity(2 * count_ + 1);
    if (freeChain_ == END_OF_CHAIN) {
      key.slotIndex = slotsUsed_++;
    } else {
      key.slotIndex = ~freeChain_;
      freeChain_ = links_[key.slotIndex];
    }
    place(key, count_++);
    return &elements_[key.slotIndex];
  }
  T* newSlot() {
    SlotKey key;
    return newSlot(key);
  }

  /// The last element takes over the position. Does nothing for a position out of range.
  void removeAt(int position) {
    if (position < 0 || position >= count_) return;
    release(keys_[position].slotIndex);
    while (freeChain_ == ~(slotsUsed_ - 1)) freeChain_ = links_[--slotsUsed_];
    if (position != --count_) place(keys_[count_], position);
  }

  /// Removes the elements at the positions k with perm[k] < 0, keeping the order of the others, whose new positions
  /// are written to `perm`.
  void removeMarked(std::span<int> perm) {
    assert(std::ssize(perm) >= count_);
    int kept = 0;
    for (int k = 0; k < count_; ++k) {
      if (perm[k] < 0) {
        release(keys_[k].slotIndex);
      } else {
        perm[k] = kept;
        place(keys_[k], kept++);
      }
    }
    count_ = kept;
  }

  /// Whether both sets give every key the same position and would hand out the same slots next.
  bool sameKeys(const SlotSet& other) const {
    return count_ == other.count_ && slotsUsed_ == other.slotsUsed_ && freeChain_ == other.freeChain_ &&
           std::equal(keys_.begin(), keys_.begin() + count_, other.keys_.begin()) &&
           std::equal(links_.begin(), links_.begin() + slotsUsed_, other.links_.begin());
  }

  /// Keeps the capacity.
  void clear() {
    count_ = 0;
    slotsUsed_ = 0;
    freeChain_ = END_OF_CHAIN;
  }

  /// Never goes below slotsUsed().
  void setCapacity(int capacity) {
    capacity = std::max(capacity, slotsUsed_);
    resizeExactly(elements_, capacity);
    resizeExactly(links_, capacity);
    resizeExactly(keys_, capacity);  // Last, so that capacity() stays truthful when an allocation fails.
  }

  /// Lowers the capacity to slotsUsed() and gives the room back; references to elements become invalid.
  void shrinkToFit() {
    setCapacity(0);
    elements_.shrink_to_fit();
    links_.shrink_to_fit();
    keys_.shrink_to_fit();
  }

private:
  static constexpr int END_OF_CHAIN = std::numeric_limits<int>::min();

  void place(SlotKey key, int position) {
    keys_[position] = key;
    links_[key.slotIndex] = position;
  }
  void release(int slot) {
    links_[slot] = freeChain_;
    freeChain_ = ~slot;
  }

  Array<T> elements_;    ///< By slot.
  Array<int> links_;     ///< By slot: the element's position or, for a free slot, ~(the next free slot).
  Array<SlotKey> keys_;  ///< By position.
  int count_ = 0;
  int slotsUsed_ = 0;
  int freeChain_ = END_OF_CHAIN;  ///< ~(the first free slot).
};

}  // namespace dorvan
