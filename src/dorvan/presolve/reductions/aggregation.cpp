// Multi-aggregation. If only one row can stop a column in the direction that its objective favours, and that row keeps
// it strictly inside its bounds, some optimum has the row tight. The column is then substituted out through the row.

#include <limits>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/presolve/reductions/substitution.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::MultiAggregationPS final : public CopyableStep<MultiAggregationPS, SubstitutionStep> {
public:
  MultiAggregationPS(const LP& lp, int i, int j, double side)
      : CopyableStep("MultiAggregation", lp, i, j, side, false) {}
};

namespace {

/// A difference this much smaller than its terms is rounding residue. Stored as an entry, it would let a later pass
/// deduce something about a column from a row that does not contain it.
constexpr double cancellationTolerance = 1e-13;

/// How many other rows may receive a row of this length, which limits the fill-in.
int maxOtherLocks(int rowLength) {
  if (rowLength < 3) return std::numeric_limits<int>::max();
  return rowLength == 3 ? 3 : rowLength == 4 ? 2 : 1;
}

double widthOf(const Interval& range) {
  return range.hasLower() && range.hasUpper() ? range.upper - range.lower : infinity;
}

/// Whether the other columns of row i together have less room to move than column j, as an implied range inside j's
/// bounds needs. It mostly fails after an entry or two, which keeps the pass linear on long rows.
bool outweighsRestOfRow(const LP& lp, int i, int j, double a) {
  const double eps = ThreadTolerances::zeroEps();
  const double own = widthOf(boundsOf(lp, j) * a);
  double rest = 0.0;
  for (const Entry& entry : lp.rowVector(i)) {
    if (entry.index == j || std::abs(entry.value) <= eps) continue;
    rest += widthOf(boundsOf(lp, entry.index) * entry.value);
    if (rest >= own) return false;
  }
  return true;
}

/// Subtracts multiple / pivot times `pivotRow` from row i. `zeros` is a dense work vector and comes back all zero.
void subtractRow(LP& lp, int i, const Entries& pivotRow, double multiple, double pivot, std::span<double> zeros) {
  Entries updates = pivotRow;
  for (const Entry& entry : lp.rowVector(i)) zeros[entry.index] = entry.value;
  for (Entry& update : updates) {
    const double change = multiple * update.value / pivot;
    const double result = zeros[update.index] - change;
    update.value = std::abs(result) <= cancellationTolerance * std::abs(change) ? 0.0 : result;
  }
  for (const Entry& entry : lp.rowVector(i)) zeros[entry.index] = 0.0;

  for (const Entry& update : updates) lp.setElementAt(i, update.index, update.value);
}

}  // namespace

DvnSimplifier::Outcome DvnMainSM::aggregateColumns(LP& lp, bool& again) {
  const int sizeBefore = lp.rowCount() + lp.colCount();
  Array<double> zeros(lp.colCount(), 0.0);
  Counts counts;

  for (int j = lp.colCount() - 1; j >= 0; --j) {
    if (lp.colVector(j).size() <= 1) continue;
    const Locks locks = locksOf(lp, j);
    if (locks.up != 1 && locks.down != 1) continue;

    for (const Entry& entry : lp.colVector(j)) {
      const int i = entry.index;
      if (const std::optional<double> side = aggregationSide(lp, i, j, entry.value, locks)) {
        aggregateColumn(lp, i, j, *side, zeros);
        eliminateThroughRow(lp, i, j, *side, counts);
        ++stepCounts[MULTI_AGGREGATIONS];
        break;
      }
    }
  }

  finishPass("multi-aggregation", counts, sizeBefore, again);
  return SUCCESS;
}

/// The side at which row i, where column j has the entry a, can be held to substitute the column.
std::optional<double> DvnMainSM::aggregationSide(const LP& lp, int i, int j, double a, const Locks& locks) const {
  if (a == 0.0 || std::abs(lp.lhsAt(i) - lp.rhsAt(i)) <= feasibilityTolerance) return std::nullopt;

  const double c = lp.maxObjectiveAt(j);
  const int maxOther = maxOtherLocks(lp.rowVector(i).size());
  const bool canSink = c <= 0.0 && locks.down == 1 && locks.up <= maxOther;
  const bool canRise = c >= 0.0 && locks.up == 1 && locks.down <= maxOther;
  const bool reachesLhs = hasLhs(lp, i) && (a > 0.0 ? canSink : canRise);
  const bool reachesRhs = hasRhs(lp, i) && (a > 0.0 ? canRise : canSink);
  if (!(reachesLhs || reachesRhs) || !outweighsRestOfRow(lp, i, j, a)) return std::nullopt;

  const Interval rest = rowActivityRange(lp, i, j);
  const auto keepsInsideBounds = [&](double side) {
    const Interval range = impliedColumnRange(side, a, rest);
    return range.hasLower() && range.lower - lp.lowerAt(j) > feasibilityTolerance &&  //
           range.hasUpper() && range.upper - lp.upperAt(j) < -feasibilityTolerance;
  };
  if (reachesLhs && keepsInsideBounds(lp.lhsAt(i))) return lp.lhsAt(i);
  if (reachesRhs && keepsInsideBounds(lp.rhsAt(i))) return lp.rhsAt(i);
  return std::nullopt;
}

/// The range of row i's activity without the column `excluded`.
Interval DvnMainSM::rowActivityRange(const LP& lp, int i, int excluded) {
  const double eps = ThreadTolerances::zeroEps();
  Interval range{0.0, 0.0};
  for (const Entry& entry : lp.rowVector(i))
    if (entry.index != excluded && std::abs(entry.value) > eps) range = range + boundsOf(lp, entry.index) * entry.value;
  return range;
}

/// The range of x in a x + rest = side.
Interval DvnMainSM::impliedColumnRange(double side, double a, const Interval& rest) {
  if (std::abs(a) <= ThreadTolerances::zeroEps()) return {0.0, 0.0};
  return (Interval{side, side} - rest) / a;
}

/// Records the step and substitutes column j, through row i held at `side`, into its other rows.
void DvnMainSM::aggregateColumn(LP& lp, int i, int j, double side, std::span<double> zeros) {
  history.record<MultiAggregationPS>(lp, i, j, side);

  // Copies, because adding an entry may move every vector of the LP.
  const Entries pivotRow = copyEntries(lp.rowVector(i), j);
  const Entries otherRows = copyEntries(lp.colVector(j), i);
  const double pivot = lp.colVector(j)[i];

  for (const Entry& entry : otherRows) {
    const int other = entry.index;
    subtractRow(lp, other, pivotRow, entry.value, pivot, zeros);
    const double shift = side * entry.value / pivot;
    if (hasRhs(lp, other)) lp.setRhsAt(other, lp.rhsAt(other) - shift);
    if (hasLhs(lp, other)) lp.setLhsAt(other, lp.lhsAt(other) - shift);
  }
}

}  // namespace dorvan
