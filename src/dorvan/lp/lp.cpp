// Conversion, emptying, and the queries that read an LP.

#include "dorvan/lp/lp.h"

namespace dorvan {

namespace {

// A member with two finite limits counts under both, lower and upper, so lower + upper - both +
// none is the number of members. For example, [0, 5] adds one to each of the first three, [0,
// infinity) only to lower.
template <class R>
LimitCounts countLimits(const LPVectorSet<R>& set) {
  LimitCounts counts;
  for (int k = 0; k < set.memberCount(); ++k) {
    const bool hasLower = set.lowerLimits[k] > -infinity;
    const bool hasUpper = set.upperLimits[k] < infinity;
    counts.both += hasLower && hasUpper;
    counts.lower += hasLower;
    counts.upper += hasUpper;
    counts.none += !hasLower && !hasUpper;
  }
  return counts;
}

}  // namespace

// DvnLPBase<S> is a different class, so its private members are read through public functions. The
// sets bring their values still scaled, along with the exponents, so the flag and the scaler have
// to come too.
template <class R>
template <class S>
DvnLPBase<R>& DvnLPBase<R>::operator=(const DvnLPBase<S>& other) {
  rows_ = other.rowSet();
  cols_ = other.colSet();
  sense_ = other.sense() == SENSE_MIN ? SENSE_MIN : SENSE_MAX;
  objOffset_ = static_cast<R>(other.objOffset());
  scaledFlag = other.scaledFlag;
  scaler = other.scaler;
  messageOut = other.messageOut;
  return *this;
}

template <class R>
void DvnLPBase<R>::makeEmpty() {
  rows_.makeEmpty();
  cols_.makeEmpty();
  // Otherwise restoreMatrix() would build the old matrix in the emptied LP.
  matrixAside_.reset();
  // No objective values are left that a change of sense would have to negate, so plain assignment
  // is enough.
  sense_ = SENSE_MAX;
  objOffset_ = 0;
  scaledFlag = false;
  scaler = nullptr;
}

template <class R>
int DvnLPBase<R>::nonzeroCount() const {
  int count = 0;
  for (int j = 0; j < colCount(); ++j) count += colVector(j).size();
  return count;
}

// The missing rhs is tested first, which makes a free row AT_LEAST. Past both tests the sides are
// finite and compared exactly: 2 and 2 give EQUATION, 2 and 5 give RANGED.
template <class R>
RowKind DvnLPBase<R>::rowKindAt(int i) const {
  if (rhsAt(i) >= infinity) return AT_LEAST;
  if (lhsAt(i) <= -infinity) return AT_MOST;
  return lhsAt(i) == rhsAt(i) ? EQUATION : RANGED;
}

// Negates the copy, not the stored vector: minimising 3x stores -3 and gives back 3.
template <class R>
void DvnLPBase<R>::objectiveVector(VectorBase<R>& out) const {
  out = maxObjectiveVector();
  if (sense_ == SENSE_MIN) negate(out);
}

template <class R>
void DvnLPBase<R>::fetchRow(int i, LPRowRecord<R>& out) const {
  out.lhs = lhsAt(i);
  out.rhs = rhsAt(i);
  out.objective = rowObjectiveAt(i);
  out.rowVector = rowVector(i);
}

template <class R>
void DvnLPBase<R>::fetchCol(int j, LPColRecord<R>& out) const {
  out.upper = upperAt(j);
  out.lower = lowerAt(j);
  out.objective = objectiveAt(j);
  out.colVector = colVector(j);
}

// `out` must not be this LP's own row set, since it is emptied before the first read. No exponent
// is passed on, so the new members have exponent 0 even if the values are scaled.
template <class R>
void DvnLPBase<R>::fetchRows(int start, int end, LPRowSetBase<R>& out) const {
  out.makeEmpty();
  for (int i = start; i <= end; ++i) out.append(lhsAt(i), rowVector(i), rhsAt(i), rowObjectiveAt(i));
}

template <class R>
void DvnLPBase<R>::fetchCols(int start, int end, LPColSetBase<R>& out) const {
  out.makeEmpty();
  for (int j = start; j <= end; ++j) out.append(lowerAt(j), colVector(j), upperAt(j), objectiveAt(j));
}

// The matrix values are asked for unscaled, while the limits are counted as stored.
template <class R>
ProblemShape DvnLPBase<R>::shape() const {
  return {.rows = rowCount(),
          .cols = colCount(),
          .nonzeros = nonzeroCount(),
          .minAbsValue = static_cast<double>(smallestAbsNonzero(true)),
          .maxAbsValue = static_cast<double>(largestAbsNonzero(true)),
          .bounds = countLimits(cols_),
          .sides = countLimits(rows_)};
}

// A member defined in this file needs its line here to be linkable from other files. `Other` is
// the number type that the assignment converts from.
#define DORVAN_INSTANTIATE_LP(R, Other)                                    \
  template DvnLPBase<R>& DvnLPBase<R>::operator=(const DvnLPBase<Other>&); \
  template void DvnLPBase<R>::makeEmpty();                                 \
  template int DvnLPBase<R>::nonzeroCount() const;                         \
  template RowKind DvnLPBase<R>::rowKindAt(int) const;                     \
  template void DvnLPBase<R>::objectiveVector(VectorBase<R>&) const;       \
  template void DvnLPBase<R>::fetchRow(int, LPRowRecord<R>&) const;        \
  template void DvnLPBase<R>::fetchCol(int, LPColRecord<R>&) const;        \
  template void DvnLPBase<R>::fetchRows(int, int, LPRowSetBase<R>&) const; \
  template void DvnLPBase<R>::fetchCols(int, int, LPColSetBase<R>&) const; \
  template ProblemShape DvnLPBase<R>::shape() const;

DORVAN_INSTANTIATE_LP(double, Rational)
DORVAN_INSTANTIATE_LP(Rational, double)
#undef DORVAN_INSTANTIATE_LP

}  // namespace dorvan
