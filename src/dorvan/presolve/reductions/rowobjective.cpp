// A row with an objective, lhs <= a x <= rhs, becomes a x + t = 0, and the new column t in [-rhs, -lhs] carries it.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::RowObjPS final : public CopyableStep<RowObjPS> {
public:
  RowObjPS(const LP& lp, int i) : CopyableStep("RowObj", lp), row(i), col(lp.colCount()) {}

  void undo(PostsolveSolution& sol) const override {
    sol.s[row] = -sol.x[col];
    if (sol.rowStatus[row] == VarStatus::BASIC) return;

    const VarStatus status = sol.colStatus[col];
    const bool onBound = status == VarStatus::ON_LOWER || status == VarStatus::ON_UPPER;
    sol.rowStatus[row] = onBound ? onLowerIf(status == VarStatus::ON_UPPER) : status;
    sol.colStatus[col] = VarStatus::ZERO;
  }

private:
  int row;
  int col;
};

void DvnMainSM::convertRowObjectives(LP& lp) {
  for (int i = lp.rowCount() - 1; i >= 0; --i) {
    if (lp.maxRowObjectiveAt(i) == 0.0) continue;
    history.record<RowObjPS>(lp, i);
    const Interval bounds = -sidesOf(lp, i);
    lp.appendColFromParts(lp.rowObjectiveAt(i), bounds.lower, UnitSVector<double>(i), bounds.upper);
    lp.setSidesAt(i, 0.0, 0.0);
    lp.setRowObjectiveAt(i, 0.0);
    ++addedColumnCount;
  }
}

}  // namespace dorvan
