// What the free-singleton reduction and aggregation have in common.

#include "dorvan/presolve/reductions/substitution.h"

#include "dorvan/presolve/mainsm.h"

namespace dorvan {

using namespace presolve;

namespace {

VarStatus statusAtSide(const Interval& sides, double side) {
  const double eps = ThreadTolerances::zeroEps();
  if (std::abs(sides.lower - sides.upper) <= eps) return VarStatus::FIXED;
  return onLowerIf(std::abs(side - sides.lower) <= eps);
}

}  // namespace

SubstitutionStep::SubstitutionStep(const char* name, const LP& lp, int i, int j, double side, bool heldAsEquation)
    : PostsolveStep(name, lp),
      row(i),
      col(j),
      rowStatus(statusAtSide(sidesOf(lp, i), side)),
      heldAsEquation(heldAsEquation && rowStatus != VarStatus::FIXED),
      side(side),
      pivot(lp.colVector(j)[i]),
      objective(-lp.maxObjectiveAt(j)),
      restOfRow(copyEntries(lp.rowVector(i), j)),
      restOfCol(copyEntries(lp.colVector(j), i)) {}

void SubstitutionStep::undo(PostsolveSolution& sol) const {
  sol.restoreRow(row, lastRow());
  sol.restoreCol(col, lastCol());

  sol.x[col] = gap(side, dot(restOfRow, sol.x)) / pivot;
  sol.r[col] = 0.0;
  sol.colStatus[col] = VarStatus::BASIC;

  sol.s[row] = side;
  sol.y[row] = (objective - dot(restOfCol, sol.y)) / pivot;
  sol.rowStatus[row] = heldAsEquation ? sidePressedBy(sol.y[row]) : rowStatus;

  // The constant part of the substitution had moved from the other rows' activities into their sides.
  for (const Entry& entry : restOfCol) sol.s[entry.index] += entry.value * side / pivot;
}

/// Substitutes column j, through row i held at `side`, out of the objective, and removes the two. The column's other
/// rows must have been rewritten already.
void DvnMainSM::eliminateThroughRow(LP& lp, int i, int j, double side, Counts& counts) {
  const double pivot = lp.colVector(j)[i];
  const double c = lp.maxObjectiveAt(j);
  addObjectiveOffset(lp.objectiveAt(j) * side / pivot);
  for (const Entry& entry : lp.rowVector(i))
    if (entry.index != j) lp.setMaxObjectiveAt(entry.index, lp.maxObjectiveAt(entry.index) - c * entry.value / pivot);

  ++counts.removedRows;
  ++counts.removedCols;
  counts.removedNonzeros += lp.rowVector(i).size() + lp.colVector(j).size() - 1;
  removeRow(lp, i);
  removeCol(lp, j);
}

}  // namespace dorvan
