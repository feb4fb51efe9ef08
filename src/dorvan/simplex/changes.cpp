// How the solver follows changes of its LP: it gives up its working state, and keeps the basis fit for a warm start.

#include <cmath>

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

using enum VectorStatus;

// LOWER stands for a column's lower bound or a row's left-hand side, UPPER for the upper bound or
// the right-hand side.
enum class Side { LOWER, UPPER };

/// Fits a status to the limit on one side, which has changed. Limits within `eps` of each other count as equal.
void adjustStatus(DvnSolver& solver, DvnId::Kind kind, int index, Side side, double eps, const char* failureCode) {
  // The limits are read back from the solver, so the new value must be stored before this runs.
  const Limits limits = limitsOf(solver, kind, index);
  const bool lower = side == Side::LOWER;
  const VectorStatus atChanged = lower ? PRIMAL_AT_LOWER : PRIMAL_AT_UPPER;
  const VectorStatus atOther = lower ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER;
  const bool equal = std::abs(limits.lower - limits.upper) <= eps;

  VectorStatus& status = solver.descriptor.statuses(kind)[index];
  if (isDualStatus(status)) {
    // A dual status is derived anew from both limits, whichever side has changed.
    status = limits.dualStatus();
  } else if (status == PRIMAL_FIXED) {
    // A fixed variable sits on both limits, so when one moves away it stays at the other. With
    // both at 3 and the lower one set to 1, PRIMAL_FIXED becomes PRIMAL_AT_UPPER, still at 3.
    if (!equal) status = atOther;
  } else if (status == PRIMAL_FREE_AT_ZERO) {
    if (limits.allows(atChanged)) status = atChanged;
  } else if (status == atOther) {
    // The variable rests on the limit that did not change, so only a meeting of the two matters.
    // This test is exact, whatever `eps` is.
    if (limits.lower == limits.upper) status = PRIMAL_FIXED;
  } else if (status != atChanged) {
    throwShouldNeverHappen(failureCode);
  } else if (!limits.allows(atChanged)) {
    // The limit it rested on no longer admits this status, so the variable goes to the other
    // limit, or to zero if that one does not admit it either.
    status = limits.allows(atOther) ? atOther : PRIMAL_FREE_AT_ZERO;
  } else if (equal) {
    // Short of this the status stands, and the variable follows its limit to the new value.
    status = PRIMAL_FIXED;
  }
}

}  // namespace

void DvnSolver::adjustLowerStatus(int j) {
  // This is the tolerance within which setLowerAt ignores a change. The other three limits are
  // compared exactly, both there and here.
  adjustStatus(*this, DvnId::COLUMN, j, Side::LOWER, ThreadTolerances::zeroEps(), "XCHANG01");
}

void DvnSolver::adjustUpperStatus(int j) { adjustStatus(*this, DvnId::COLUMN, j, Side::UPPER, 0.0, "XCHANG02"); }

void DvnSolver::adjustLhsStatus(int i) { adjustStatus(*this, DvnId::ROW, i, Side::LOWER, 0.0, "XCHANG03"); }

void DvnSolver::adjustRhsStatus(int i) { adjustStatus(*this, DvnId::ROW, i, Side::UPPER, 0.0, "XCHANG04"); }

// Rows and columns that come and go

void DvnSolver::rowsAppended(int count) {
  // With nothing appended the solver stays initialized.
  if (count < 1) return;
  uninitialize();
  resizeVectors();
  if (hasBasis()) onRowsAppended(count);
}

void DvnSolver::colsAppended(int count) {
  if (count < 1) return;
  uninitialize();
  resizeVectors();
  if (hasBasis()) onColsAppended(count);
}

void DvnSolver::dropRow(int i) {
  DvnLPBase::dropRow(i);
  // The basis hears of the removal after the base class has carried it out, so its hook meets the
  // smaller LP.
  if (hasBasis()) onRowDropped(i);
  afterRemoval(PRIMAL);
}

void DvnSolver::dropRows(int perm[]) {
  DvnLPBase::dropRows(perm);
  // The basis receives `perm` in the state in which the base class leaves it.
  if (hasBasis()) onRowsDropped(perm);
  afterRemoval(PRIMAL);
}

void DvnSolver::dropCol(int j) {
  DvnLPBase::dropCol(j);
  if (hasBasis()) onColDropped(j);
  afterRemoval(DUAL);
}

void DvnSolver::dropCols(int perm[]) {
  DvnLPBase::dropCols(perm);
  if (hasBasis()) onColsDropped(perm);
  afterRemoval(DUAL);
}

/// Removing rows keeps a basis primal feasible and removing columns keeps it dual feasible. What was known of the
/// other side is lost.
void DvnSolver::afterRemoval(BasisStatus keptFeasibility) {
  uninitialize();
  const BasisStatus before = basis().status;
  // What rests on the kept side survives: an UNBOUNDED basis is left alone when rows go, and an
  // INFEASIBLE one when columns go.
  const bool knewOtherSide = keptFeasibility == PRIMAL ? before == DUAL || before == DvnBasis::INFEASIBLE
                                                       : before == PRIMAL || before == DvnBasis::UNBOUNDED;
  // OPTIMAL loses one of its two sides: it becomes PRIMAL after rows go and DUAL after columns go.
  // At most one of these two conditions holds, since both test the status read beforehand.
  if (before == DvnBasis::OPTIMAL) setBasisStatus(keptFeasibility);
  if (knewOtherSide) setBasisStatus(DvnBasis::REGULAR);
}

// The objective

void DvnSolver::setSense(ObjSense newSense) {
  DvnLPBase::setSense(newSense);
  // None of the objective setters compares the new value with the old, so even an equal one
  // uninitializes the solver. No status is refitted, because adjustStatus depends on the limits
  // alone.
  uninitialize();
}

void DvnSolver::setMaxObjective(const VectorBase<double>& objective, bool scale) {
  DvnLPBase::setMaxObjective(objective, scale);
  uninitialize();
}

void DvnSolver::setMaxObjectiveAt(int j, const double& newValue, bool scale) {
  DvnLPBase::setMaxObjectiveAt(j, newValue, scale);
  uninitialize();
}

void DvnSolver::setRowObjective(const VectorBase<double>& objective, bool scale) {
  DvnLPBase::setRowObjective(objective, scale);
  uninitialize();
}

void DvnSolver::setRowObjectiveAt(int i, const double& newValue, bool scale) {
  DvnLPBase::setRowObjectiveAt(i, newValue, scale);
  uninitialize();
}

void DvnSolver::zeroRowObjectives() {
  DvnLPBase::zeroRowObjectives();
  uninitialize();
}

// Bounds and sides. Setting a single one to the value it has keeps the solver initialized.

void DvnSolver::afterLimitChange(Adjuster adjust, int index) {
  // Without a basis there is no status to fit, and the solver is not uninitialized from here
  // either.
  if (!hasBasis()) return;
  uninitialize();
  (this->*adjust)(index);
}

void DvnSolver::afterLimitsChange(Adjuster adjust, int count) {
  // Each index is refitted, whether or not its own limit changed.
  for (int index = 0; index < count; ++index) afterLimitChange(adjust, index);
}

void DvnSolver::setLowerAt(int j, const double& lower, bool scale) {
  // The current value is read in the same scaling as the new one. A difference within the
  // tolerance is not stored at all, so the bound keeps its old value.
  if (std::abs(lower - (scale ? unscaledLowerAt(j) : lowerAt(j))) <= ThreadTolerances::zeroEps()) return;
  DvnLPBase::setLowerAt(j, lower, scale);
  afterLimitChange(&DvnSolver::adjustLowerStatus, j);
}

void DvnSolver::setUpperAt(int j, const double& upper, bool scale) {
  if (upper == (scale ? unscaledUpperAt(j) : upperAt(j))) return;
  DvnLPBase::setUpperAt(j, upper, scale);
  afterLimitChange(&DvnSolver::adjustUpperStatus, j);
}

void DvnSolver::setLhsAt(int i, const double& lhs, bool scale) {
  if (lhs == (scale ? unscaledLhsAt(i) : lhsAt(i))) return;
  DvnLPBase::setLhsAt(i, lhs, scale);
  afterLimitChange(&DvnSolver::adjustLhsStatus, i);
}

void DvnSolver::setRhsAt(int i, const double& rhs, bool scale) {
  if (rhs == (scale ? unscaledRhsAt(i) : rhsAt(i))) return;
  DvnLPBase::setRhsAt(i, rhs, scale);
  afterLimitChange(&DvnSolver::adjustRhsStatus, i);
}

void DvnSolver::setLower(const VectorBase<double>& lower, bool scale) {
  DvnLPBase::setLower(lower, scale);
  afterLimitsChange(&DvnSolver::adjustLowerStatus, colCount());
}

void DvnSolver::setUpper(const VectorBase<double>& upper, bool scale) {
  DvnLPBase::setUpper(upper, scale);
  afterLimitsChange(&DvnSolver::adjustUpperStatus, colCount());
}

void DvnSolver::setLhs(const VectorBase<double>& lhs, bool scale) {
  DvnLPBase::setLhs(lhs, scale);
  afterLimitsChange(&DvnSolver::adjustLhsStatus, rowCount());
}

void DvnSolver::setRhs(const VectorBase<double>& rhs, bool scale) {
  DvnLPBase::setRhs(rhs, scale);
  afterLimitsChange(&DvnSolver::adjustRhsStatus, rowCount());
}

// Both sides are stored first, so that a row does not change sides on account of a range it never has.

void DvnSolver::setSides(const VectorBase<double>& lhs, const VectorBase<double>& rhs, bool scale) {
  // Take a row from 1..4 to 4..8 while it is PRIMAL_AT_UPPER. Fitted after the left side alone, it
  // would see 4..4 and become PRIMAL_FIXED, and the right side would then turn it into
  // PRIMAL_AT_LOWER. With both stored it stays PRIMAL_AT_UPPER.
  DvnLPBase::setLhs(lhs, scale);
  DvnLPBase::setRhs(rhs, scale);
  afterLimitsChange(&DvnSolver::adjustLhsStatus, rowCount());
  afterLimitsChange(&DvnSolver::adjustRhsStatus, rowCount());
}

void DvnSolver::setSidesAt(int i, const double& lhs, const double& rhs, bool scale) {
  // Unlike setLhsAt and setRhsAt, this has no early return for equal values, so with a basis the
  // solver is uninitialized even if nothing changes.
  DvnLPBase::setLhsAt(i, lhs, scale);
  DvnLPBase::setRhsAt(i, rhs, scale);
  afterLimitChange(&DvnSolver::adjustLhsStatus, i);
  afterLimitChange(&DvnSolver::adjustRhsStatus, i);
}

// The matrix

void DvnSolver::replaceRowAt(int i, const LPRowRecord<double>& row, bool scale) {
  // A negative index is ignored and leaves the solver initialized.
  if (i < 0) return;
  DvnLPBase::replaceRowAt(i, row, scale);
  if (hasBasis()) onRowReplaced(i);
  uninitialize();
}

void DvnSolver::replaceColAt(int j, const LPColRecord<double>& col, bool scale) {
  if (j < 0) return;
  DvnLPBase::replaceColAt(j, col, scale);
  if (hasBasis()) onColReplaced(j);
  uninitialize();
}

void DvnSolver::setElementAt(int i, int j, const double& newValue, bool scale) {
  if (i < 0 || j < 0) return;
  DvnLPBase::setElementAt(i, j, newValue, scale);
  // The hook runs once the new value is in the LP, and before the working state is given up.
  if (hasBasis()) onElementChanged(i, j);
  uninitialize();
}

}  // namespace dorvan
