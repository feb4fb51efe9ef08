// Rows and columns without entries.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

// Removes rows and columns that have no entries, rows first, and stops at the first that proves
// the LP infeasible or unbounded. An empty row only has to admit activity 0, which is also what
// undo gives it back. An empty column is set to a value by its objective and bounds alone, and
// removeAtValue records the steps that restore it.
class DvnMainSM::EmptyConstraintPS final : public CopyableStep<EmptyConstraintPS> {
public:
  EmptyConstraintPS(const LP& lp, int i) : CopyableStep("EmptyConstraint", lp), row(i) {}

  void undo(PostsolveSolution& sol) const override {
    sol.restoreRow(row, lastRow());
    sol.setSlackRow(row, 0.0);
  }

private:
  int row;
};

DvnSimplifier::Outcome DvnMainSM::dropEmptyRowsAndCols(LP& lp) {
  const int rowsBefore = lp.rowCount();
  const int colsBefore = lp.colCount();
  // Counting down keeps the indices still to be visited valid while rows are removed.
  for (int i = rowsBefore - 1; i >= 0; --i)
    if (lp.rowVector(i).empty() && removeEmptyRow(lp, i) != SUCCESS) return INFEASIBLE;
  for (int j = colsBefore - 1; j >= 0; --j)
    if (lp.colVector(j).empty() && removeEmptyCol(lp, j) != SUCCESS) return UNBOUNDED;

  const int rows = rowsBefore - lp.rowCount();
  const int cols = colsBefore - lp.colCount();
  if (rows + cols > 0) {
    totals += {.removedRows = rows, .removedCols = cols};
    log(messageOut, DvnOut::HIGH, "Simplifier (empty rows/colums) removed ", rows, " rows, ", cols, " cols\n");
  }
  return SUCCESS;
}

bool DvnMainSM::excludesZero(const LP& lp, int i) const {
  return lp.rhsAt(i) < -feasibilityTolerance || lp.lhsAt(i) > feasibilityTolerance;
}

DvnSimplifier::Outcome DvnMainSM::removeEmptyRow(LP& lp, int i) {
  // The activity is 0 whatever the columns do, so sides that miss 0 by no more than the tolerance
  // still pass.
  if (excludesZero(lp, i)) return INFEASIBLE;
  history.record<EmptyConstraintPS>(lp, i);
  removeRow(lp, i);
  ++stepCounts[EMPTY_ROWS];
  return SUCCESS;
}

DvnSimplifier::Outcome DvnMainSM::removeEmptyCol(LP& lp, int j) {
  const double c = zeroIfTiny(lp.maxObjectiveAt(j));
  if ((c > 0.0 && !hasUpper(lp, j)) || (c < 0.0 && !hasLower(lp, j))) return UNBOUNDED;

  double value = 0.0;
  // At zero cost a finite lower bound wins, then a finite upper one, then 0. With c = 3 and bounds
  // [0, 4] the value is 4.
  if (c <= 0.0 && hasLower(lp, j))
    value = lp.lowerAt(j);
  else if (hasUpper(lp, j))
    value = lp.upperAt(j);
  removeAtValue(lp, j, value);
  ++stepCounts[EMPTY_COLUMNS];
  return SUCCESS;
}

}  // namespace dorvan
