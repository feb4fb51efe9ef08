// Parallel columns: column j is `factor` times column k, so the rows see only z = x_k + factor x_j. If the objectives
// stand in the same proportion, column k alone represents z. If not, and k can make up for any move of j, then j goes
// to the bound that pays.

#include <algorithm>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/presolve/parallel.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace {

bool containsZero(const Interval& bounds) {
  const double eps = ThreadTolerances::zeroEps();
  return relLessEqual(bounds.lower, 0.0, eps) && relGreaterEqual(bounds.upper, 0.0, eps);
}

/// The status of a nonbasic column at the value 0.
VarStatus statusAtZero(const Interval& bounds, const char* errorCode) {
  const double eps = ThreadTolerances::zeroEps();
  if (std::abs(bounds.lower) <= eps) return statusWithin(bounds, VarStatus::ON_LOWER);
  if (std::abs(bounds.upper) <= eps) return VarStatus::ON_UPPER;
  if (!containsZero(bounds)) throwShouldNeverHappen(errorCode);
  return VarStatus::ZERO;
}

/// The members of a group through which another one might be removed: those with an infinite bound, and those whose
/// objective per unit of scale is about that of another member. Trying only these spares a large group of boxed columns
/// the comparison of all its pairs.
Array<int> possiblePartners(const LP& lp, std::span<const int> group, std::span<const double> scale, double eps) {
  const auto unitObjective = [&](int j) { return lp.maxObjectiveAt(j) / scale[j]; };
  Array<double> sorted;
  double smallestScale = infinity;
  for (const int j : group) {
    sorted.push_back(unitObjective(j));
    smallestScale = std::min(smallestScale, std::abs(scale[j]));
  }
  std::sort(sorted.begin(), sorted.end());

  Array<int> partners;
  for (const int k : group) {
    const double margin = 2.0 * eps / smallestScale + 1e-12 * std::abs(unitObjective(k));
    const auto near = std::upper_bound(sorted.begin(), sorted.end(), unitObjective(k) + margin) -
                      std::lower_bound(sorted.begin(), sorted.end(), unitObjective(k) - margin);
    if (!hasLower(lp, k) || !hasUpper(lp, k) || (near > 1 && containsZero(boundsOf(lp, k)))) partners.push_back(k);
  }
  return partners;
}

}  // namespace

/// One merged pair, or one of the two steps that bracket a pass. The columns of a pass leave together, so the closing
/// step, which is undone first, returns the others to their places.
class DvnMainSM::DuplicateColsPS final : public CopyableStep<DuplicateColsPS> {
public:
  /// A bracket; the opening one has no `removedCols`.
  explicit DuplicateColsPS(const LP& lp, std::span<const int> removedCols = {})
      : CopyableStep("DuplicateCols", lp), removedCols(removedCols.begin(), removedCols.end()) {}

  /// To be made before column k's bounds are widened.
  DuplicateColsPS(const LP& lp, int j, int k, double factor)
      : CopyableStep("DuplicateCols", lp), merged{j, boundsOf(lp, j)}, kept{k, boundsOf(lp, k)}, factor(factor) {}

  void undo(PostsolveSolution& sol) const override {
    if (merged.index < 0) return sol.restoreCols(removedCols, colCount);

    switch (const VarStatus status = sol.colStatus[kept.index]) {
      case VarStatus::ON_LOWER:
      case VarStatus::ON_UPPER: {
        const bool atLower = status == VarStatus::ON_LOWER;
        sol.x[kept.index] = kept.bound(atLower);
        merged.putOnBound(sol, atLower == (factor > 0.0));
        break;
      }
      case VarStatus::FIXED:
        sol.x[merged.index] = merged.bounds.lower;
        sol.colStatus[merged.index] = VarStatus::FIXED;
        break;
      case VarStatus::ZERO:
        sol.x[merged.index] = 0.0;
        sol.colStatus[kept.index] = statusAtZero(kept.bounds, "XMAISM05");
        sol.colStatus[merged.index] = statusAtZero(merged.bounds, "XMAISM06");
        break;
      case VarStatus::BASIC: splitBasicValue(sol); break;
      case VarStatus::UNDEFINED: break;
    }
    sol.r[merged.index] = factor * sol.r[kept.index];
  }

private:
  struct Column {
    int index = -1;
    Interval bounds;

    double bound(bool lower) const { return lower ? bounds.lower : bounds.upper; }
    void putOnBound(PostsolveSolution& sol, bool lower) const {
      sol.x[index] = bound(lower);
      sol.colStatus[index] = statusWithin(bounds, onLowerIf(lower));
    }
  };

  /// One of the two columns stays basic. The other rests on the first bound, in order of falling z, that leaves the
  /// basic one within its own.
  void splitBasicValue(PostsolveSolution& sol) const {
    const double z = sol.x[kept.index];
    const Interval share = merged.bounds * factor;
    const Interval& own = kept.bounds;
    const auto reaches = [&](double a, double b) { return relGreaterEqual(z, a + b, ThreadTolerances::zeroEps()); };
    const auto restMerged = [&](bool atLeastShare) {
      merged.putOnBound(sol, atLeastShare == (factor > 0.0));
      sol.x[kept.index] = z - factor * sol.x[merged.index];
    };
    const auto restKept = [&](bool atLower) {
      kept.putOnBound(sol, atLower);
      sol.x[merged.index] = gap(z, sol.x[kept.index]) / factor;
      sol.colStatus[merged.index] = VarStatus::BASIC;
    };

    if (std::isnan(z)) throwShouldNeverHappen(factor > 0.0 ? "XMAISM08" : "XMAISM09");
    if (share.hasUpper() && reaches(share.upper, own.lower)) return restMerged(false);
    if (own.hasUpper() && reaches(share.lower, own.upper)) return restKept(false);
    if (share.hasLower()) return restMerged(true);
    if (own.hasLower()) return restKept(true);
    sol.x[merged.index] = 0.0;
    sol.colStatus[merged.index] = VarStatus::ZERO;
  }

  Column merged;
  Column kept;
  double factor = 1.0;
  Array<int> removedCols;
};

DvnSimplifier::Outcome DvnMainSM::mergeDuplicateCols(LP& lp, bool& again) {
  if (const Outcome result = dropEmptyRowsAndCols(lp); result != SUCCESS) return result;

  const ParallelGroups groups(lp.colSet(), lp.rowSet(), zeroTolerance);
  if (groups.count() == 0) return SUCCESS;

  const int colsBefore = lp.colCount();
  Array<ColumnFate> fates(colsBefore, ColumnFate::STAYS);
  history.record<DuplicateColsPS>(lp);
  for (int g = 0; g < groups.count(); ++g)
    if (mergeColGroup(lp, groups[g], groups.scales(), fates) != SUCCESS) return UNBOUNDED;

  Array<int> removed;
  Counts counts;
  for (int j = 0; j < colsBefore; ++j) {
    if (fates[j] == ColumnFate::STAYS) continue;
    if (fates[j] == ColumnFate::FIXED) removeFixedColumn(lp, j, false);
    removed.push_back(j);
    ++counts.removedCols;
    counts.removedNonzeros += lp.colVector(j).size();
  }
  history.record<DuplicateColsPS>(lp, removed);
  if (removed.empty()) return SUCCESS;
  removeCols(lp, removed);

  totals += counts;
  log(messageOut, DvnOut::HIGH, "Simplifier (duplicate columns) removed ", counts.removedCols, " cols, ",
      counts.removedNonzeros, " non-zeros\n");
  again |= worthAnotherSweep(counts.removedCols, colsBefore);
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::mergeColGroup(LP& lp, std::span<const int> group, std::span<const double> scale,
                                                std::span<ColumnFate> fates) {
  const Array<int> partners = possiblePartners(lp, group, scale, zeroTolerance);
  for (const int j : group) {
    // A column that is fixed already goes as soon as any other member has a different objective.
    for (const int k : isFixed(lp, j) ? group : std::span<const int>(partners)) {
      if (k == j || fates[k] != ColumnFate::STAYS) continue;
      const double factor = scale[j] / scale[k];
      const double gain = zeroIfTiny(lp.maxObjectiveAt(j) - factor * lp.maxObjectiveAt(k));

      if (gain == 0.0) {
        if (!mergeParallelCols(lp, j, k, factor)) continue;
        fates[j] = ColumnFate::MERGED;
        ++stepCounts[DUPLICATE_COLUMNS_SUBSTITUTED];
      } else {
        if (fixByParallelCol(lp, j, k, factor, gain) != SUCCESS) return UNBOUNDED;
        if (!isFixed(lp, j)) continue;
        fates[j] = ColumnFate::FIXED;
        ++stepCounts[DUPLICATE_COLUMNS_FIXED];
      }
      break;
    }
  }
  return SUCCESS;
}

/// Lets column k stand for both. Each must be allowed the value 0, where a nonbasic free column would leave them.
bool DvnMainSM::mergeParallelCols(LP& lp, int j, int k, double factor) {
  if (!containsZero(boundsOf(lp, j)) || !containsZero(boundsOf(lp, k))) return false;

  history.record<DuplicateColsPS>(lp, j, k, factor);
  const Interval bounds = boundsOf(lp, k) + boundsOf(lp, j) * factor;
  lp.setLowerAt(k, bounds.lower);
  lp.setUpperAt(k, bounds.upper);
  return true;
}

/// `gain` is what the objective wins when x_j rises by 1 and x_k makes up for it.
DvnSimplifier::Outcome DvnMainSM::fixByParallelCol(LP& lp, int j, int k, double factor, double gain) {
  const bool keptMustFall = (factor > 0.0) == (gain > 0.0);
  const bool keptCanFollow = hasLower(lp, k) ? !hasUpper(lp, k) && !keptMustFall : keptMustFall;
  return keptCanFollow ? fixAtBound(lp, j, gain > 0.0 ? End::UPPER : End::LOWER) : SUCCESS;
}

}  // namespace dorvan
