// The products of a sparse matrix with a semi-sparse vector. The simplex method takes one in every iteration.

#include <cassert>
#include <cmath>

#include "dorvan/support/activeentries.h"
#include "dorvan/support/memberprefetch.h"
#include "dorvan/support/ssvector.h"
#include "dorvan/support/svset.h"

namespace dorvan {

template <class R>
template <class Matrix>
void SSVectorBase<R>::setToProduct(const Matrix& A, const SSVectorBase& x) {
  assert(x.isSetUp() && this != &x);
  // Keeping a list pays while x.size() members of average length would fill at most half of the result.
  const bool sparseResult =
      this->dimension_ * 0.5 * A.memberCount() >= static_cast<double>(A.usedPoolLength()) * x.size();
  if (x.size() == 1) {
    setToProductSingle(A, x);
  } else if (sparseResult) {
    setToProductIndexed(A, x);
  } else {
    setToProductDense(A, x);
  }
}

template <class R>
template <class Matrix>
void SSVectorBase<R>::setToProductSingle(const Matrix& A, const SSVectorBase& x) {
  assert(x.size() == 1);
  zeroAll();
  const double factor = x.listedValue(0);
  if (!(std::abs(factor) > epsilon_)) return;

  double* const values = this->values_;
  int* const listed = indexData();
  int count = 0;
  for (const auto& [value, index] : A.memberAt(x.indexAt(0))) {
    values[index] = factor * value;
    listed[count++] = index;
  }
  markSetUp(count);
}

template <class R>
template <class Matrix>
void SSVectorBase<R>::setToProductIndexed(const Matrix& A, const SSVectorBase& x) {
  zeroAll();
  if (x.size() == 0) return;

  // Whether a position is new cannot be predicted, so each is written behind the list and counted only if it is.
  double* const values = this->values_;
  int* const listed = indexData();
  const double tolerance = epsilon_;
  int count = 0;
  if (const double factor = x.listedValue(0); std::abs(factor) > tolerance) {
    for (const auto& [value, index] : A.memberAt(x.indexAt(0))) {
      values[index] = factor * value;
      listed[count] = index;
      count += values[index] != 0;
    }
  }
  const std::span<const int> sources = x.indices();
  for (std::size_t k = 1; k < sources.size(); ++k) {
    const double factor = x[sources[k]];
    if (!(std::abs(factor) > tolerance)) continue;
    for (const auto& [value, index] : memberWithPrefetch(A, sources, k)) {
      const double old = values[index];
      const double sum = old + factor * value;
      values[index] = sum == 0 ? CANCELLED : sum;
      listed[count] = index;
      count += old == 0;
    }
  }
  markSetUp(count);
  dropNegligible();
}

template <class R>
template <class Matrix>
void SSVectorBase<R>::setToProductDense(const Matrix& A, const SSVectorBase& x) {
  zeroAll();
  addProductWithoutList(A, x);
  if (coverSize_ == 0) markSetUp(0);  // No member had an entry, so the result is known to be zero.
}

template <class R>
template <class Matrix>
void SSVectorBase<R>::setToProductSettingUp(const Matrix& A, SSVectorBase& x) {
  if (x.isSetUp()) {
    setToProduct(A, x);
    return;
  }
  x.listAbove(epsilon_);
  if (x.dimension() == 0) {
    zeroAll();
  } else {
    addProductWithoutList(A, x);
  }
}

template <class R>
template <class Matrix>
void SSVectorBase<R>::addProductWithoutList(const Matrix& A, const SSVectorBase& x) {
  double* const values = this->values_;
  const std::span<const int> sources = x.indices();
  std::size_t k = 0;

  // As long as few positions are touched they are noted, so that buildIndex() need not search for them. Beyond that
  // a byte per position marks them, which lists them in order at the cost of one pass over the marks, not the values.
  // But entries enough to touch every second position leave few blocks of positions untouched: then the marks would
  // cost a store for each entry and spare little of a pass over all values, which lists the same positions.
  bool listsAll = false;
  if (setUp_) {
    int* const touched = indexData();
    int count = size();
    for (const int limit = largestUsefulCover(); k < sources.size(); ++k) {
      const auto& member = memberWithPrefetch(A, sources, k);
      if (count + static_cast<int>(member.size()) > limit) break;
      const double factor = x[sources[k]];
      for (const auto& [value, index] : member) {
        values[index] += factor * value;
        touched[count++] = index;
      }
    }
    if (k == sources.size()) return markCovered(count);

    std::size_t remaining = 0;
    for (std::size_t later = k; later < sources.size(); ++later) remaining += A.memberAt(sources[later]).size();
    listsAll = 2 * remaining >= static_cast<std::size_t>(this->dimension_);
    if (!listsAll) {
      std::uint8_t* const marks = clearedMarks();
      for (int c = 0; c < count; ++c) marks[touched[c]] = 1;
      for (; k < sources.size(); ++k) {
        const double factor = x[sources[k]];
        for (const auto& [value, index] : memberWithPrefetch(A, sources, k)) {
          values[index] += factor * value;
          marks[index] = 1;
        }
      }
      return listMarkedAbove(epsilon_);
    }
  }

  for (; k < sources.size(); ++k) {
    const double factor = x[sources[k]];
    for (const auto& [value, index] : memberWithPrefetch(A, sources, k)) values[index] += factor * value;
  }
  listsAll ? listAbove(epsilon_) : markNotSetUp();
}

template <class R>
void SSVectorBase<R>::setToDotProducts(const SSVectorBase& x, const SVSetBase<R>& A) {
  assert(this != &x);
  double* const values = this->values_;
  int* const listed = indexData();
  const double tolerance = epsilon_;
  int count = 0;
  for (int i = this->dimension_ - 1; i >= 0; --i) {
    double product = A.memberAt(i) * x;
    const bool keep = std::abs(product) > tolerance;
    zeroUnless(keep, product);
    values[i] = product;
    listed[count] = i;
    count += keep;
  }
  markSetUp(count);
}

template void SSVectorBase<double>::setToProduct(const SVSetBase<double>&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductSingle(const SVSetBase<double>&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductIndexed(const SVSetBase<double>&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductDense(const SVSetBase<double>&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductSettingUp(const SVSetBase<double>&, SSVectorBase&);
template void SSVectorBase<double>::setToProduct(const ActiveEntrySet&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductSingle(const ActiveEntrySet&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductIndexed(const ActiveEntrySet&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductDense(const ActiveEntrySet&, const SSVectorBase&);
template void SSVectorBase<double>::setToProductSettingUp(const ActiveEntrySet&, SSVectorBase&);
template void SSVectorBase<double>::setToDotProducts(const SSVectorBase&, const SVSetBase<double>&);

}  // namespace dorvan
