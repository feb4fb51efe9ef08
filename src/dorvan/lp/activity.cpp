// Products with the matrix of an LP, and its extreme entries.

#include <algorithm>

#include "dorvan/lp/lp.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

namespace {

constexpr const char* WRONG_PRIMAL = "XDVNLP01 Primal vector for computing row activity has wrong dimension";
constexpr const char* WRONG_DUAL = "XDVNLP02 Dual vector for computing dual activity has wrong dimension";
constexpr const char* WRONG_ROW_ACTIVITY = "XDVNLP03 Activity vector computing row activity has wrong dimension";
constexpr const char* WRONG_DUAL_ACTIVITY = "XDVNLP04 Activity vector computing dual activity has wrong dimension";

template <class R>
void requireDimension(const VectorBase<R>& vector, int dimension, const char* complaint) {
  if (vector.dimension() != dimension) throw DvnInternalCodeException(complaint);
}

/// Hands out the rows or the columns of an LP, as stored or unscaled. Only a floating-point LP is ever unscaled.
template <class R>
class VectorReader {
public:
  VectorReader(const DvnLPBase<R>& lp, DvnId::Kind kind, bool unscaled)
      : lp(lp), rows(kind == DvnId::ROW), unscaled(unscaled && lp.scaledFlag) {}

  /// Valid until the next call.
  const SVectorBase<R>& operator[](int k) {
    if constexpr (!isExact<R>) {
      if (unscaled) {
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

/// sum = the combination of the vectors with the given weights
template <class R>
void combine(VectorReader<R> vectors, const VectorBase<R>& weights, VectorBase<R>& sum) {
  sum.zeroAll();
  for (int k = 0; k < weights.dimension(); ++k)
    if (weights[k] != 0) sum.addScaled(weights[k], vectors[k]);
}

/// sum += the combination of the vectors with the given weights, the last weight first
template <class R>
void accumulate(const SVSetBase<R>& vectors, const SVectorBase<R>& weights, VectorBase<R>& sum) {
  for (int position = weights.size() - 1; position >= 0; --position) {
    const Nonzero<R>& weight = weights.entryAt(position);
    sum.addScaled(weight.value, vectors.memberAt(weight.index));
  }
}

}  // namespace

template <class R>
void DvnLPBase<R>::calculateRowActivity(const VectorBase<R>& primal, VectorBase<R>& activity, bool unscaled) const {
  requireDimension(primal, colCount(), WRONG_PRIMAL);
  requireDimension(activity, rowCount(), WRONG_ROW_ACTIVITY);
  combine(VectorReader(*this, DvnId::COLUMN, unscaled), primal, activity);
}

template <class R>
void DvnLPBase<R>::accumulateRowActivity(const SVectorBase<R>& primal, VectorBase<R>& activity) const {
  requireDimension(activity, rowCount(), WRONG_ROW_ACTIVITY);
  accumulate(cols_, primal, activity);
}

template <class R>
void DvnLPBase<R>::calculateDualActivity(const VectorBase<R>& dual, VectorBase<R>& activity, bool unscaled) const {
  requireDimension(dual, rowCount(), WRONG_DUAL);
  requireDimension(activity, colCount(), WRONG_DUAL_ACTIVITY);
  combine(VectorReader(*this, DvnId::ROW, unscaled), dual, activity);
}

template <class R>
void DvnLPBase<R>::accumulateDualActivity(const SVectorBase<R>& dual, VectorBase<R>& activity) const {
  requireDimension(activity, colCount(), WRONG_DUAL_ACTIVITY);
  accumulate(rows_, dual, activity);
}

template <class R>
void DvnLPBase<R>::deductDualActivity(const VectorBase<R>& dual, VectorBase<R>& activity) const {
  requireDimension(dual, rowCount(), WRONG_DUAL);
  requireDimension(activity, colCount(), WRONG_DUAL_ACTIVITY);
  for (int i = 0; i < rowCount(); ++i)
    if (dual[i] != 0) activity.subtractScaled(dual[i], rowVector(i));
}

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

template class DvnLPBase<double>;
template class DvnLPBase<Rational>;

}  // namespace dorvan
