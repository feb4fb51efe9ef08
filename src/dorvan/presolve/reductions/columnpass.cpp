// The column pass settles what can be decided from one column, its objective and the sides of its rows.

#include <algorithm>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace {

/// The locks of a column, counted only until there is one in each direction.
Locks firstLocksOf(const LP& lp, int j) {
  // The early exit can leave either count too low, so callers may only test them for zero.
  Locks locks;
  for (const Entry& entry : lp.colVector(j)) {
    locks.add(lp, entry);
    if (locks.up > 0 && locks.down > 0) break;
  }
  return locks;
}

}  // namespace

DvnSimplifier::Outcome DvnMainSM::reduceCols(LP& lp, bool& again) {
  const int sizeBefore = lp.rowCount() + lp.colCount();
  Counts counts;
  // Running downwards means that a column moved from the end into a removed one's place has been
  // visited already.
  for (int j = lp.colCount() - 1; j >= 0; --j)
    if (const Outcome result = reduceCol(lp, j, counts); result != SUCCESS) return result;

  // Changed bounds alone neither reach the totals nor ask for another sweep.
  if (const int removed = counts.removedRows + counts.removedCols; removed > 0) {
    totals += counts;
    log(messageOut, DvnOut::HIGH, "Simplifier (columns) removed ", counts.removedRows, " rows, ", counts.removedCols,
        " cols, ", counts.removedNonzeros, " non-zeros, ", counts.changedBounds, " col bounds\n");
    again |= worthAnotherSweep(removed, sizeBefore);
  }
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::reduceCol(LP& lp, int j, Counts& counts) {
  if (hasCrossedBounds(lp, j)) return INFEASIBLE;
  if (lp.colVector(j).empty()) {
    ++counts.removedCols;
    return removeEmptyCol(lp, j);
  }

  if (!isFixed(lp, j)) {
    const Locks locks = firstLocksOf(lp, j);
    const double c = zeroIfTiny(lp.maxObjectiveAt(j));
    const bool unboundedBelow = locks.down == 0 && !hasLower(lp, j);
    const bool unboundedAbove = locks.up == 0 && !hasUpper(lp, j);

    // No row and no bound stops the column in one direction, and moving costs nothing, so it can
    // go far enough to satisfy all its rows.
    if (c == 0.0 && (unboundedBelow || unboundedAbove)) {
      removeFreeZeroObjCol(lp, j, unboundedBelow, counts);
      return SUCCESS;
    }
    // The objective is maximized: with c = 3 and no up-lock, the column rises to its upper bound.
    // If that bound is infinite, the LP is reported as unbounded.
    const bool driftsToBound = (c > 0.0 && locks.up == 0) || (c < 0.0 && locks.down == 0);
    if (!driftsToBound) return lp.colVector(j).size() == 1 ? reduceColSingleton(lp, j, counts) : SUCCESS;
    if (fixAtBound(lp, j, c > 0.0 ? End::UPPER : End::LOWER) != SUCCESS) return UNBOUNDED;
  }

  // Reached both by columns that came in fixed and by those just fixed above.
  dropFixedColumn(lp, j, counts);
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::reduceColSingleton(LP& lp, int j, Counts& counts) {
  if (zeroIfTiny(lp.maxObjectiveAt(j)) == 0.0) {
    removeZeroObjColSingleton(lp, j, counts);
    return SUCCESS;
  }

  // A bounded singleton must first hand its bounds to the row's other column. For 2 x_j + x_k = 10
  // with x_j in [0, 4], x_k is confined to [2, 10]. A singleton that is already free skips this.
  if (hasLower(lp, j) || hasUpper(lp, j)) {
    const int i = soleEntry(lp.colVector(j)).index;
    const SVectorBase<double>& row = lp.rowVector(i);
    if (row.size() != 2) return SUCCESS;
    const double smaller = std::min(std::abs(row.entryAt(0).value), std::abs(row.entryAt(1).value));
    if (!isEquationFor(lp, i, smaller)) return SUCCESS;
    if (passBoundsThroughDoubleton(lp, j, counts) != SUCCESS) return INFEASIBLE;
  }
  return removeFreeColSingleton(lp, j, counts);
}

}  // namespace dorvan
