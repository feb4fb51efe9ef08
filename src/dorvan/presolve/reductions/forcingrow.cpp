// A row whose most favourable activity just reaches a side forces every one of its columns to a bound.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::ForceConstraintPS final : public CopyableStep<ForceConstraintPS> {
public:
  /// To be made before the columns are fixed.
  ForceConstraintPS(const LP& lp, int i, End forcingSide)
      : CopyableStep("ForceConstraint", lp),
        row(i),
        side(forcingSide == End::LOWER ? lp.lhsAt(i) : lp.rhsAt(i)),
        atLhs(forcingSide == End::LOWER || lp.lhsAt(i) == lp.rhsAt(i)) {
    columns.reserve(lp.rowVector(i).size());
    for (const Entry& entry : lp.rowVector(i)) {
      const Interval bounds = boundsOf(lp, entry.index);
      columns.push_back(
          {entry.value, entry.index, bounds.lower != bounds.upper, (entry.value > 0.0) == (forcingSide == End::LOWER)});
    }
  }

  /// While the columns were fixed their reduced costs could have either sign. The row gets the smallest dual value
  /// that makes all signs right, and the column that needs all of it becomes basic in the row's place.
  void undo(PostsolveSolution& sol) const override {
    sol.restoreRow(row, lastRow());
    sol.setSlackRow(row, side);

    const Column* entering = unfixColumns(sol);
    if (entering == nullptr) return;

    const double dual = sol.r[entering->index] / entering->coefficient;
    for (const Column& column : columns) sol.r[column.index] -= dual * column.coefficient;
    sol.r[entering->index] = 0.0;
    sol.colStatus[entering->index] = VarStatus::BASIC;
    sol.y[row] = dual;
    sol.rowStatus[row] = onLowerIf(atLhs);
  }

private:
  struct Column {
    double coefficient;
    int index;
    /// If not, the column was fixed already, and an earlier step decides its status. Bounds that differ however
    /// little are told apart here: the row fixed the column, so the side it forces at tells which bound holds it.
    bool boundsDiffer;
    /// The bound that the row fixed the column at; bounds closer than the postsolve tolerance cannot tell.
    bool atUpper;
  };

  /// Names the bound at which each column sits, and returns the one whose reduced cost objects most, if any does.
  const Column* unfixColumns(PostsolveSolution& sol) const {
    const Column* worst = nullptr;
    double worstRatio = -1.0;
    for (const Column& column : columns) {
      const int j = column.index;
      if (sol.colStatus[j] != VarStatus::FIXED || !column.boundsDiffer) continue;

      sol.colStatus[j] = onLowerIf(!column.atUpper);
      // Any wrong sign counts: left to a later step that divides it by a small coefficient, it would grow.
      const bool wrongSign = column.atUpper ? sol.r[j] > 0.0 : sol.r[j] < 0.0;
      const double ratio = std::abs(sol.r[j] / column.coefficient);
      if (wrongSign && ratio > worstRatio) {
        worst = &column;
        worstRatio = ratio;
      }
    }
    return worst;
  }

  int row;
  double side;
  /// The side that forces is known, even where the other one lies closer than any tolerance could tell apart.
  bool atLhs;
  Array<Column> columns;
};

/// The fixed columns stay for the column pass to remove.
void DvnMainSM::removeForcingRow(LP& lp, int i, End side) {
  history.record<ForceConstraintPS>(lp, i, side);
  for (const Entry& entry : lp.rowVector(i)) {
    const int j = entry.index;
    if (entry.value == 0.0) continue;
    if ((entry.value > 0.0) == (side == End::LOWER))
      lp.setLowerAt(j, lp.upperAt(j));
    else
      lp.setUpperAt(j, lp.lowerAt(j));
  }
  removeRow(lp, i);
  ++stepCounts[FORCING_ROWS];
}

}  // namespace dorvan
