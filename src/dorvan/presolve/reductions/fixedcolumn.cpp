// A column whose value is decided moves its share into the sides and the objective offset, and leaves the LP.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

using namespace presolve;

namespace {

/// The status of a column that was removed at `value`: FIXED only between equal bounds. Bounds that differ by rounding
/// both hold the value, and the reduced cost tells which of them binds; otherwise the nearer bound holds it, or none.
VarStatus restingStatus(double value, const Interval& bounds, double reducedCost) {
  if (bounds.lower == bounds.upper) return VarStatus::FIXED;
  if (relEqual(bounds.lower, bounds.upper, roundingNoise)) return onLowerIf(reducedCost >= 0.0);
  const bool nearerLower = std::abs(value - bounds.lower) <= std::abs(bounds.upper - value);
  return isAt(value, nearerLower ? bounds.lower : bounds.upper) ? onLowerIf(nearerLower) : VarStatus::ZERO;
}

}  // namespace

/// Brings a removed column back at its value, on the bound it rests on. If it was fixed by choice, a FixBoundsPS then
/// corrects that status.
class DvnMainSM::FixVariablePS final : public CopyableStep<FixVariablePS> {
public:
  /// `correctIndex` says that the LP's last column will take this one's place.
  FixVariablePS(const LP& lp, int j, double value, bool correctIndex)
      : CopyableStep("FixVariable", lp),
        col(j),
        correctIndex(correctIndex),
        value(value),
        objective(-lp.maxObjectiveAt(j)),
        bounds(boundsOf(lp, j)),
        colVector(copyEntries(lp.colVector(j))) {}

  void undo(PostsolveSolution& sol) const override {
    if (correctIndex) sol.restoreCol(col, lastCol());
    sol.x[col] = value;
    for (const Entry& entry : colVector) sol.s[entry.index] += entry.value * value;
    sol.r[col] = objective - dot(colVector, sol.y);
    sol.colStatus[col] = restingStatus(value, bounds, sol.r[col]);
  }

private:
  int col;
  bool correctIndex;
  double value;
  double objective;
  Interval bounds;
  Entries colVector;
};

/// Remembers at which of its bounds a column was fixed, or that it was free and fixed at 0.
class DvnMainSM::FixBoundsPS final : public CopyableStep<FixBoundsPS> {
public:
  FixBoundsPS(const LP& lp, int j, double value)
      : CopyableStep("FixBounds", lp), col(j), value(value), bounds(boundsOf(lp, j)) {
    const bool held = isAt(bounds.lower, bounds.upper) || isAt(value, bounds.lower) || isAt(value, bounds.upper);
    if (!held && (bounds.hasLower() || bounds.hasUpper())) throwShouldNeverHappen("XMAISM14");
  }

  void undo(PostsolveSolution& sol) const override { sol.colStatus[col] = restingStatus(value, bounds, sol.r[col]); }

private:
  int col;
  double value;
  Interval bounds;
};

/// Collapses the bounds of a column that is known to be best at one of them: UNBOUNDED if that one is infinite.
DvnSimplifier::Outcome DvnMainSM::fixAtBound(LP& lp, int j, End bound) {
  const bool atUpper = bound == End::UPPER;
  if (!(atUpper ? hasUpper(lp, j) : hasLower(lp, j))) return UNBOUNDED;

  const double value = atUpper ? lp.upperAt(j) : lp.lowerAt(j);
  history.record<FixBoundsPS>(lp, j, value);
  atUpper ? lp.setLowerAt(j, value) : lp.setUpperAt(j, value);
  return SUCCESS;
}

/// Removes an empty column at one of its bounds, or a free one at 0.
void DvnMainSM::removeAtValue(LP& lp, int j, double value) {
  history.record<FixBoundsPS>(lp, j, value);
  recordFixedValue(lp, j, value, true);
  removeCol(lp, j);
}

void DvnMainSM::recordFixedValue(const LP& lp, int j, double value, bool correctIndex) {
  history.record<FixVariablePS>(lp, j, value, correctIndex);
  addObjectiveOffset(lp.objectiveAt(j) * value);
}

/// Takes the column's share out of the sides and the objective. The caller erases the column: alone if `correctIndex`,
/// else together with others.
void DvnMainSM::removeFixedColumn(LP& lp, int j, bool correctIndex) {
  const double value = lp.lowerAt(j);
  if (std::abs(value) > zeroTolerance) {
    for (const Entry& entry : lp.colVector(j)) {
      const int i = entry.index;
      if (hasRhs(lp, i)) lp.setRhsAt(i, cleanedDifference(lp.rhsAt(i), entry.value * value));
      if (hasLhs(lp, i)) lp.setLhsAt(i, cleanedDifference(lp.lhsAt(i), entry.value * value));
    }
  }
  recordFixedValue(lp, j, value, correctIndex);
}

void DvnMainSM::dropFixedColumn(LP& lp, int j, Counts& counts) {
  removeFixedColumn(lp, j, true);
  ++counts.removedCols;
  counts.removedNonzeros += lp.colVector(j).size();
  removeCol(lp, j);
  ++stepCounts[FIXED_COLUMNS];
}

}  // namespace dorvan
