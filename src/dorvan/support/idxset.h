#pragma once

#include <cassert>
#include <span>

#include "dorvan/support/memory.h"

namespace dorvan {

/// A list of indices in a buffer of fixed capacity. Indices are appended at the end and the last one fills the gap
/// that a removal leaves; nothing is sorted and duplicates are not rejected. Pivot choices depend on this order.
///
/// A hot loop may write up to capacity() indices through data() and then announce their number with setSize().
class IdxSet {
public:
  IdxSet() = default;
  IdxSet(const IdxSet&) = default;
  /// Raises the capacity when `source` does not fit, and never lowers it.
  IdxSet& operator=(const IdxSet& source);

  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int capacity() const { return static_cast<int>(buffer_.size()); }

  int indexAt(int position) const {
    assert(position >= 0 && position < count_);
    return buffer_[position];
  }
  /// The first position that holds `index`, or -1. A linear search.
  int positionOf(int index) const;
  /// -1 for an empty set.
  int maxIndex() const;
  bool checkConsistency() const { return count_ >= 0 && count_ <= capacity(); }

  int* data() { return buffer_.data(); }
  const int* data() const { return buffer_.data(); }
  const int* begin() const { return data(); }
  const int* end() const { return data() + count_; }
  std::span<const int> indices() const { return {begin(), end()}; }

  void clear() { count_ = 0; }
  void setSize(int count) {
    assert(count >= 0 && count <= capacity());
    count_ = count;
  }
  /// The caller guarantees room.
  void appendIndices(int n, const int* values);
  void removeAt(int position) {
    assert(position >= 0 && position < count_);
    buffer_[position] = buffer_[--count_];
  }
  /// Removes the positions `first` to `last`, both included. The tail of the list fills the gap, in its order.
  void removeRange(int first, int last);

protected:
  Array<int> buffer_;
  int count_ = 0;
};

/// An IdxSet that grows on demand. Its capacity is at least 1.
class DIdxSet : public IdxSet {
public:
  explicit DIdxSet(int capacity = 8) { setCapacity(capacity); }
  explicit DIdxSet(const IdxSet& source) : DIdxSet(source.size()) { *this = source; }
  using IdxSet::operator=;

  /// Never drops an index. Invalidates data().
  void setCapacity(int capacity);

  void appendIndex(int index) {
    if (count_ == capacity()) setCapacity(2 * count_);
    buffer_[count_++] = index;
  }
};

}  // namespace dorvan
