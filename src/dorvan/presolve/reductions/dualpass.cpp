// The dual pass. The sides of a row and its column singletons confine the row's dual value to a range. A column whose
// reduced cost keeps one sign over all those ranges is dominated: it rests on the bound that this sign favours.
// Dual values are in maximization form here.

#include <algorithm>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace {

Array<Interval> dualValueBounds(const LP& lp) {
  Array<Interval> bounds(lp.rowCount());
  for (int i = 0; i < lp.rowCount(); ++i) bounds[i] = {hasLhs(lp, i) ? -infinity : 0.0, hasRhs(lp, i) ? infinity : 0.0};

  // A singleton's reduced cost c - a y must not favour a direction in which the column has no bound.
  for (int j = 0; j < lp.colCount(); ++j) {
    if (lp.colVector(j).size() != 1) continue;
    const Entry entry = soleEntry(lp.colVector(j));
    if (entry.value == 0.0) continue;

    const double c = lp.maxObjectiveAt(j);
    const Interval allowed = Interval{hasUpper(lp, j) ? -infinity : c, hasLower(lp, j) ? infinity : c} / entry.value;
    Interval& dual = bounds[entry.index];
    dual = {std::max(dual.lower, allowed.lower), std::min(dual.upper, allowed.upper)};
  }
  return bounds;
}

/// The range of the column's product with the dual values.
Interval dualActivityRange(const SVectorBase<double>& column, std::span<const Interval> dualBounds) {
  Interval range{0.0, 0.0};
  for (const Entry& entry : column) {
    if (entry.value != 0.0) range = range + dualBounds[entry.index] * entry.value;
    if (!range.hasLower() && !range.hasUpper()) break;
  }
  return range;
}

}  // namespace

DvnSimplifier::Outcome DvnMainSM::reduceByDuals(LP& lp, bool& again) {
  const int sizeBefore = lp.rowCount() + lp.colCount();
  Counts counts;

  for (int i = lp.rowCount() - 1; i >= 0; --i) {
    if (!isFreeRow(lp, i)) continue;
    ++counts.removedRows;
    counts.removedNonzeros += lp.rowVector(i).size();
    removeFreeRow(lp, i);
  }

  // The singletons are what the dual bounds rest on, so they must stay.
  const Array<Interval> dualBounds = dualValueBounds(lp);
  for (int j = lp.colCount() - 1; j >= 0; --j) {
    if (lp.colVector(j).size() <= 1) continue;
    if (const Outcome result = fixIfDominated(lp, j, dualBounds); result != SUCCESS) return result;
    if (isFixed(lp, j)) dropFixedColumn(lp, j, counts);
  }

  finishPass("dual", counts, sizeBefore, again);
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::fixIfDominated(LP& lp, int j, std::span<const Interval> dualBounds) {
  const Interval range = dualActivityRange(lp.colVector(j), dualBounds);
  if (!range.hasLower() && !range.hasUpper()) return SUCCESS;

  const double c = lp.maxObjectiveAt(j);
  const double delta = optimalityTolerance;
  // Strict, as is the test of domination below: with a tolerance of 0 a range of one point is no contradiction, and a
  // reduced cost that can be 0 does not favour a bound.
  if (relGreater(range.lower, range.upper, delta)) return DUAL_INFEASIBLE;

  const auto fix = [&](End bound, StepCounter counter) {
    const Outcome result = fixAtBound(lp, j, bound);
    if (result == SUCCESS)
      ++stepCounts[counter];
    else
      log(messageOut, DvnOut::HIGH, " unbounded\n");
    return result;
  };
  if (relGreater(c, range.upper, delta)) return fix(End::UPPER, DOMINATED_COLUMNS);
  if (relGreater(range.lower, c, delta)) return fix(End::LOWER, DOMINATED_COLUMNS);

  // Where the reduced cost can be 0, the bound is as good as any other value only if the column's range, times what is
  // left of the reduced cost, is lost in rounding: a tolerance's worth is objective that the optimum may need.
  const double width = std::max(lp.upperAt(j) - lp.lowerAt(j), 1.0);
  const auto ties = [&](double extreme) {
    return std::abs(c - extreme) * width <= roundingNoise * std::max({std::abs(c), std::abs(extreme), 1.0});
  };
  if (hasUpper(lp, j) && ties(range.upper)) return fix(End::UPPER, WEAKLY_DOMINATED_COLUMNS);
  if (hasLower(lp, j) && ties(range.lower)) return fix(End::LOWER, WEAKLY_DOMINATED_COLUMNS);
  return SUCCESS;
}

}  // namespace dorvan
