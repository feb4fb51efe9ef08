#pragma once

// Dense vectors of double or Rational. No operation checks dimensions, other than by assertion.
// Sums are taken in a fixed order, stated with each, because their rounding steers the choice of pivots.

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

#include "dorvan/support/arithmetic.h"
#include "dorvan/support/memory.h"

namespace dorvan {

template <class R>
class SVectorBase;
template <class R>
class SSVectorBase;

/// A view of entries that someone else owns, with all the arithmetic. Assignment copies entries and never changes the
/// dimension. A view itself cannot be copied: pass it by reference.
template <class R>
class VectorBase {
public:
  VectorBase(int dimension, R* values) : values_(values), dimension_(dimension) {}
  VectorBase(const VectorBase&) = delete;

  int dimension() const { return dimension_; }

  R& operator[](int i) {
    assert(i >= 0 && i < dimension_);
    return values_[i];
  }
  const R& operator[](int i) const {
    assert(i >= 0 && i < dimension_);
    return values_[i];
  }
  R* data() { return values_; }
  const R* data() const { return values_; }
  R* begin() { return values_; }
  R* end() { return values_ + dimension_; }
  const R* begin() const { return values_; }
  const R* end() const { return values_ + dimension_; }
  std::span<R> values() { return {begin(), end()}; }
  std::span<const R> values() const { return {begin(), end()}; }

  /// Copies the first dimension() entries of `source`.
  VectorBase& operator=(const VectorBase& source) {
    if (this == &source) return *this;
    assert(source.dimension_ >= dimension_);
    if (values_ != source.values_) std::copy_n(source.values_, dimension_, values_);
    return *this;
  }
  template <class S>
  VectorBase& operator=(const VectorBase<S>& source) {
    for (int i = 0; i < dimension_; ++i) values_[i] = static_cast<R>(source[i]);
    return *this;
  }
  /// Entries that `source` lacks become 0.
  VectorBase& operator=(const SVectorBase<R>& source) {
    zeroAll();
    for (const auto& entry : source) (*this)[entry.index] = entry.value;
    return *this;
  }
  /// Beware: this is copyListed(), which leaves the unlisted entries as they are.
  VectorBase& operator=(const SSVectorBase<R>& source) {
    copyListed(source);
    return *this;
  }

  /// Copies only the listed entries of a `source` that is set up, otherwise all.
  void copyListed(const SSVectorBase<R>& source) {
    combine(source, [](R& entry, const R& value) { entry = value; });
  }
  /// Writes the entries of `source` and leaves the others as they are.
  void scatter(const SVectorBase<R>& source) {
    combine(source, [](R& entry, const R& value) { entry = value; });
  }
  void zeroAll() { std::fill_n(values_, dimension_, R(0)); }

  // In the next four, `v` is dense, sparse or semi-sparse, and the work is in proportion to the entries it lists.

  template <class Vector>
  VectorBase& operator+=(const Vector& v) {
    return combine(v, [](R& entry, const R& value) { entry += value; });
  }
  template <class Vector>
  VectorBase& operator-=(const Vector& v) {
    return combine(v, [](R& entry, const R& value) { entry -= value; });
  }
  /// this += x * v
  template <class Vector>
  VectorBase& addScaled(R x, const Vector& v) {
    return combine(v, [x = std::move(x)](R& entry, const R& value) { addProduct(entry, x, value); });
  }
  /// this -= x * v
  template <class Vector>
  VectorBase& subtractScaled(R x, const Vector& v) {
    return combine(v, [x = std::move(x)](R& entry, const R& value) { subtractProduct(entry, x, value); });
  }

  VectorBase& operator*=(R factor) {
    for (R& entry : *this) entry *= factor;
    return *this;
  }
  VectorBase& operator/=(R divisor) {
    for (R& entry : *this) entry /= divisor;
    return *this;
  }

  /// Dot product over the smaller of the two dimensions, summed in index order.
  R operator*(const VectorBase& v) const {
    const int n = std::min(dimension_, v.dimension_);
    R sum(0);
    for (int i = 0; i < n; ++i) addProduct(sum, values_[i], v.values_[i]);
    return sum;
  }
  /// Dot product, summed from the last entry of `v` to the first.
  R operator*(const SVectorBase<R>& v) const {
    R sum(0);
    for (const auto* entry = v.end(); entry != v.begin();) {
      --entry;
      addProduct(sum, (*this)[entry->index], entry->value);
    }
    return sum;
  }

  /// 0 for an empty vector.
  R largestMagnitude() const {
    R largest(0);
    for (const R& entry : *this) largest = std::max(largest, dvnAbs(entry));
    return largest;
  }

protected:
  R* values_ = nullptr;
  int dimension_ = 0;

private:
  // Each combine() calls update(this[i], v[i]) wherever v[i] may be nonzero.

  template <class Update>
  VectorBase& combine(const VectorBase& v, Update update) {
    for (int i = 0; i < dimension_; ++i) update(values_[i], v[i]);
    return *this;
  }
  template <class Update>
  VectorBase& combine(const SVectorBase<R>& v, Update update) {
    for (const auto* entry = v.end(); entry != v.begin();) {
      --entry;
      update((*this)[entry->index], entry->value);
    }
    return *this;
  }
  template <class Update>
  VectorBase& combine(const SSVectorBase<R>& v, Update update) {
    if (!v.isSetUp()) return combine(static_cast<const VectorBase&>(v), std::move(update));
    for (const int i : v.indices()) update((*this)[i], v[i]);
    return *this;
  }
};

/// A dense vector that owns its entries. Assignment takes over the dimension of a dense or semi-sparse source, and
/// all of its entries. Pointers to entries are valid until the vector grows or takes part in a move.
template <class R>
class DVectorBase : public VectorBase<R> {
public:
  DVectorBase() : DVectorBase(0) {}
  /// All entries are 0.
  explicit DVectorBase(int dimension) : VectorBase<R>(std::max(dimension, 0), nullptr) {
    setCapacity(dimension > 0 ? dimension : 4);
  }
  DVectorBase(const DVectorBase& source) : DVectorBase(source.dimension()) { *this = source; }
  template <class S>
  explicit DVectorBase(const VectorBase<S>& source) : DVectorBase(source.dimension()) {
    *this = source;
  }
  DVectorBase(DVectorBase&& source) noexcept : VectorBase<R>(0, nullptr) { swap(source); }

  DVectorBase& operator=(const DVectorBase& source) { return operator=<R>(source); }
  DVectorBase& operator=(DVectorBase&& source) noexcept {
    swap(source);
    return *this;
  }
  template <class S>
  DVectorBase& operator=(const VectorBase<S>& source) {
    setDimension(source.dimension(), false);
    VectorBase<R>::operator=(source);
    return *this;
  }
  /// Raises the dimension when an index of `source` lies beyond it.
  DVectorBase& operator=(const SVectorBase<R>& source) {
    setDimension(std::max(this->dimension_, source.maxIndex() + 1), false);
    VectorBase<R>::operator=(source);
    return *this;
  }

  int capacity() const { return static_cast<int>(storage_.size()); }

  /// Keeps the first entries. Without `zeroNew`, the new ones hold whatever was last stored there.
  void setDimension(int dimension, bool zeroNew = true) {
    assert(dimension >= 0);
    if (dimension > capacity()) setCapacity(static_cast<int>(0.2 * capacity() + dimension));
    if (zeroNew && dimension > this->dimension_) std::fill(this->end(), this->begin() + dimension, R(0));
    this->dimension_ = dimension;
  }
  /// Never goes below the dimension.
  void setCapacity(int capacity) {
    resizeExactly(storage_, static_cast<std::size_t>(std::max(capacity, this->dimension_)));
    this->values_ = storage_.data();
  }

private:
  void swap(DVectorBase& other) noexcept {
    storage_.swap(other.storage_);
    std::swap(this->values_, other.values_);
    std::swap(this->dimension_, other.dimension_);
  }

  Array<R> storage_;
};

template <class R>
DVectorBase<R> operator-(const VectorBase<R>& v) {
  DVectorBase<R> negated(v.dimension());
  for (int i = 0; i < v.dimension(); ++i) negated[i] = -v[i];
  return negated;
}

/// The difference has the dimension of `a`.
template <class R>
DVectorBase<R> operator-(const VectorBase<R>& a, const VectorBase<R>& b) {
  DVectorBase<R> difference(a);
  difference -= b;
  return difference;
}

}  // namespace dorvan
