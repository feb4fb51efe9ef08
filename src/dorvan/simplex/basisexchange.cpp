// Bases handed in and out, as descriptors or in the user's statuses.

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

using enum VectorStatus;

// Translates a user status using the limits that hold now. With limits [3, 3] both ON_UPPER and
// ON_LOWER become PRIMAL_FIXED, since no side is left to tell apart. It does not ask whether the
// limit exists at all; `fits` does that for validateBasis.
VectorStatus vectorStatusOf(VarStatus status, const Limits& limits, DvnId::Kind kind) {
  const bool isRow = kind == DvnId::ROW;
  switch (status) {
    case VarStatus::ON_UPPER: return limits.upper > limits.lower ? PRIMAL_AT_UPPER : PRIMAL_FIXED;
    case VarStatus::ON_LOWER: return limits.upper > limits.lower ? PRIMAL_AT_LOWER : PRIMAL_FIXED;
    case VarStatus::FIXED:
      // A column called FIXED although its limits differ is put on one side by its objective: with
      // limits [0, 4], an objective of 2 gives PRIMAL_AT_UPPER, and 0 or -2 gives PRIMAL_AT_LOWER.
      if (isRow || limits.lower == limits.upper) return PRIMAL_FIXED;
      return limits.objective > 0.0 ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER;
    case VarStatus::ZERO: return limits.defaultPrimalStatus();
    case VarStatus::BASIC: return limits.dualStatus();
    default:
      logError(isRow ? "ESOLVE27" : "ESOLVE28", " ERROR: unknown VarStatus (", static_cast<int>(status), ")\n");
      throwShouldNeverHappen(isRow ? "XSOLVE23" : "XSOLVE24");
  }
}

// Stricter than the translation above: FIXED needs equal limits even for a row. An unknown status
// yields false here rather than an exception, so validateBasis can simply refuse it.
bool fits(VarStatus status, const Limits& limits) {
  switch (status) {
    case VarStatus::ON_UPPER: return limits.hasUpper();
    case VarStatus::ON_LOWER: return limits.hasLower();
    case VarStatus::FIXED: return limits.lower == limits.upper;
    case VarStatus::ZERO:
    case VarStatus::BASIC: return true;
    default: return false;
  }
}

}  // namespace

void DvnSolver::setBasisStatus(BasisStatus newStatus) {
  // An optimality claim belongs to the basis it was proven for, so it lapses here. Other solver
  // statuses stay.
  if (solverStatus == OPTIMAL) solverStatus = UNKNOWN;
  DvnBasis::status = newStatus;
}

void DvnSolver::assignBasis(const Descriptor& source) {
  uninitialize();
  if (!hasBasis()) attachSolver(this, false);
  setBasisStatus(DvnBasis::REGULAR);
  // Comes last, so that attaching the solver cannot overwrite the new descriptor. REGULAR claims
  // neither primal nor dual feasibility for it.
  assignDescriptor(source);
}

void DvnSolver::discardBasis() {
  uninitialize();
  dropBasis();
  solver = this;
  solverStatus = UNKNOWN;
  detachComponents();
}

VarStatus DvnSolver::varStatusOf(VectorStatus vectorStatus) {
  // Which dual status a basic variable had is lost here; importBasis derives it again from the
  // limits.
  if (isDualStatus(vectorStatus)) return BASIC;
  switch (vectorStatus) {
    case PRIMAL_FIXED: return FIXED;
    case PRIMAL_AT_LOWER: return ON_LOWER;
    case PRIMAL_AT_UPPER: return ON_UPPER;
    case PRIMAL_FREE_AT_ZERO: return ZERO;
    default:
      logError("ESOLVE26 ERROR: unknown basis status (", static_cast<int>(vectorStatus), ")\n");
      throwShouldNeverHappen("XSOLVE22");
  }
}

VectorStatus DvnSolver::rowStatusFromVarStatus(int i, VarStatus varStatus) const {
  return vectorStatusOf(varStatus, limitsOf(*this, DvnId::ROW, i), DvnId::ROW);
}

VectorStatus DvnSolver::columnStatusFromVarStatus(int j, VarStatus varStatus) const {
  return vectorStatusOf(varStatus, limitsOf(*this, DvnId::COLUMN, j), DvnId::COLUMN);
}

SolverStatus DvnSolver::exportBasis(VarStatus rows[], VarStatus cols[]) const {
  // Either array may be null and is then skipped.
  for (int j = 0; cols && j < colCount(); ++j) cols[j] = columnVarStatus(j);
  for (int i = 0; rows && i < rowCount(); ++i) rows[i] = rowVarStatus(i);
  return status();
}

void DvnSolver::importBasis(const VarStatus rows[], const VarStatus cols[]) {
  // Unlike in exportBasis, both arrays are required. The descriptor is filled completely before
  // assignBasis runs, so an unknown status throws while the current basis is still in place.
  Descriptor imported(*this);
  for (int i = 0; i < rowCount(); ++i) imported.rowStatus[i] = rowStatusFromVarStatus(i, rows[i]);
  for (int j = 0; j < colCount(); ++j) imported.colStatus[j] = columnStatusFromVarStatus(j, cols[j]);
  assignBasis(imported);
}

bool DvnSolver::validateBasis(const PodArray<VarStatus>& rows, const PodArray<VarStatus>& cols) const {
  int basics = 0;
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    const PodArray<VarStatus>& statuses = kind == DvnId::ROW ? rows : cols;
    if (statuses.size() != countOf(*this, kind)) return false;
    for (int i = 0; i < statuses.size(); ++i) {
      if (!fits(statuses[i], limitsOf(*this, kind, i))) return false;
      basics += statuses[i] == BASIC;
    }
  }
  // B must be square: with 3 rows and 2 columns, exactly 3 of the 5 statuses have to be BASIC.
  // Whether B is singular shows only when it is factorized.
  return basics == rowCount();
}

}  // namespace dorvan
