// Of rows that are multiples of each other only the first stays, with the tightest of all their sides.

#include <algorithm>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/presolve/parallel.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace {

/// The intersection of a group's sides in the scale of its first row, and the members that supply its two ends.
struct MergedSides {
  Interval sides;
  int lhsMember = 0;
  int rhsMember = 0;
};

MergedSides mergeSides(const LP& lp, std::span<const int> group, std::span<const double> scale) {
  MergedSides merged{sidesOf(lp, group.front())};
  for (int k = 1; k < std::ssize(group); ++k) {
    const Interval sides = sidesOf(lp, group[k]) * (scale[group.front()] / scale[group[k]]);
    if (sides.lower > merged.sides.lower) {
      merged.sides.lower = sides.lower;
      merged.lhsMember = k;
    }
    if (sides.upper < merged.sides.upper) {
      merged.sides.upper = sides.upper;
      merged.rhsMember = k;
    }
  }
  return merged;
}

}  // namespace

class DvnMainSM::DuplicateRowsPS final : public CopyableStep<DuplicateRowsPS> {
public:
  /// The rows of all groups leave together. The last group's step, which is undone first, gets them as `removedRows`.
  DuplicateRowsPS(const LP& lp, std::span<const int> group, std::span<const double> scale, int lhsMember, int rhsMember,
                  bool isFixed, std::span<const int> removedRows)
      : CopyableStep("DuplicateRows", lp),
        lhsMember(lhsMember),
        rhsMember(rhsMember),
        isFixed(isFixed),
        removedRows(removedRows.begin(), removedRows.end()) {
    members.reserve(group.size());
    for (const int i : group) members.push_back({scale[group.front()] / scale[i], i, lp.lhsAt(i) == lp.rhsAt(i)});
  }

  /// The member whose side binds takes over the dual value and the place outside the basis; all others are basic.
  void undo(PostsolveSolution& sol) const override {
    sol.restoreRows(removedRows, rowCount);

    const int keptRow = members.front().row;
    const double activity = sol.s[keptRow];
    const double dual = sol.y[keptRow];
    const VarStatus status = sol.rowStatus[keptRow];
    for (const Member& member : members) sol.setSlackRow(member.row, activity / member.factor);
    if (status == VarStatus::BASIC) return;

    // Between equal sides only the sign of the dual value tells which of them binds.
    const bool betweenEqualSides = isFixed || status == VarStatus::FIXED;
    const bool onLhs = betweenEqualSides ? dual >= 0.0 : status == VarStatus::ON_LOWER;
    const Member& binding = members[onLhs ? lhsMember : rhsMember];
    sol.y[binding.row] = dual * binding.factor;
    sol.rowStatus[binding.row] =
        betweenEqualSides && binding.isEquation ? VarStatus::FIXED : onLowerIf(onLhs == (binding.factor > 0.0));
  }

private:
  struct Member {
    double factor;  ///< the kept row is this times the member
    int row;
    bool isEquation;
  };

  int lhsMember;
  int rhsMember;
  bool isFixed;
  Array<Member> members;
  Array<int> removedRows;
};

DvnSimplifier::Outcome DvnMainSM::mergeDuplicateRows(LP& lp, bool& again) {
  const int rowsBefore = lp.rowCount();
  if (const Outcome result = dropEmptyRowsAndCols(lp); result != SUCCESS) return result;
  if (const Outcome result = dropSingletonRows(lp); result != SUCCESS) return result;

  const ParallelGroups groups(lp.rowSet(), lp.colSet(), zeroTolerance);
  if (groups.count() == 0) return SUCCESS;

  Array<int> removed;
  for (int g = 0; g < groups.count(); ++g) removed.insert(removed.end(), groups[g].begin() + 1, groups[g].end());
  std::sort(removed.begin(), removed.end());

  for (int g = 0; g < groups.count(); ++g) {
    const bool isLast = g == groups.count() - 1;
    if (mergeRowGroup(lp, groups[g], groups.scales(), isLast ? removed : std::span<const int>()) != SUCCESS)
      return INFEASIBLE;
  }

  Counts counts{.removedRows = static_cast<int>(removed.size())};
  for (const int i : removed) counts.removedNonzeros += lp.rowVector(i).size();
  removeRows(lp, removed);

  totals += counts;
  log(messageOut, DvnOut::HIGH, "Simplifier (duplicate rows) removed ", counts.removedRows, " rows, ",
      counts.removedNonzeros, " non-zeros\n");
  again |= worthAnotherSweep(counts.removedRows, rowsBefore);
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::mergeRowGroup(LP& lp, std::span<const int> group, std::span<const double> scale,
                                                std::span<const int> removedRows) {
  const MergedSides merged = mergeSides(lp, group, scale);
  const auto [lhs, rhs] = merged.sides;
  stepCounts[DUPLICATE_ROWS] += static_cast<int>(group.size()) - 1;
  // Sides that differ by more than rounding are told apart by the activity, however close they are.
  history.record<DuplicateRowsPS>(lp, group, scale, merged.lhsMember, merged.rhsMember,
                                  relEqual(lhs, rhs, roundingNoise) || lhs > rhs, removedRows);

  if (merged.lhsMember == 0 && merged.rhsMember == 0) return SUCCESS;
  if (relGreater(lhs, rhs, feasibilityTolerance)) return INFEASIBLE;
  lp.setSidesAt(group.front(), lhs, std::max(lhs, rhs));
  return SUCCESS;
}

}  // namespace dorvan
