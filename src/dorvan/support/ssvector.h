#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <utility>

#include "dorvan/support/idxset.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/tolerances.h"
#include "dorvan/support/vector.h"

namespace dorvan {

template <class R>
class SVSetBase;

/// A semi-sparse vector: all the values of a dense one, and a list of the positions of the nonzeros.
///
/// While the vector is *set up*, every unlisted entry is exactly 0 and no position is listed twice, so that work can
/// be confined to the list. Otherwise the list means nothing, and buildIndex() makes a new one. Values of magnitude at
/// most epsilon() become 0 whenever a list is built.
///
///     for (const int i : v.indices()) use(v[i]);
///
/// Code that writes the values itself, through data() or as a VectorBase, must then either call markNotSetUp(), or
/// write the list through indexData() and call markSetUp() or markCovered().
template <class R>
class SSVectorBase : public DVectorBase<R> {
public:
  SSVectorBase() : SSVectorBase(0) {}
  /// The zero vector, set up.
  explicit SSVectorBase(int dimension, R epsilon = R(ThreadTolerances::zeroEps()));
  SSVectorBase(const SSVectorBase&) = default;

  /// Takes the dimension, epsilon and values of `source`, and ends set up even when `source` is not.
  SSVectorBase& operator=(const SSVectorBase& source);
  /// Sets `source` up, then copies it.
  void assignSettingUpSource(SSVectorBase& source);
  /// Takes the entries of `source`, listed in its order. This vector must be all zero before.
  void loadFromSparse(const SVectorBase<R>& source);

  /// New entries are 0. Invalidates data() and indexData().
  void setDimension(int dimension);

  const R& epsilon() const { return epsilon_; }
  /// Leaves the values alone. A Rational vector given the tolerance 0 is no longer set up.
  void setEpsilon(R epsilon);

  // The list.

  bool isSetUp() const { return setUp_; }
  /// The number of listed positions.
  int size() const { return list_.size(); }
  int indexAt(int k) const { return list_.indexAt(k); }
  const R& listedValue(int k) const { return (*this)[indexAt(k)]; }
  /// Where position `i` stands in the list, or -1. A linear search.
  int positionOf(int i) const { return list_.positionOf(i); }
  std::span<const int> indices() const { return list_.indices(); }

  /// The list's buffer, with room for dimension() + 1 positions.
  int* indexData() { return list_.data(); }
  const int* indexData() const { return list_.data(); }
  /// Declares that the first `count` positions of indexData() cover all nonzeros.
  void markSetUp(int count) {
    list_.setSize(count);
    setUp_ = true;
    coverSize_ = NO_COVER;
  }
  void markNotSetUp() {
    setUp_ = false;
    coverSize_ = NO_COVER;
  }
  /// Not set up either, but all nonzeros are known to be among the first `count` positions of indexData(), which may
  /// repeat. That changes no result. It spares zeroAll() and buildIndex() their pass over the whole dimension.
  void markCovered(int count) {
    setUp_ = false;
    coverSize_ = count <= largestUsefulCover() ? count : NO_COVER;
  }
  /// Lists the nonzeros in ascending order, unless the vector is set up already. A NaN is listed.
  void buildIndex() {
    if (!setUp_) listAbove(epsilon_);
  }
  /// The same with another tolerance than epsilon().
  void buildIndex(const R& tolerance) {
    if (!setUp_) listAbove(tolerance);
  }

  // Single entries.

  const R& operator[](int i) const { return VectorBase<R>::operator[](i); }
  /// Keeps the list right, at the price of a search unless a nonzero replaces a nonzero. A listed entry takes any
  /// value and leaves the list at exactly 0; an unlisted one stays 0 unless |x| > epsilon().
  void setEntry(int i, R x);
  /// Sets and lists a position that the caller knows to be unlisted. No search, no tolerance.
  void appendEntry(int i, R x) {
    assert(setUp_ && (*this)[i] == 0);
    list_.appendIndex(i);
    this->values_[i] = std::move(x);
  }
  void zeroEntry(int i) { setEntry(i, R(0)); }
  /// Zeroes the entry at the k-th listed position. The last listed position takes its place.
  void zeroListedEntry(int k) {
    this->values_[indexAt(k)] = 0;
    list_.removeAt(k);
  }

  // Arithmetic.

  /// Ends set up.
  void zeroAll() {
    if (setUp_) {
      for (const int i : list_) this->values_[i] = 0;
    } else if (coverSize_ != NO_COVER) {
      for (const int i : cover()) this->values_[i] = 0;
    } else {
      VectorBase<R>::zeroAll();
    }
    markSetUp(0);
  }

  /// Summed in the order of the list when set up, otherwise in index order.
  R squaredNorm() const;
  /// Dot product, summed from the end of this vector's list to its start. A vector that may be changed is set up first.
  R operator*(const SSVectorBase& v) const;
  R operator*(const SSVectorBase& v) {
    buildIndex();
    return std::as_const(*this) * v;
  }
  using VectorBase<R>::operator*;

  /// The list stays as it is, even where a product is 0.
  SSVectorBase& operator*=(R factor);
  /// this += x * v. When set up, new positions are listed from the last entry of `v` to the first, and positions that
  /// cancel are dropped.
  SSVectorBase& addScaled(R x, const SVectorBase<R>& v);
  /// A vector that was set up is listed anew, which takes a pass over its whole dimension.
  SSVectorBase& operator+=(const SSVectorBase& v);
  SSVectorBase& operator-=(const SSVectorBase& v);
  /// this[i] = x[i] * y[i], listed in ascending order. `x` must be set up.
  void setToPointwiseProduct(const SSVectorBase& x, const SSVectorBase& y);

  // Products with a matrix whose columns are the members of A: an SVSetBase, or an ActiveEntrySet, whose inactive
  // entries count as zero. These exist for double only.

  /// this = A x, by whichever of the next three forms should be fastest. `x` must be set up; the result may not be.
  template <class Matrix>
  void setToProduct(const Matrix& A, const SSVectorBase& x);
  /// For an `x` that lists one position. Lists that member's indices in its order, however small the products.
  template <class Matrix>
  void setToProductSingle(const Matrix& A, const SSVectorBase& x);
  /// Lists the positions in the order in which they are first touched.
  template <class Matrix>
  void setToProductIndexed(const Matrix& A, const SSVectorBase& x);
  /// Keeps no list while it adds, but may list the result at the end.
  template <class Matrix>
  void setToProductDense(const Matrix& A, const SSVectorBase& x);
  /// As setToProduct() when `x` is set up. Otherwise sets `x` up with this vector's epsilon and *adds* A x to this
  /// vector, which may end not set up.
  template <class Matrix>
  void setToProductSettingUp(const Matrix& A, SSVectorBase& x);
  /// this = x^T A, one dot product per member, listed in descending order. `x` need not be set up.
  void setToDotProducts(const SSVectorBase& x, const SVSetBase<R>& A);

private:
  // These would go behind the list's back.
  using VectorBase<R>::copyListed;
  using VectorBase<R>::scatter;
  using VectorBase<R>::subtractScaled;
  using VectorBase<R>::operator/=;

  /// Stands in for a sum that has cancelled while an operation is under way. "Is it listed?" then remains the same
  /// question as "is it nonzero?", and needs no search. It outlives the operation only when epsilon() is smaller.
  static constexpr double CANCELLED = 1e-100;

  static constexpr int NO_COVER = -1;
  /// Beyond this size, a pass over all values in order is faster than visiting the cover.
  int largestUsefulCover() const { return this->dimension_ / 8; }
  std::span<const int> cover() const { return {indexData(), static_cast<std::size_t>(coverSize_)}; }
  /// Puts the cover in ascending order, without repetitions.
  void sortCover();
  /// One byte per position, all zero, for the caller to set to 1 and for listMarkedAbove() to clear again. Bytes rather
  /// than bits, since a mark is then a plain store: setting a bit must read its word back, and waits for the last write
  /// to that word, which in a short vector is nearly always the mark just made.
  std::uint8_t* clearedMarks() {
    marks_.resize(static_cast<std::size_t>(this->dimension_ + 7) / 8 * 8);
    return marks_.data();
  }
  /// Lists the marked positions in ascending order, as listAbove() would, knowing that all others are zero.
  void listMarkedAbove(const R& tolerance);
  void listCoveredAbove(const R& tolerance);

  /// Builds the list from the values, zeroing those of magnitude at most `tolerance`.
  void listAbove(R tolerance);
  /// Zeroes and unlists the listed entries that do not exceed epsilon(), keeping the order of the others.
  void dropNegligible();
  template <class Matrix>
  void addProductWithoutList(const Matrix& A, const SSVectorBase& x);

  DIdxSet list_;
  R epsilon_{};
  bool setUp_ = true;
  int coverSize_ = NO_COVER;
  Array<std::uint64_t> sortingBits_;  ///< one for each position, all clear between operations
  Array<std::uint8_t> marks_;         ///< the same, a byte each
};

}  // namespace dorvan
