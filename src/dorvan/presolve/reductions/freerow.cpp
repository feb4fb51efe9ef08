// A row without finite sides restricts nothing.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"

namespace dorvan {

using namespace presolve;

// Drops a row and keeps a copy of its entries, from which undo recomputes the activity with the
// column values restored by then.
class DvnMainSM::FreeConstraintPS final : public CopyableStep<FreeConstraintPS> {
public:
  FreeConstraintPS(const LP& lp, int i)
      : CopyableStep("FreeConstraint", lp), row(i), rowVector(copyEntries(lp.rowVector(i))) {}

  void undo(PostsolveSolution& sol) const override {
    sol.restoreRow(row, lastRow());
    sol.setSlackRow(row, dot(rowVector, sol.x));
  }

private:
  int row;
  Entries rowVector;
};

void DvnMainSM::removeFreeRow(LP& lp, int i) {
  // Must come before the removal, because the step copies the row's entries from the LP.
  history.record<FreeConstraintPS>(lp, i);
  removeRow(lp, i);
  ++stepCounts[FREE_ROWS];
}

}  // namespace dorvan
