// A row with a single entry is a pair of bounds on its column.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::RowSingletonPS final : public CopyableStep<RowSingletonPS> {
public:
  /// To be made before the column's bounds are tightened.
  RowSingletonPS(const LP& lp, int i, const Entry& entry)
      : CopyableStep("RowSingleton", lp),
        row(i),
        col(entry.index),
        coefficient(entry.value),
        sides(sidesOf(lp, i)),
        oldBounds(boundsOf(lp, entry.index)) {}

  /// If the column rests on a bound that is really the row's, the row takes over its reduced cost and its place
  /// outside the basis. Otherwise the row is basic.
  void undo(PostsolveSolution& sol) const override {
    sol.restoreRow(row, lastRow());
    sol.setSlackRow(row, coefficient * sol.x[col]);

    VarStatus& status = sol.colStatus[col];
    if (status == VarStatus::BASIC) {
      sol.r[col] = 0.0;
      return;
    }
    status = statusWithinOldBounds(status, sol.x[col], sol.r[col]);
    if (status == VarStatus::BASIC) {
      sol.y[row] = sol.r[col] / coefficient;
      sol.rowStatus[row] = bindingSide(sol.s[row], sol.y[row]);
      sol.r[col] = 0.0;
    }
  }

private:
  /// The side that holds the row's activity. Where the activity is within the tolerance of both, the nearer one, and
  /// where the sides differ by no more than rounding, the one its dual value presses on.
  VarStatus bindingSide(double activity, double dual) const {
    const bool atLhs = isAt(activity, sides.lower);
    if (!atLhs || sides.lower == sides.upper || !isAt(activity, sides.upper)) return onLowerIf(atLhs);
    const double toLhs = std::abs(activity - sides.lower);
    const double toRhs = std::abs(sides.upper - activity);
    if (relEqual(sides.lower, sides.upper, roundingNoise) || toLhs == toRhs) return sidePressedBy(dual);
    return onLowerIf(toLhs < toRhs);
  }

  /// The status of a nonbasic column once it has its old bounds back; BASIC if those cannot hold it. A bound that the
  /// row tightened, however little, is the row's.
  VarStatus statusWithinOldBounds(VarStatus status, double x, double r) const {
    const auto isOld = [&](double bound) { return relEqual(x, bound, roundingNoise); };
    switch (status) {
      case VarStatus::ON_LOWER: return isOld(oldBounds.lower) ? status : VarStatus::BASIC;
      case VarStatus::ON_UPPER: return isOld(oldBounds.upper) ? status : VarStatus::BASIC;
      case VarStatus::FIXED: return statusOfFixedColumn(x, r);
      default: return status;
    }
  }

  VarStatus statusOfFixedColumn(double x, double r) const {
    const Interval implied = sides / coefficient;
    if (implied.lower <= oldBounds.lower && oldBounds.upper <= implied.upper) return VarStatus::FIXED;

    // However small, a reduced cost has a sign, and a row that takes it over divides it by its coefficient: a wrong
    // sign below the tolerance may come back above it.
    const bool wantsUp = r < 0.0;
    const bool wantsDown = r > 0.0;
    // Only sides and bounds that agree up to rounding make an equation; closer than the tolerance is not enough.
    if (relEqual(implied.lower, implied.upper, roundingNoise)) {
      if (relEqual(oldBounds.lower, oldBounds.upper, roundingNoise)) return VarStatus::FIXED;
      const bool atLower = relEqual(x, oldBounds.lower, roundingNoise);
      const bool atUpper = relEqual(x, oldBounds.upper, roundingNoise);
      const bool heldByRow = (atLower && wantsUp) || (atUpper && wantsDown) || (!atLower && !atUpper);
      return heldByRow ? VarStatus::BASIC : onLowerIf(atLower);
    }

    // One side of the row met the column's opposite bound.
    const auto meets = [](double side, double bound) { return relEqual(side, bound, roundingNoise); };
    if (meets(implied.lower, oldBounds.upper)) return wantsDown ? VarStatus::BASIC : VarStatus::ON_UPPER;
    if (meets(implied.upper, oldBounds.lower)) return wantsUp ? VarStatus::BASIC : VarStatus::ON_LOWER;
    return VarStatus::FIXED;
  }

  int row;
  int col;
  double coefficient;
  Interval sides;
  Interval oldBounds;
};

DvnSimplifier::Outcome DvnMainSM::rowSingletonToBounds(LP& lp, int i) {
  const Entry entry = soleEntry(lp.rowVector(i));
  const int j = entry.index;

  Interval implied;
  if (std::abs(entry.value) > zeroTolerance)
    implied = sidesOf(lp, i) / entry.value;
  else if (excludesZero(lp, i))
    return INFEASIBLE;

  const Interval old = boundsOf(lp, j);
  Interval bounds = old;
  // Any tighter bound is taken, however little tighter: the row goes, and room that the row forbids, however little,
  // is room the objective may use.
  if (zeroIfTiny(implied.upper) < old.upper) bounds.upper = zeroIfTiny(implied.upper);
  if (zeroIfTiny(implied.lower) > old.lower) bounds.lower = zeroIfTiny(implied.lower);
  if (relGreater(bounds.lower, bounds.upper, feasibilityTolerance)) return INFEASIBLE;

  history.record<RowSingletonPS>(lp, i, entry);
  if (bounds.upper != old.upper) lp.setUpperAt(j, bounds.upper);
  if (bounds.lower != old.lower) lp.setLowerAt(j, bounds.lower);
  removeRow(lp, i);
  totals += {.removedRows = 1, .removedNonzeros = 1};
  ++stepCounts[SINGLETON_ROWS];
  return SUCCESS;
}

/// One forward scan, which passes over the row that takes a removed one's place.
DvnSimplifier::Outcome DvnMainSM::dropSingletonRows(LP& lp) {
  const int rowsBefore = lp.rowCount();
  for (int i = 0; i < lp.rowCount(); ++i)
    if (lp.rowVector(i).size() == 1 && rowSingletonToBounds(lp, i) != SUCCESS) return INFEASIBLE;

  if (const int removed = rowsBefore - lp.rowCount(); removed > 0)
    log(messageOut, DvnOut::HIGH, "Simplifier duplicate rows (row singleton stage) removed ", removed, " rows, ",
        removed, " non-zeros\n");
  return SUCCESS;
}

}  // namespace dorvan
