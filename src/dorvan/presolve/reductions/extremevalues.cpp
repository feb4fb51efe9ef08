// Rounds negligible data to 0 and huge data to infinity, before any reduction computes with them.

#include <algorithm>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace {

constexpr double big = infinity / 5;

/// Spells every infinite value as +-infinity. The IEEE infinities would make the relative comparisons NaN.
double clamped(double value) { return std::clamp(value, -infinity, infinity); }

/// The ends that cleaning has changed by more than spelling an infinite one as +-infinity.
int changedEnds(const Interval& old, const Interval& cleaned) {
  return (cleaned.lower != clamped(old.lower)) + (cleaned.upper != clamped(old.upper));
}

}  // namespace

void DvnMainSM::cleanExtremeValues(LP& lp) {
  Counts counts;
  int objectives = 0;

  for (int i = lp.rowCount() - 1; i >= 0; --i) {
    cleanSides(lp, i, counts);
    if (isFreeRow(lp, i)) {
      removeFreeRow(lp, i);
      ++counts.removedRows;
    }
  }

  for (int j = 0; j < lp.colCount(); ++j) {
    cleanBoundsAndEntries(lp, j, counts);
    const double objective = clamped(lp.objectiveAt(j));
    if (cleanedValue(objective) != objective) {
      lp.setObjectiveAt(j, cleanedValue(objective));
      ++objectives;
    }
  }

  if (counts.removedRows + counts.removedNonzeros + counts.changedBounds + counts.changedSides + objectives == 0)
    return;
  totals += counts;
  log(messageOut, DvnOut::HIGH, "Simplifier (extremes) removed ", counts.removedRows, " rows, ", counts.removedNonzeros,
      " non-zeros, ", counts.changedBounds, " col bounds, ", counts.changedSides, " row bounds, ", objectives,
      " objective coefficients\n");
}

double DvnMainSM::cleanedValue(double value) const {
  return std::abs(value) > big ? std::copysign(infinity, value) : zeroIfTiny(value);
}

void DvnMainSM::cleanSides(LP& lp, int i, Counts& counts) {
  const Interval old = sidesOf(lp, i);
  const Interval sides{cleanedValue(old.lower), cleanedValue(old.upper)};
  if (sides.lower != old.lower) lp.setLhsAt(i, sides.lower);
  if (sides.upper != old.upper) lp.setRhsAt(i, sides.upper);
  counts.changedSides += changedEnds(old, sides);
}

void DvnMainSM::cleanBoundsAndEntries(LP& lp, int j, Counts& counts) {
  const Interval old = boundsOf(lp, j);
  const Interval bounds{cleanedValue(old.lower), cleanedValue(old.upper)};
  if (bounds.lower != old.lower) lp.setLowerAt(j, bounds.lower);
  if (bounds.upper != old.upper) lp.setUpperAt(j, bounds.upper);
  counts.changedBounds += changedEnds(old, bounds);

  // A fixed column is about to go anyway.
  if (std::abs(old.lower - old.upper) <= ThreadTolerances::zeroEps()) return;

  const double tiny = std::max(zeroTolerance, 0.01 * feasibilityTolerance);
  const double reach = clamped(std::max({1.0, std::abs(old.lower), std::abs(old.upper)}));
  for (int k = 0; k < lp.colVector(j).size();) {
    const Entry entry = lp.colVector(j).entryAt(k);
    const double magnitude = std::abs(entry.value);
    if (magnitude * reach <= tiny) {
      lp.setElementAt(entry.index, j, 0.0);  // The column's last entry moves to position k.
      ++counts.removedNonzeros;
      continue;
    }
    if (magnitude > big)
      log(messageOut, DvnOut::WARNING, "WMAISM05 Warning! Big matrix coefficient ", magnitude, '\n');
    else if (magnitude <= tiny)
      log(messageOut, DvnOut::WARNING, "WMAISM06 Warning! Tiny matrix coefficient ", magnitude, '\n');
    ++k;
  }
}

}  // namespace dorvan
