// Changing the values and the matrix of an LP in place.

#include "dorvan/lp/lp.h"
#include "dorvan/lp/powers.h"

namespace dorvan {

namespace {

// The value to store for member k of a set, given the user's.

template <class R>
R storedLimit(const LPVectorSet<R>& set, int k, const R& value, bool scale) {
  // Limits have a multiplying function of their own; objectives and matrix entries use the plain
  // one.
  return scale ? limitTimesPowerOfTwo(value, set.limitExponent(k)) : value;
}

// Takes the opposite exponent to the limits, so that objective times value stays the same. With
// limit exponent 2, a bound of 3 is stored as 12 and an objective of 8 as 2: both products are 24.
template <class R>
R storedObjective(const LPVectorSet<R>& set, int k, const R& value, bool scale) {
  return scale ? timesPowerOfTwo(value, -set.limitExponent(k)) : value;
}

// An entry takes the exponents of its row and its column together: 3 with exponents 2 and -1 is
// stored as 3·2 = 6. The sum is the same from either side, so `own` may be the rows or the
// columns.
template <class R>
R storedEntry(const LPVectorSet<R>& own, const LPVectorSet<R>& other, int k, int index, const R& value, bool scale) {
  return scale ? timesPowerOfTwo(value, own.scaleExponents[k] + other.scaleExponents[index]) : value;
}

// `limits` is one of the two limit vectors of `set`, which itself serves only for the count and
// the exponents. `values` must have an element for each member; this is not checked.
template <class R>
void storeLimits(const LPVectorSet<R>& set, VectorBase<R>& limits, const VectorBase<R>& values, bool scale) {
  for (int k = 0; k < set.memberCount(); ++k) limits[k] = storedLimit(set, k, values[k], scale);
}

template <class R>
void storeObjectives(LPVectorSet<R>& set, const VectorBase<R>& values, bool scale) {
  for (int k = 0; k < set.memberCount(); ++k) set.objectives[k] = storedObjective(set, k, values[k], scale);
}

/// Takes all entries of member k out of both copies of the matrix.
template <class R>
void clearEntries(LPVectorSet<R>& own, LPVectorSet<R>& other, int k) {
  // The member's own entries tell where their twins are, so the other copy is cleaned first and
  // the member emptied last.
  for (const Nonzero<R>& entry : own.memberAt(k)) other.removeEntry(entry.index, k);
  own.memberAt(k).clear();
}

/// Fills the empty member k with the entries in reverse order.
template <class R>
void fillEntries(LPVectorSet<R>& own, LPVectorSet<R>& other, int k, const SVectorBase<R>& entries, bool scale) {
  // Reserves room for all entries at once, so the appends below need not grow this member step by
  // step.
  own.growVector(own.memberAt(k), entries.size());
  for (int position = entries.size() - 1; position >= 0; --position) {
    // The indices must name existing members of `other`, because nothing here extends it as
    // appending does.
    const Nonzero<R>& entry = entries.entryAt(position);
    // Computed once and stored in both copies, so the two cannot differ by a rounding.
    const R value = storedEntry(own, other, k, entry.index, entry.value, scale);
    own.appendEntry(k, entry.index, value);
    other.appendEntry(entry.index, k, value);
  }
}

}  // namespace

// Negates both stored objectives when the sense really changes, so the user's own coefficients
// stay the same. A cost of 3 under minimization is stored as -3 and becomes 3 after a switch to
// maximization.
template <class R>
void DvnLPBase<R>::setSense(ObjSense sense) {
  if (sense != sense_) {
    negate(cols_.objectives);
    negate(rows_.objectives);
  }
  sense_ = sense;
}

// Stores the values as if for maximization and then negates them all for a minimization. This
// works because every element has just been overwritten; a partial update would turn old values as
// well.
template <class R>
void DvnLPBase<R>::setObjective(const VectorBase<R>& objective, bool scale) {
  setMaxObjective(objective, scale);
  if (sense_ == SENSE_MIN) negate(cols_.objectives);
}

template <class R>
void DvnLPBase<R>::setObjectiveAt(int j, const R& value, bool scale) {
  setMaxObjectiveAt(j, value, scale);
  // Turns only the element just stored; the others already have the right sign.
  cols_.objectives[j] = signedBySense(cols_.objectives[j]);
}

// Takes the coefficients in the sign in which they are stored, whatever the sense is.
template <class R>
void DvnLPBase<R>::setMaxObjective(const VectorBase<R>& objective, bool scale) {
  storeObjectives(cols_, objective, scale);
}

template <class R>
void DvnLPBase<R>::setMaxObjectiveAt(int j, const R& value, bool scale) {
  cols_.objectives[j] = storedObjective(cols_, j, value, scale);
}

// Row objectives follow the same sign rule as those of the columns and are scaled by the exponents
// of the rows.
template <class R>
void DvnLPBase<R>::setRowObjective(const VectorBase<R>& objective, bool scale) {
  storeObjectives(rows_, objective, scale);
  if (sense_ == SENSE_MIN) negate(rows_.objectives);
}

template <class R>
void DvnLPBase<R>::setRowObjectiveAt(int i, const R& value, bool scale) {
  rows_.objectives[i] = signedBySense(storedObjective(rows_, i, value, scale));
}

// Zero is the same under either sense and any scaling, so neither is consulted.
template <class R>
void DvnLPBase<R>::zeroRowObjectives() {
  rows_.objectives.zeroAll();
}

template <class R>
void DvnLPBase<R>::setLower(const VectorBase<R>& lower, bool scale) {
  storeLimits(cols_, cols_.lowerLimits, lower, scale);
}

template <class R>
void DvnLPBase<R>::setLowerAt(int j, const R& lower, bool scale) {
  cols_.lowerLimits[j] = storedLimit(cols_, j, lower, scale);
}

template <class R>
void DvnLPBase<R>::setUpper(const VectorBase<R>& upper, bool scale) {
  storeLimits(cols_, cols_.upperLimits, upper, scale);
}

template <class R>
void DvnLPBase<R>::setUpperAt(int j, const R& upper, bool scale) {
  cols_.upperLimits[j] = storedLimit(cols_, j, upper, scale);
}

// Nothing here compares the two limits, and between the two calls a new lower bound may stand
// above an old upper one.
template <class R>
void DvnLPBase<R>::setBounds(const VectorBase<R>& lower, const VectorBase<R>& upper, bool scale) {
  setLower(lower, scale);
  setUpper(upper, scale);
}

template <class R>
void DvnLPBase<R>::setBoundsAt(int j, const R& lower, const R& upper, bool scale) {
  setLowerAt(j, lower, scale);
  setUpperAt(j, upper, scale);
}

// A row's sides are kept as the limits of its set, the left one as lower and the right one as
// upper, so they share the code for column bounds.
template <class R>
void DvnLPBase<R>::setLhs(const VectorBase<R>& lhs, bool scale) {
  storeLimits(rows_, rows_.lowerLimits, lhs, scale);
}

template <class R>
void DvnLPBase<R>::setLhsAt(int i, const R& lhs, bool scale) {
  rows_.lowerLimits[i] = storedLimit(rows_, i, lhs, scale);
}

template <class R>
void DvnLPBase<R>::setRhs(const VectorBase<R>& rhs, bool scale) {
  storeLimits(rows_, rows_.upperLimits, rhs, scale);
}

template <class R>
void DvnLPBase<R>::setRhsAt(int i, const R& rhs, bool scale) {
  rows_.upperLimits[i] = storedLimit(rows_, i, rhs, scale);
}

template <class R>
void DvnLPBase<R>::setSides(const VectorBase<R>& lhs, const VectorBase<R>& rhs, bool scale) {
  setLhs(lhs, scale);
  setRhs(rhs, scale);
}

template <class R>
void DvnLPBase<R>::setSidesAt(int i, const R& lhs, const R& rhs, bool scale) {
  setLhsAt(i, lhs, scale);
  setRhsAt(i, rhs, scale);
}

// Changes, inserts or removes a single entry in both copies of the matrix. A negative index is
// ignored without notice, but one beyond the last row or column is not caught.
template <class R>
void DvnLPBase<R>::setElementAt(int i, int j, const R& value, bool scale) {
  if (i < 0 || j < 0) return;

  // A copy, because `value` may be an entry of this matrix, which an insertion moves.
  const R stored = storedEntry(rows_, cols_, i, j, value, scale);
  // The copies agree, so the shorter vector can tell whether the entry exists.
  const bool exists =
      rowVector(i).size() <= colVector(j).size() ? rowVector(i).positionOf(j) >= 0 : colVector(j).positionOf(i) >= 0;
  // Zeros are not stored: setting one removes the entry, or does nothing if there was none.
  if (value == 0) {
    if (!exists) return;
    rows_.removeEntry(i, j);
    cols_.removeEntry(j, i);
  } else if (exists) {
    // An existing entry is overwritten where it stands, so the order within both vectors is kept.
    rows_.entryOf(i, j).value = stored;
    cols_.entryOf(j, i).value = stored;
  } else {
    // A new entry must join both copies, or later lookups, which search only the shorter vector,
    // could give the wrong answer.
    rows_.appendEntry(i, j, stored);
    cols_.appendEntry(j, i, stored);
  }
}

// Replaces the entries, sides and objective of a row that keeps its position. With `scale` the new
// values take the exponent the row already has; no new one is computed.
template <class R>
void DvnLPBase<R>::replaceRowAt(int i, const LPRowRecord<R>& row, bool scale) {
  if (i < 0) return;
  // Comes before the refill, which only appends: entries left behind would stay in both copies
  // next to the new ones.
  clearEntries(rows_, cols_, i);
  setLhsAt(i, row.lhs, scale);
  setRhsAt(i, row.rhs, scale);
  setRowObjectiveAt(i, row.objective, scale);
  fillEntries(rows_, cols_, i, row.rowVector, scale);
}

// The mirror of `replaceRowAt`, with the two sets exchanged so that the column is the owner.
template <class R>
void DvnLPBase<R>::replaceColAt(int j, const LPColRecord<R>& col, bool scale) {
  if (j < 0) return;
  clearEntries(cols_, rows_, j);
  setUpperAt(j, col.upper, scale);
  setLowerAt(j, col.lower, scale);
  // Takes the objective in the user's sign and turns it by the sense, as for a single change.
  setObjectiveAt(j, col.objective, scale);
  fillEntries(cols_, rows_, j, col.colVector, scale);
}

// Lists each setter with its exact signature; a changed parameter here and in the class must stay
// in step.
#define DORVAN_INSTANTIATE_CHANGE(R)                                                       \
  template void DvnLPBase<R>::setSense(ObjSense);                                          \
  template void DvnLPBase<R>::setObjective(const VectorBase<R>&, bool);                    \
  template void DvnLPBase<R>::setObjectiveAt(int, const R&, bool);                         \
  template void DvnLPBase<R>::setMaxObjective(const VectorBase<R>&, bool);                 \
  template void DvnLPBase<R>::setMaxObjectiveAt(int, const R&, bool);                      \
  template void DvnLPBase<R>::setRowObjective(const VectorBase<R>&, bool);                 \
  template void DvnLPBase<R>::setRowObjectiveAt(int, const R&, bool);                      \
  template void DvnLPBase<R>::zeroRowObjectives();                                         \
  template void DvnLPBase<R>::setLower(const VectorBase<R>&, bool);                        \
  template void DvnLPBase<R>::setLowerAt(int, const R&, bool);                             \
  template void DvnLPBase<R>::setUpper(const VectorBase<R>&, bool);                        \
  template void DvnLPBase<R>::setUpperAt(int, const R&, bool);                             \
  template void DvnLPBase<R>::setBounds(const VectorBase<R>&, const VectorBase<R>&, bool); \
  template void DvnLPBase<R>::setBoundsAt(int, const R&, const R&, bool);                  \
  template void DvnLPBase<R>::setLhs(const VectorBase<R>&, bool);                          \
  template void DvnLPBase<R>::setLhsAt(int, const R&, bool);                               \
  template void DvnLPBase<R>::setRhs(const VectorBase<R>&, bool);                          \
  template void DvnLPBase<R>::setRhsAt(int, const R&, bool);                               \
  template void DvnLPBase<R>::setSides(const VectorBase<R>&, const VectorBase<R>&, bool);  \
  template void DvnLPBase<R>::setSidesAt(int, const R&, const R&, bool);                   \
  template void DvnLPBase<R>::setElementAt(int, int, const R&, bool);                      \
  template void DvnLPBase<R>::replaceRowAt(int, const LPRowRecord<R>&, bool);              \
  template void DvnLPBase<R>::replaceColAt(int, const LPColRecord<R>&, bool);

DORVAN_INSTANTIATE_CHANGE(double)
DORVAN_INSTANTIATE_CHANGE(Rational)
#undef DORVAN_INSTANTIATE_CHANGE

}  // namespace dorvan
