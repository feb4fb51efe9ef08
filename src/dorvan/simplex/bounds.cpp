// The bounds of the simplex vectors before any shift.
//
// The primal simplex works with the LP's own limits. The dual simplex bounds each dual value by the sign that
// optimality demands of it: around 0 in the ROW representation, and around the variable's cost in COLUMN, where the
// pricing vectors hold the cost less the reduced cost.

#include "dorvan/simplex/bounds.h"

namespace dorvan {
namespace {

using enum VectorStatus;

template <class BoundsOf>
void loadWorkingBounds(DvnSolver& solver, BoundsOf boundsOf) {
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    for (int i = 0; i < countOf(solver, kind); ++i) {
      const Variable v = variableOf(solver, kind, i);
      const Interval bounds = boundsOf(v);
      v.workingLower = bounds.lower;
      v.workingUpper = bounds.upper;
    }
  }
}

/// In ROW a basic variable is held at one limit, and its dual value is free on the side that this limit allows.
void setEnterBounds(DvnSolver& solver, int position, const Variable& v) {
  double& upper = solver.UBbound[position] = v.workingUpper;
  double& lower = solver.LBbound[position] = v.workingLower;
  if (isPrimalStatus(v.status)) DvnSolver::relaxBoundsForStatus(v.status, upper, lower);
}

void setLeaveBounds(DvnSolver& solver, int position, const Variable& v) {
  const Interval bounds =
      isPrimalStatus(v.status) ? signBounds(v.status, v.isRow ? 0.0 - v.objective : 0.0) : primalBounds(v);
  solver.LBbound[position] = bounds.lower;
  solver.UBbound[position] = bounds.upper;
}

}  // namespace

void DvnSolver::relaxBoundsForStatus(VectorStatus vectorStatus, double& upper, double& lower) {
  const bool fixed = vectorStatus == PRIMAL_FIXED || vectorStatus == DUAL_FREE;
  if (fixed || vectorStatus == PRIMAL_AT_LOWER || vectorStatus == DUAL_AT_UPPER) lower = -infinity;
  if (fixed || vectorStatus == PRIMAL_AT_UPPER || vectorStatus == DUAL_AT_LOWER) upper = infinity;
}

Interval signBounds(VectorStatus status, double pivot) {
  Interval bounds{pivot, pivot};
  DvnSolver::relaxBoundsForStatus(status, bounds.upper, bounds.lower);
  return bounds;
}

Interval dualBoundsInColumnRep(const Variable& v) {
  if (v.isRow) return signBounds(v.status, v.objective);
  const Interval mirrored = signBounds(v.status, -v.objective);
  return {-mirrored.upper, -mirrored.lower};
}

void DvnSolver::loadPrimalBounds() { loadWorkingBounds(*this, primalBounds); }

void DvnSolver::loadDualBoundsRowRep() {
  loadWorkingBounds(*this, [](const Variable& v) { return signBounds(v.dualStatus()); });
}

void DvnSolver::loadDualBoundsColumnRep() { loadWorkingBounds(*this, dualBoundsInColumnRep); }

void DvnSolver::setEnterBoundsOfRow(int position, int row) {
  setEnterBounds(*this, position, variableOf(*this, DvnId::ROW, row));
}

void DvnSolver::setEnterBoundsOfColumn(int position, int col) {
  setEnterBounds(*this, position, variableOf(*this, DvnId::COLUMN, col));
}

void DvnSolver::setLeaveBoundsOfRow(int position, int row) {
  setLeaveBounds(*this, position, variableOf(*this, DvnId::ROW, row));
}

void DvnSolver::setLeaveBoundsOfColumn(int position, int col) {
  setLeaveBounds(*this, position, variableOf(*this, DvnId::COLUMN, col));
}

void DvnSolver::setupEnterBounds() {
  forEachPosition(&DvnSolver::setEnterBoundsOfRow, &DvnSolver::setEnterBoundsOfColumn);
}

void DvnSolver::setupLeaveBounds() {
  forEachPosition(&DvnSolver::setLeaveBoundsOfRow, &DvnSolver::setLeaveBoundsOfColumn);
}

}  // namespace dorvan
