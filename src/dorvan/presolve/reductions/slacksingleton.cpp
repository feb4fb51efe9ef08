// A column singleton that costs nothing is a slack of its row: its range is absorbed into the row's sides.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::ZeroObjColSingletonPS final : public CopyableStep<ZeroObjColSingletonPS> {
public:
  /// To be made before the row's sides are widened.
  ZeroObjColSingletonPS(const LP& lp, int j, const Entry& entry)
      : CopyableStep("ZeroObjColSingleton", lp),
        col(j),
        row(entry.index),
        coefficient(entry.value),
        sides(sidesOf(lp, entry.index)),
        bounds(boundsOf(lp, j)) {}

  void undo(PostsolveSolution& sol) const override {
    sol.restoreCol(col, lastCol());
    sol.s[row] = snapped(sol.s[row]);
    if (sol.s[row] >= infinity) throw DvnException("Simplifier: infinite activities - aborting unsimplification");

    // A widened side is reached only with the column giving all it has.
    switch (sol.rowStatus[row]) {
      case VarStatus::ON_LOWER:
        if (coefficient == 0.0) throwShouldNeverHappen("XMAISM01");
        putOnReachingBound(sol, coefficient < 0.0);
        break;
      case VarStatus::ON_UPPER:
        if (coefficient == 0.0) throwShouldNeverHappen("XMAISM02");
        putOnReachingBound(sol, coefficient > 0.0);
        break;
      case VarStatus::FIXED:
        sol.x[col] = bounds.lower;
        sol.colStatus[col] = VarStatus::FIXED;
        break;
      case VarStatus::BASIC: placeInSlackRow(sol); break;
      default: throwShouldNeverHappen("XMAISM04");
    }
    sol.s[row] += coefficient * sol.x[col];
    sol.r[col] = -coefficient * sol.y[row];
  }

private:
  /// Residue is what rounding leaves; a value within the tolerance of 0 may still be one the row needs.
  static double snapped(double value) { return std::abs(value) <= roundingNoise ? 0.0 : value; }

  void putOnBound(PostsolveSolution& sol, bool lower) const {
    sol.x[col] = lower ? bounds.lower : bounds.upper;
    sol.colStatus[col] = statusWithin(bounds, onLowerIf(lower));
  }

  /// A side is reached with the column at the bound that gives the row the least. A side that an entry too small to
  /// count left as it was is reached without the column, and that bound may be infinite: then any other will do.
  void putOnReachingBound(PostsolveSolution& sol, bool lower) const {
    if (lower ? bounds.hasLower() : bounds.hasUpper()) return putOnBound(sol, lower);
    if (lower ? bounds.hasUpper() : bounds.hasLower()) return putOnBound(sol, !lower);
    sol.x[col] = 0.0;
    sol.colStatus[col] = VarStatus::ZERO;
  }

  /// The column rests on a bound if the row allows that. Otherwise it is basic and the row rests on a side.
  void placeInSlackRow(PostsolveSolution& sol) const {
    const double activity = sol.s[row];
    const Interval room{sides.hasLower() ? gap(sides.lower, activity) : -infinity,
                        sides.hasUpper() ? gap(sides.upper, activity) : infinity};
    const Interval exact = room / coefficient;
    // Rounding a value to 0 must not move the row's activity beyond the tolerance, which a large coefficient would.
    const auto cleaned = [&](double value) {
      return std::abs(coefficient * value) <= postsolveTolerance ? snapped(value) : value;
    };
    const Interval allowed{cleaned(exact.lower), cleaned(exact.upper)};

    if (bounds.hasLower() && rowAccepts(activity, bounds.lower, true)) {
      putOnBound(sol, true);
    } else if (bounds.hasUpper() && rowAccepts(activity, bounds.upper, false)) {
      putOnBound(sol, false);
    } else {
      if (!allowed.hasLower() && !allowed.hasUpper()) throwShouldNeverHappen("XMAISM03");
      sol.x[col] = allowed.hasLower() ? allowed.lower : allowed.upper;
      sol.colStatus[col] = VarStatus::BASIC;
      sol.rowStatus[row] = onLowerIf(allowed.hasLower() == (coefficient > 0.0));
    }
  }

  /// Whether the row, with `activity` from the other columns, still meets the side that limits the column's move
  /// away from `bound`. It is judged on the row's scale, up to rounding: a row that the bound misses by a tolerance
  /// needs the column off it.
  bool rowAccepts(double activity, double bound, bool isLower) const {
    const double total = activity + coefficient * bound;
    if ((coefficient > 0.0) == isLower) return relGreaterEqual(total, sides.lower, roundingNoise);
    return relLessEqual(total, sides.upper, roundingNoise);
  }

  int col;
  int row;
  double coefficient;
  Interval sides;
  Interval bounds;
};

void DvnMainSM::removeZeroObjColSingleton(LP& lp, int j, Counts& counts) {
  const Entry entry = soleEntry(lp.colVector(j));
  const int i = entry.index;
  Interval sides = sidesOf(lp, i);
  if (std::abs(entry.value) > zeroTolerance) sides = sides - boundsOf(lp, j) * entry.value;

  history.record<ZeroObjColSingletonPS>(lp, j, entry);
  lp.setSidesAt(i, zeroIfTiny(sides.lower), zeroIfTiny(sides.upper));
  removeCol(lp, j);
  ++counts.removedCols;
  ++counts.removedNonzeros;
  ++stepCounts[ZERO_OBJ_COL_SINGLETONS];

  if (isFreeRow(lp, i)) {
    removeFreeRow(lp, i);
    ++counts.removedRows;
  }
}

}  // namespace dorvan
