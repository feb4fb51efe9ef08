// The row pass. The column bounds confine each row's activity to a range; comparing that range with the sides shows
// bounds and sides that can never bind, rows that cannot be met, and rows that leave their columns no choice.

#include <algorithm>
#include <optional>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace presolve {

/// The smallest and the largest activity that the column bounds allow a row.
struct Activity {
  /// Terms at an infinite bound are counted, not added, so that a single one can still be left out.
  struct Extreme {
    double finitePart = 0.0;
    int infiniteTerms = 0;

    bool isFinite() const { return infiniteTerms == 0; }
    void add(double a, double bound) {
      if (presolve::isFinite(bound))
        finitePart += a * bound;
      else
        ++infiniteTerms;
    }
  };

  Extreme min;
  Extreme max;
};

}  // namespace presolve

namespace {

/// What one side of a row says about a column when all the others do their utmost to meet it.
class SideImplication {
public:
  /// `shortfall` is the side less the extreme's finite part; without one the side implies nothing.
  SideImplication(const Activity::Extreme& extreme, std::optional<double> shortfall)
      : extreme(extreme), shortfall(shortfall) {}

  bool isPossible() const { return shortfall && extreme.infiniteTerms <= 1; }

  /// The implied bound of the column with entry `a`, whose bound `own` is the one that enters the extreme.
  std::optional<double> boundFor(double a, double own) const {
    if (!isPossible()) return std::nullopt;
    if (extreme.isFinite()) return *shortfall / a + own;
    if (!isFinite(own)) return *shortfall / a;
    return std::nullopt;
  }

private:
  const Activity::Extreme& extreme;
  std::optional<double> shortfall;
};

}  // namespace

DvnSimplifier::Outcome DvnMainSM::reduceRows(LP& lp, bool& again) {
  const int rowsBefore = lp.rowCount();
  Counts counts;
  for (int i = rowsBefore - 1; i >= 0; --i)
    if (const Outcome result = reduceRow(lp, i, counts); result != SUCCESS) return result;

  if (counts.removedRows + counts.changedSides + counts.changedBounds > 0) {
    totals += counts;
    log(messageOut, DvnOut::HIGH, "Simplifier (rows) removed ", counts.removedRows, " rows, ", counts.removedNonzeros,
        " non-zeros, ", counts.changedBounds, " col bounds, ", counts.changedSides, " row bounds; kept ",
        counts.keptBounds, " column bounds, ", counts.keptSides, " row bounds\n");
    again |= worthAnotherSweep(counts.removedRows, rowsBefore);
  }
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::reduceRow(LP& lp, int i, Counts& counts) {
  Activity activity = checkedActivity(lp, i);
  dropImpliedBounds(lp, i, activity, counts);
  dropRedundantSides(lp, i, activity, counts);

  const double delta = feasibilityTolerance;
  const auto [lhs, rhs] = sidesOf(lp, i);
  const auto& [min, max] = activity;
  // Strict on both sides: with a tolerance of 0, a row whose sides or extremes just meet is still feasible.
  if (relGreater(lhs, rhs, delta) || (max.isFinite() && relGreater(lhs, max.finitePart, delta)) ||
      (min.isFinite() && relGreater(min.finitePart, rhs, delta)))
    return INFEASIBLE;

  const int length = lp.rowVector(i).size();
  if (isFreeRow(lp, i)) {
    removeFreeRow(lp, i);
  } else if (length == 0) {
    if (const Outcome result = removeEmptyRow(lp, i); result != SUCCESS) return result;
  } else if (length == 1) {
    return rowSingletonToBounds(lp, i);  // It does its own counting.
  } else if (max.isFinite() && relEqual(max.finitePart, lhs, delta) &&
             leavesNoRoom(lp, i, max.finitePart - lhs, true)) {
    removeForcingRow(lp, i, End::LOWER);
  } else if (min.isFinite() && relEqual(min.finitePart, rhs, delta) &&
             leavesNoRoom(lp, i, rhs - min.finitePart, false)) {
    removeForcingRow(lp, i, End::UPPER);
  } else {
    return SUCCESS;
  }
  ++counts.removedRows;
  counts.removedNonzeros += length;
  return SUCCESS;
}

/// Whether a row whose extreme activity reaches `slack` beyond its side (negative where it falls short) pins every
/// column to the bound that gives that extreme. The slack is tolerated in the row's terms, but any room it leaves a
/// column beyond rounding is room the objective may want, and fixing the column would cut off the optimum.
bool DvnMainSM::leavesNoRoom(const LP& lp, int i, double slack, bool atLhs) const {
  if (slack <= 0.0) return true;
  for (const Entry& entry : lp.rowVector(i)) {
    const auto [lower, upper] = boundsOf(lp, entry.index);
    if (entry.value == 0.0 || lower >= upper) continue;
    const double fixedAt = (entry.value > 0.0) == atLhs ? upper : lower;
    if (!movesNothing(lp, entry.index, std::min(slack / std::abs(entry.value), upper - lower), fixedAt)) return false;
  }
  return true;
}

Activity DvnMainSM::checkedActivity(const LP& lp, int i) const {
  Activity activity;
  for (const Entry& entry : lp.rowVector(i)) {
    const double a = entry.value;
    if (std::abs(a) <= 1.0 / infinity) [[unlikely]] {
      log(messageOut, DvnOut::WARNING, "Warning: tiny nonzero coefficient ", a, " in row ", i, '\n');
      if (a == 0.0) continue;
    }
    const auto [lower, upper] = boundsOf(lp, entry.index);
    activity.min.add(a, a > 0.0 ? lower : upper);
    activity.max.add(a, a > 0.0 ? upper : lower);
  }
  return activity;
}

/// A dropped bound makes one extreme of `activity` infinite. Its finite part is not corrected, because no other column
/// can be bounded through it any more.
void DvnMainSM::dropImpliedBounds(LP& lp, int i, Activity& activity, Counts& counts) {
  const double delta = feasibilityTolerance;
  const double zeroEps = ThreadTolerances::zeroEps();
  const auto implication = [&](double side, const Activity::Extreme& extreme) {
    // A side that is met already is the forcing test's business, and one lost in the rounding of the sum says nothing.
    const bool tells = isFinite(side) && relNotEqual(side, extreme.finitePart, delta) &&
                       std::abs(side) / std::max(std::abs(extreme.finitePart), 1.0) > zeroEps;
    return SideImplication(extreme, tells ? std::optional(cleanedDifference(side, extreme.finitePart)) : std::nullopt);
  };
  // A bound that the row implies only up to the tolerance is no redundant one: without it the column would gain room
  // that the objective may use. Up to the rounding of the row's sums, divided by the column's coefficient, it is.
  const auto makesRedundant = [&](std::optional<double> implied, double bound, bool isLower, double rounding) {
    if (!implied || !isFinite(bound)) return false;
    const double value = zeroIfTiny(*implied);
    const double slack = std::max(rounding, roundingNoise * std::abs(bound));
    return isLower ? value >= bound - slack : value <= bound + slack;
  };
  const auto roundingOf = [&](double side, const Activity::Extreme& extreme, double a) {
    return roundingNoise * std::max({std::abs(side), std::abs(extreme.finitePart), 1.0}) / std::abs(a);
  };
  const auto drop = [&](int j, bool isLower, Activity::Extreme& extreme) {
    isLower ? lp.setLowerAt(j, -infinity) : lp.setUpperAt(j, infinity);
    ++extreme.infiniteTerms;
    ++counts.changedBounds;
  };

  const SideImplication lhs = implication(lp.lhsAt(i), activity.max);
  const SideImplication rhs = implication(lp.rhsAt(i), activity.min);
  for (const Entry& entry : lp.rowVector(i)) {
    if (!lhs.isPossible() && !rhs.isPossible()) return;
    const double a = entry.value;
    const int j = entry.index;
    if (a == 0.0) continue;

    // The bounds at which the column's term is smallest and largest. The left-hand side can only imply the first.
    const double atMin = a > 0.0 ? lp.lowerAt(j) : lp.upperAt(j);
    const double atMax = a > 0.0 ? lp.upperAt(j) : lp.lowerAt(j);
    const bool minRedundant =
        makesRedundant(lhs.boundFor(a, atMax), atMin, a > 0.0, roundingOf(lp.lhsAt(i), activity.max, a));
    const std::optional<double> fromRhs = rhs.boundFor(a, atMin);
    const bool maxRedundant = a < 0.0
                                  ? fromRhs && isFinite(atMax) && relGreaterEqual(zeroIfTiny(*fromRhs), atMax, zeroEps)
                                  : makesRedundant(fromRhs, atMax, false, roundingOf(lp.rhsAt(i), activity.min, a));
    if (!minRedundant && !maxRedundant) continue;

    const bool oneWouldStay = (isFinite(atMin) && !minRedundant) || (isFinite(atMax) && !maxRedundant);
    if (retainBounds && oneWouldStay) {
      ++counts.keptBounds;
      continue;
    }
    if (minRedundant) drop(j, a > 0.0, activity.min);
    if (maxRedundant) drop(j, a < 0.0, activity.max);
  }
}

/// A side is redundant where the row's activity cannot cross it by more than rounding. Crossing it by no more than the
/// tolerance is not enough: the side still cuts off points whose objective may be better.
void DvnMainSM::dropRedundantSides(LP& lp, int i, const Activity& activity, Counts& counts) {
  const auto& [min, max] = activity;
  const bool lhsRedundant =
      hasLhs(lp, i) && min.isFinite() && relGreaterEqual(min.finitePart, lp.lhsAt(i), roundingNoise);
  const bool rhsRedundant = hasRhs(lp, i) && max.isFinite() && relLessEqual(max.finitePart, lp.rhsAt(i), roundingNoise);
  if (!lhsRedundant && !rhsRedundant) return;

  const bool oneWouldStay = (hasLhs(lp, i) && !lhsRedundant) || (hasRhs(lp, i) && !rhsRedundant);
  if (retainBounds && oneWouldStay) {
    ++counts.keptSides;
    return;
  }
  if (lhsRedundant) lp.setLhsAt(i, -infinity);
  if (rhsRedundant) lp.setRhsAt(i, infinity);
  counts.changedSides += lhsRedundant + rhsRedundant;
}

}  // namespace dorvan
