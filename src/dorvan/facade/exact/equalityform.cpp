/*
 * Moves the range of each inequality row into a slack column, leaving an equation with sides 0,
 * and later carries solution and basis back. The transformation fills firstSlack and slackRows, by
 * which the other two methods pair rows with columns; undoing it empties slackRows.
 */
#include "dorvan/facade/exact/equalityform.h"

#include <utility>

namespace dorvan {
namespace {

/// The status of the negated variable.
VarStatus mirrored(VarStatus status) {
  using enum VarStatus;
  return status == ON_LOWER ? ON_UPPER : status == ON_UPPER ? ON_LOWER : status;
}

}  // namespace

void EqualityForm::transformToEqualityForm() {
  const ScopedTimer timing(*work.stats.transformTimer);
  Variables& rows = work.rows;
  kept = work.keepProblem();
  firstSlack = work.cols.count();
  slackRows.clear();

  LPColSetBase<Rational> slackColumns(rows.count(), rows.count());
  Array<BoundKind> kinds;
  Array<VarStatus> statuses;
  for (int i = 0; i < rows.count(); ++i) {
    if (rows.isFixed(i)) continue;
    slackRows.push_back(i);
    // A row 2 <= a x <= 5 gets a slack in [-5, -2]; at a x = 4 it is -4.
    slackColumns.append(-rows.upper(i), UnitSVector<Rational>(i), -rows.lower(i), 0);
    kinds.push_back(mirroredBoundKind(std::exchange(rows.kinds[i], BOUND_EQUAL)));
    // A basic row passes BASIC to its column and turns nonbasic, so the basis keeps its size.
    if (work.basisStored) statuses.push_back(mirrored(std::exchange(rows.status[i], VarStatus::FIXED)));
    rows.zeroLimits(i);
  }
  work.appendColumns(slackColumns, kinds, statuses);
  if (slackCount() > 0) work.report("Added ", slackCount(), " slack columns to transform rows to equality form.\n");
}

void EqualityForm::untransformEqualityForm(ExactSolution& sol) {
  const ScopedTimer timing(*work.stats.transformTimer);
  for (int k = 0; k < slackCount(); ++k) {
    const int i = slackRows[k];
    // The activity here includes the slack: 0 - (-4) gives back a x = 4.
    if (sol.primalValid) sol.slackValues[i] -= sol.primalValues[firstSlack + k];
    if (work.basisStored && work.rows.status[i] != VarStatus::BASIC)
      work.rows.status[i] = mirrored(work.cols.status[firstSlack + k]);
  }
  slackRows.clear();
  work.restoreProblem(kept);
  work.truncate(sol);
}

void EqualityForm::preferBasicSlackColumns() const {
  if (!work.basisStored) return;
  for (int k = 0; k < slackCount(); ++k) {
    VarStatus& row = work.rows.status[slackRows[k]];
    VarStatus& column = work.cols.status[firstSlack + k];
    if (row != VarStatus::BASIC || column == VarStatus::BASIC) continue;
    std::swap(row, column);
    // The swap changes which variables are basic, so the old factorization is dropped.
    work.rationalFactor.reset();
  }
}

}  // namespace dorvan
