// Products with the matrix of an LP, and its extreme entries.

#include <algorithm>

#include "dorvan/lp/lp.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/rationalsum.h"

namespace dorvan {

namespace {

constexpr const char* WRONG_PRIMAL = "XDVNLP01 Primal vector for computing row activity has wrong dimension";
constexpr const char* WRONG_DUAL = "XDVNLP02 Dual vector for computing dual activity has wrong dimension";
constexpr const char* WRONG_ROW_ACTIVITY = "XDVNLP03 Activity vector computing row activity has wrong dimension";
constexpr const char* WRONG_DUAL_ACTIVITY = "XDVNLP04 Activity vector computing dual activity has wrong dimension";

// The callers check before they write to anything, so a call that throws leaves the activity
// vector as it was.
template <class R>
void requireDimension(const VectorBase<R>& vector, int dimension, const char* complaint) {
  if (vector.dimension() != dimension) throw DvnInternalCodeException(complaint);
}

/// Hands out the rows or the columns of an LP, as stored or unscaled. Only a floating-point LP is ever unscaled.
template <class R>
class VectorReader {
public:
  // A request for unscaled vectors is dropped when the LP is not scaled, and the stored vectors
  // are then handed out without copying.
  VectorReader(const DvnLPBase<R>& lp, DvnId::Kind kind, bool unscaled)
      : lp(lp), rows(kind == DvnId::ROW), unscaled(unscaled && lp.scaledFlag) {}

  /// Valid until the next call.
  const SVectorBase<R>& operator[](int k) {
    // A compile-time test, so that the unscaling calls are not even instantiated for an exact
    // number type.
    if constexpr (!isExact<R>) {
      if (unscaled) {
        // Each call overwrites the one buffer, so two unscaled vectors from the same reader cannot
        // be held side by side.
        rows ? lp.unscaledRowVector(k, buffer) : lp.unscaledColVector(k, buffer);
        return buffer;
      }
    }
    return rows ? lp.rowVector(k) : lp.colVector(k);
  }

private:
  const DvnLPBase<R>& lp;
  bool rows;
  bool unscaled;
  DSVectorBase<R> buffer;
};

/// The rows or the columns of an LP, to be combined with one weight each.
template <class R>
class Combiner;

/// In floating point the vectors are added one by one, and their order is part of the result.
template <>
class Combiner<double> {
public:
  Combiner(const DvnLPBase<double>& lp, DvnId::Kind kind, bool unscaled = false) : vectors(lp, kind, unscaled) {}

  void addTo(VectorBase<double>& sum, const VectorBase<double>& weights, int sign = 1) {
    // A vector with zero weight is never fetched, which also saves unscaling it.
    for (int k = 0; k < weights.dimension(); ++k)
      if (weights[k] != 0) sum.addScaled(sign * weights[k], vectors[k]);
  }
  void addTo(VectorBase<double>& sum, const SVectorBase<double>& weights) {
    // Runs from the last stored nonzero to the first. Turning the loop round can change the last
    // digits: (0.1 + 0.2) + 0.3 gives 0.6000000000000001, but 0.1 + (0.2 + 0.3) gives 0.6.
    for (int position = weights.size() - 1; position >= 0; --position)
      sum.addScaled(weights.valueAt(position), vectors[weights.indexAt(position)]);
  }

private:
  VectorReader<double> vectors;
};

/// Exactly, each entry is gathered from the other copy of the matrix, so that its fraction is reduced only once.
template <>
class Combiner<Rational> {
public:
  // To combine rows it reads columns, and the reverse: entry k of the result is the product of
  // crossing vector k with the weights. `count` is the number of weights, one for each vector
  // combined.
  Combiner(const DvnLPBase<Rational>& lp, DvnId::Kind kind, bool /*unscaled*/ = false)
      : crossing(lp, kind == DvnId::ROW ? DvnId::COLUMN : DvnId::ROW, false),
        count(kind == DvnId::ROW ? lp.rowCount() : lp.colCount()) {}

  void addTo(VectorBase<Rational>& sum, const VectorBase<Rational>& weights, int sign = 1) {
    RationalSum terms;
    // One accumulator serves all entries and is not reset here, so `addTo` and `subtractFrom` have
    // to leave it empty for the next one.
    for (int k = 0; k < sum.dimension(); ++k) {
      terms.addProduct(crossing[k], weights);
      sign > 0 ? terms.addTo(sum[k]) : terms.subtractFrom(sum[k]);
    }
  }
  void addTo(VectorBase<Rational>& sum, const SVectorBase<Rational>& weights) {
    // The products look weights up by index, so the sparse weights are spread over a dense vector
    // first. Their indices must be below `count`.
    DVectorBase<Rational> dense(count);
    dense += weights;
    addTo(sum, dense);
  }

private:
  VectorReader<Rational> crossing;
  int count;
};

}  // namespace

// Computes the matrix times `primal`, column by column. With columns (1, 3) and (2, 0) and primal
// (2, 5), the activity is 2·(1, 3) + 5·(2, 0) = (12, 6).
template <class R>
void DvnLPBase<R>::calculateRowActivity(const VectorBase<R>& primal, VectorBase<R>& activity, bool unscaled) const {
  requireDimension(primal, colCount(), WRONG_PRIMAL);
  requireDimension(activity, rowCount(), WRONG_ROW_ACTIVITY);
  // The combiner only adds, so old contents must go first. For the same reason `primal` and
  // `activity` must not be the same vector.
  activity.zeroAll();
  Combiner<R>(*this, DvnId::COLUMN, unscaled).addTo(activity, primal);
}

// Adds to what `activity` already holds. Only the activity's dimension is checked; the indices in
// `primal` must name existing columns.
template <class R>
void DvnLPBase<R>::accumulateRowActivity(const SVectorBase<R>& primal, VectorBase<R>& activity) const {
  requireDimension(activity, rowCount(), WRONG_ROW_ACTIVITY);
  Combiner<R>(*this, DvnId::COLUMN).addTo(activity, primal);
}

template <class R>
void DvnLPBase<R>::calculateDualActivity(const VectorBase<R>& dual, VectorBase<R>& activity, bool unscaled) const {
  requireDimension(dual, rowCount(), WRONG_DUAL);
  requireDimension(activity, colCount(), WRONG_DUAL_ACTIVITY);
  activity.zeroAll();
  Combiner<R>(*this, DvnId::ROW, unscaled).addTo(activity, dual);
}

template <class R>
void DvnLPBase<R>::accumulateDualActivity(const SVectorBase<R>& dual, VectorBase<R>& activity) const {
  requireDimension(activity, colCount(), WRONG_DUAL_ACTIVITY);
  Combiner<R>(*this, DvnId::ROW).addTo(activity, dual);
}

// Subtracts the dual activity from what the vector holds. Called with the objective c in
// `activity`, it leaves c minus the dual activity there, with no second vector needed.
template <class R>
void DvnLPBase<R>::deductDualActivity(const VectorBase<R>& dual, VectorBase<R>& activity) const {
  requireDimension(dual, rowCount(), WRONG_DUAL);
  requireDimension(activity, colCount(), WRONG_DUAL_ACTIVITY);
  Combiner<R>(*this, DvnId::ROW).addTo(activity, dual, -1);
}

// The columns alone are enough, since the row copy holds the same entries. Without columns the
// result is `infinity`, while `largestAbsNonzero` then returns 0.
template <class R>
R DvnLPBase<R>::smallestAbsNonzero(bool unscaled) const {
  VectorReader columns(*this, DvnId::COLUMN, unscaled);
  R smallest(infinity);
  for (int j = 0; j < colCount(); ++j) smallest = std::min(smallest, columns[j].smallestMagnitude());
  return smallest;
}

template <class R>
R DvnLPBase<R>::largestAbsNonzero(bool unscaled) const {
  VectorReader columns(*this, DvnId::COLUMN, unscaled);
  R largest(0);
  for (int j = 0; j < colCount(); ++j) largest = std::max(largest, columns[j].largestMagnitude());
  return largest;
}

// The member templates are defined in this source file, so other files can link only to what is
// instantiated here. A new member or number type needs its own line.
#define DORVAN_INSTANTIATE_ACTIVITY(R)                                                                 \
  template void DvnLPBase<R>::calculateRowActivity(const VectorBase<R>&, VectorBase<R>&, bool) const;  \
  template void DvnLPBase<R>::accumulateRowActivity(const SVectorBase<R>&, VectorBase<R>&) const;      \
  template void DvnLPBase<R>::calculateDualActivity(const VectorBase<R>&, VectorBase<R>&, bool) const; \
  template void DvnLPBase<R>::accumulateDualActivity(const SVectorBase<R>&, VectorBase<R>&) const;     \
  template void DvnLPBase<R>::deductDualActivity(const VectorBase<R>&, VectorBase<R>&) const;          \
  template R DvnLPBase<R>::smallestAbsNonzero(bool) const;                                             \
  template R DvnLPBase<R>::largestAbsNonzero(bool) const;

DORVAN_INSTANTIATE_ACTIVITY(double)
DORVAN_INSTANTIATE_ACTIVITY(Rational)
#undef DORVAN_INSTANTIATE_ACTIVITY

}  // namespace dorvan
