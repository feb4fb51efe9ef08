#pragma once

// Sparse vectors of double or Rational: lists of (value, index) in no particular order. By convention an index occurs
// at most once. Entries are appended at the end, and the last one fills the gap that a removal leaves.

#include <algorithm>
#include <cassert>
#include <iosfwd>
#include <span>
#include <type_traits>
#include <utility>

#include "dorvan/support/arithmetic.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/tolerances.h"
#include "dorvan/support/vector.h"

namespace dorvan {

template <class R>
struct Nonzero {
  R value{};
  int index = 0;
};

/// A view of entries that belong to a DSVectorBase, a UnitSVector or the pool of an SVSetBase. It never grows: the
/// caller provides room. Assignment copies entries. A view itself cannot be copied: pass it by reference.
///
///     for (const auto& [value, index] : v) ...
template <class R>
class SVectorBase {
public:
  SVectorBase() = default;
  SVectorBase(int capacity, Nonzero<R>* entries) : entries_(entries), capacity_(capacity) {}
  SVectorBase(const SVectorBase&) = delete;

  /// The number of entries.
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int capacity() const { return capacity_; }

  Nonzero<R>& entryAt(int position) {
    assert(position >= 0 && position < count_);
    return entries_[position];
  }
  const Nonzero<R>& entryAt(int position) const {
    assert(position >= 0 && position < count_);
    return entries_[position];
  }
  int indexAt(int position) const { return entryAt(position).index; }
  R& valueAt(int position) { return entryAt(position).value; }
  const R& valueAt(int position) const { return entryAt(position).value; }

  Nonzero<R>* data() { return entries_; }
  const Nonzero<R>* data() const { return entries_; }
  Nonzero<R>* begin() { return entries_; }
  Nonzero<R>* end() { return entries_ + count_; }
  const Nonzero<R>* begin() const { return entries_; }
  const Nonzero<R>* end() const { return entries_ + count_; }
  std::span<Nonzero<R>> entries() { return {begin(), end()}; }
  std::span<const Nonzero<R>> entries() const { return {begin(), end()}; }

  /// The position of `index`, or -1. A linear search from the last entry. Removing a column of an LP runs it over much
  /// of each long row, so it tests four entries a step, which takes about half the instructions of one at a time.
  int positionOf(int index) const {
    int position = count_ - 1;
    for (; position >= 3; position -= 4) {
      if (entries_[position].index == index) return position;
      if (entries_[position - 1].index == index) return position - 1;
      if (entries_[position - 2].index == index) return position - 2;
      if (entries_[position - 3].index == index) return position - 3;
    }
    while (position >= 0 && entries_[position].index != index) --position;
    return position;
  }
  /// The value at an *index* of the full vector, 0 when absent. A linear search; valueAt() goes by position.
  R operator[](int index) const {
    const int position = positionOf(index);
    return position < 0 ? R(0) : entries_[position].value;
  }
  /// -1 for an empty vector.
  int maxIndex() const {
    int largest = -1;
    for (const auto& entry : *this) largest = std::max(largest, entry.index);
    return largest;
  }
  /// 0 for an empty vector.
  R largestMagnitude() const {
    R largest(0);
    for (const auto& entry : *this) largest = std::max(largest, dvnAbs(entry.value));
    return largest;
  }
  /// `infinity` for an empty vector.
  R smallestMagnitude() const {
    R smallest(infinity);
    for (const auto& entry : *this) smallest = std::min(smallest, dvnAbs(entry.value));
    return smallest;
  }
  R squaredNorm() const {
    R sum(0);
    for (const auto& entry : *this) addProduct(sum, entry.value, entry.value);
    return sum;
  }
  /// Dot product, summed from the first entry to the last.
  R operator*(const VectorBase<R>& dense) const {
    R sum(0);
    for (const auto& entry : *this) addProduct(sum, entry.value, dense[entry.index]);
    return sum;
  }

  SVectorBase& operator=(const SVectorBase& source) {
    if (this == &source) return *this;
    setSize(source.count_);
    // The test of the count also keeps the optimiser from imagining a negative one.
    if (count_ > 0 && entries_ != source.entries_) std::copy_n(source.entries_, count_, entries_);
    return *this;
  }
  template <class S>
  SVectorBase& operator=(const SVectorBase<S>& source) {
    clear();
    for (const auto& entry : source) appendEntry(entry.index, static_cast<R>(entry.value));
    return *this;
  }
  /// Keeps the nonzeros of `dense`, in descending order of index.
  SVectorBase& operator=(const VectorBase<R>& dense) {
    clear();
    for (int i = dense.dimension() - 1; i >= 0; --i) {
      if (dense[i] != 0) appendEntry(i, dense[i]);
    }
    return *this;
  }
  /// Takes the first `n` pairs, or as many as fit. `Value` is R or, for Rational, mpq_t.
  template <class Value>
  void setFromArrays(const Value* values, const int* indices, int n) {
    count_ = std::clamp(n, 0, capacity_);
    for (int k = 0; k < count_; ++k) {
      entries_[k].value = values[k];
      entries_[k].index = indices[k];
    }
  }

  void clear() { count_ = 0; }
  /// Entries that come into use are the caller's to fill.
  void setSize(int count) {
    assert(count >= 0 && count <= capacity_);
    count_ = count;
  }
  /// Stores the entry even when its value is 0.
  void appendEntry(int index, R value) {
    assert(count_ < capacity_);
    Nonzero<R>& entry = entries_[count_++];
    entry.value = std::move(value);
    entry.index = index;
  }
  void removeEntry(int position) {
    assert(position >= 0 && position < count_);
    if (position != --count_) entries_[position] = entries_[count_];
  }
  void sortByIndex() {
    const auto byIndex = [](const Nonzero<R>& a, const Nonzero<R>& b) { return a.index < b.index; };
    if (!std::is_sorted(begin(), end(), byIndex)) std::stable_sort(begin(), end(), byIndex);
  }

protected:
  Nonzero<R>* entries_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
};

/// A sparse vector that owns its entries and grows on demand, provided it is not changed through its base class.
/// Pointers to entries are valid until it grows or takes part in a move.
template <class R>
class DSVectorBase : public SVectorBase<R> {
public:
  DSVectorBase() : DSVectorBase(8) {}
  explicit DSVectorBase(int capacity) { setCapacity(capacity > 0 ? capacity : 2); }
  DSVectorBase(const DSVectorBase& source) : SVectorBase<R>() { *this = source; }
  template <class S>
  explicit DSVectorBase(const SVectorBase<S>& source) {
    *this = source;
  }
  DSVectorBase(DSVectorBase&& source) noexcept : SVectorBase<R>() { swap(source); }

  DSVectorBase& operator=(const DSVectorBase& source) { return operator=<R>(source); }
  DSVectorBase& operator=(DSVectorBase&& source) noexcept {
    swap(source);
    return *this;
  }
  template <class S>
  DSVectorBase& operator=(const SVectorBase<S>& source) {
    reserve(source.size());
    SVectorBase<R>::operator=(source);
    return *this;
  }
  /// Keeps the nonzeros of `dense`, in descending order of index.
  DSVectorBase& operator=(const VectorBase<R>& dense) {
    reserve(static_cast<int>(std::count_if(dense.begin(), dense.end(), [](const R& x) { return x != 0; })));
    SVectorBase<R>::operator=(dense);
    return *this;
  }
  void replaceEntries(const SVectorBase<R>& source) { *this = source; }

  void appendEntry(int index, R value) {
    if (this->count_ == this->capacity_) setCapacity(2 * this->count_ + 1);
    SVectorBase<R>::appendEntry(index, std::move(value));
  }

  /// Never drops an entry.
  void setCapacity(int capacity) {
    resizeExactly(storage_, static_cast<std::size_t>(std::max(capacity, this->count_)));
    this->entries_ = storage_.data();
    this->capacity_ = static_cast<int>(storage_.size());
  }
  /// Raises the capacity when it is smaller.
  void reserve(int capacity) {
    if (capacity > this->capacity_) setCapacity(capacity);
  }
  /// Leaves an empty vector of the given capacity.
  void allocateStorage(int capacity) {
    this->clear();
    setCapacity(capacity);
  }

private:
  void swap(DSVectorBase& other) noexcept {
    storage_.swap(other.storage_);
    std::swap(this->entries_, other.entries_);
    std::swap(this->capacity_, other.capacity_);
    std::swap(this->count_, other.count_);
  }

  Array<Nonzero<R>> storage_;
};

/// The unit vector e_i, e_0 by default. It holds its one entry itself, so it allocates nothing and may be copied.
template <class R>
class UnitSVector : public SVectorBase<R> {
public:
  UnitSVector() : UnitSVector(0) {}
  explicit UnitSVector(int index) : entry_{R(1), index} {
    this->entries_ = &entry_;
    this->capacity_ = this->count_ = 1;
  }
  UnitSVector(const UnitSVector& source) : UnitSVector() { entry_ = source.entry_; }
  UnitSVector& operator=(const UnitSVector& source) {
    entry_ = source.entry_;
    return *this;
  }

private:
  Nonzero<R> entry_;
};

template <class R>
DSVectorBase<R> operator*(const SVectorBase<R>& v, const std::type_identity_t<R>& factor) {
  DSVectorBase<R> scaled(v.size());
  for (const auto& entry : v) scaled.appendEntry(entry.index, entry.value * factor);
  return scaled;
}

template <class R>
DSVectorBase<R> operator*(const std::type_identity_t<R>& factor, const SVectorBase<R>& v) {
  return v * factor;
}

/// Writes a linear form such as "2.5 x3 - 1 x7", four terms to a line.
std::ostream& operator<<(std::ostream& stream, const SVectorBase<double>& v);

}  // namespace dorvan
