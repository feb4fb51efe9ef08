// Bound tightening by the objective. A feasible point shows a value that the optimum reaches (the cutoff); the bounds
// alone show one that nothing exceeds (the pseudo-objective). At an optimum no single column can fall short of its best
// bound by more than the difference of the two.

#include <algorithm>
#include <limits>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::TightenBoundsPS final : public CopyableStep<TightenBoundsPS> {
public:
  /// To be made before the bound is tightened.
  TightenBoundsPS(const LP& lp, int j) : CopyableStep("TightenBounds", lp), col(j), bounds(boundsOf(lp, j)) {}

  /// A column that rests on the artificial bound becomes basic. Nothing leaves in exchange, so in such a tie the basis
  /// comes back with a member too many, and the solver that receives it has to repair it.
  void undo(PostsolveSolution& sol) const override {
    // However close the column's own bounds, a value off one of them is off it.
    const bool offLower = relGreater(sol.x[col], bounds.lower, roundingNoise);
    const bool offUpper = relLess(sol.x[col], bounds.upper, roundingNoise);
    VarStatus& status = sol.colStatus[col];

    if (status == VarStatus::FIXED && (offLower || offUpper)) status = onLowerIf(offUpper);
    if ((status == VarStatus::ON_LOWER && offLower) || (status == VarStatus::ON_UPPER && offUpper))
      status = VarStatus::BASIC;
  }

private:
  int col;
  Interval bounds;
};

namespace {

/// A point to try, with its objective value.
struct TrialPoint {
  TrialPoint(int dimension, double offset) : x(dimension), value(offset) {}

  void set(int j, double coordinate, double c) {
    x[j] = coordinate;
    value += c * coordinate;
  }

  DVectorBase<double> x;
  double value;
};

}  // namespace

/// Tries every column at its lower bound, at its upper bound, at 0, and on the side where fewer rows object.
void DvnMainSM::runTrivialHeuristic(const LP& lp) {
  const double delta = feasibilityTolerance;
  const double large = delta > 1.0 / infinity ? 1.0 / delta : infinity;
  TrialPoint lower(lp.colCount(), maxFormOffset());
  TrialPoint upper(lp.colCount(), maxFormOffset());
  TrialPoint zero(lp.colCount(), maxFormOffset());
  TrialPoint leastLocked(lp.colCount(), maxFormOffset());
  bool zeroIsWithinBounds = true;

  for (int j = lp.colCount() - 1; j >= 0; --j) {
    const double low = hasLower(lp, j) ? lp.lowerAt(j) : std::min(-large, lp.upperAt(j));
    const double up = hasUpper(lp, j) ? lp.upperAt(j) : std::max(lp.lowerAt(j), large);
    const Locks locks = locksOf(lp, j);
    const double c = lp.maxObjectiveAt(j);
    lower.set(j, low, c);
    upper.set(j, up, c);
    zero.set(j, 0.0, c);
    leastLocked.set(j, locks.down > locks.up ? up : locks.down < locks.up ? low : (low + up) / 2.0, c);
    zeroIsWithinBounds &= low < delta && up > -delta;
  }

  const auto consider = [&](const TrialPoint& point) {
    if (point.value > objectiveCutoff && satisfiesAllRows(lp, point.x)) objectiveCutoff = point.value;
  };
  consider(lower);
  consider(upper);
  if (zeroIsWithinBounds) consider(zero);
  consider(leastLocked);
}

/// Up to rounding only: a point that needs the tolerance may have a value above the optimum's, and a cutoff above
/// the optimum would tighten the optimum away.
bool DvnMainSM::satisfiesAllRows(const LP& lp, const VectorBase<double>& x) const {
  for (int i = lp.rowCount() - 1; i >= 0; --i) {
    const double activity = lp.rowVector(i) * x;
    if (!(relGreaterEqual(activity, lp.lhsAt(i), roundingNoise) && relLessEqual(activity, lp.rhsAt(i), roundingNoise)))
      return false;
  }
  return true;
}

void DvnMainSM::tightenByPseudoObjective(LP& lp) {
  if (!isFinite(objectiveCutoff)) return;

  double pseudoObjective = maxFormOffset();
  double magnitude = std::abs(pseudoObjective);
  for (int j = 0; j < lp.colCount(); ++j) {
    const double c = lp.maxObjectiveAt(j);
    if (c == 0.0) continue;
    const double best = c > 0.0 ? lp.upperAt(j) : lp.lowerAt(j);
    if (!isFinite(best)) return;
    pseudoObjective += c * best;
    magnitude += std::abs(c * best);
  }
  if (!isFinite(pseudoObjective)) return;
  pseudoObjectiveBound = std::max(pseudoObjectiveBound, pseudoObjective);

  // The cutoff's point is feasible only within the tolerance, so it may seem to beat the pseudo-objective.
  const double loss = std::min(objectiveCutoff - pseudoObjectiveBound, 0.0);
  const double roundingError = std::numeric_limits<double>::epsilon() * (magnitude - loss);
  const double eps = ThreadTolerances::zeroEps();
  for (int j = lp.colCount() - 1; j >= 0; --j) {
    const double c = lp.maxObjectiveAt(j);
    // Divided by a coefficient that small, the error would make the new bound an arbitrary number.
    if (std::abs(c) <= eps || std::abs(c) * feasibilityTolerance < roundingError) continue;

    const auto [lower, upper] = boundsOf(lp, j);
    const double limit = (c > 0.0 ? upper : lower) + loss / c;
    if ((c > 0.0 ? limit - lower : upper - limit) <= eps) continue;
    history.record<TightenBoundsPS>(lp, j);
    c > 0.0 ? lp.setLowerAt(j, limit) : lp.setUpperAt(j, limit);
  }
}

}  // namespace dorvan
