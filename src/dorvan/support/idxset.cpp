/*
 * Copies, searches and cuts index lists whose live part is the first count_ places of the buffer.
 */
#include "dorvan/support/idxset.h"

#include <algorithm>

namespace dorvan {

IdxSet& IdxSet::operator=(const IdxSet& source) {
  if (this == &source) return *this;
  if (capacity() < source.size()) buffer_.resize(source.size());
  // Emptied first, so that the append writes from position 0 and its capacity check counts the
  // source alone.
  clear();
  appendIndices(source.size(), source.data());
  return *this;
}

int IdxSet::positionOf(int index) const {
  const int* found = std::find(begin(), end(), index);
  return found == end() ? -1 : static_cast<int>(found - begin());
}

int IdxSet::maxIndex() const {
  int largest = -1;
  for (const int index : *this) largest = std::max(largest, index);
  return largest;
}

void IdxSet::appendIndices(int n, const int* values) {
  assert(n >= 0 && count_ + n <= capacity());
  std::copy_n(values, n, data() + count_);
  count_ += n;
}

void IdxSet::removeRange(int first, int last) {
  assert(0 <= first && first <= last && last < count_);
  const int removed = last - first + 1;
  // Of 10 indices, removing 2 to 4 moves the last three into the gap; removing 7 to 8 moves just
  // the one behind it.
  const int moved = std::min(removed, count_ - 1 - last);
  std::copy(end() - moved, end(), data() + first);
  count_ -= removed;
}

void DIdxSet::setCapacity(int capacity) { resizeExactly(buffer_, std::max({capacity, count_, 1})); }

}  // namespace dorvan
