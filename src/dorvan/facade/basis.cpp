// The stored basis: the solver's own while the real LP is loaded, and the two status arrays while it is held apart.

#include <algorithm>

#include "dorvan/facade/dorvan.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

BasisStatus Dorvan::overallBasisStatus() const {
  if (!basisStored) return BasisStatus::NO_PROBLEM;
  switch (currentStatus) {
    case SolverStatus::OPTIMAL: return BasisStatus::OPTIMAL;
    case SolverStatus::UNBOUNDED: return BasisStatus::UNBOUNDED;
    case SolverStatus::INFEASIBLE: return BasisStatus::INFEASIBLE;
    default:
      // Any other solver status says nothing final about the basis, so the available solution
      // decides, primal before dual.
      return primalAvailable() ? BasisStatus::PRIMAL : dualAvailable() ? BasisStatus::DUAL : BasisStatus::REGULAR;
  }
}

// A finite lower bound wins even if the upper one is finite too: bounds 0 and 5 give ON_LOWER, and
// a free column gives ZERO.
VarStatus Dorvan::nonbasicStatusFor(double lower, double upper) const {
  const double infty = settings[RealSetting::INFTY];
  return lower > -infty ? VarStatus::ON_LOWER : upper < infty ? VarStatus::ON_UPPER : VarStatus::ZERO;
}

// Without a stored basis every row counts as basic, which together with the nonbasic columns of
// columnBasisStatus describes the slack basis. An index out of range also yields BASIC.
VarStatus Dorvan::rowBasisStatus(int i) const {
  if (!basisStored || i < 0 || i >= realRowCount()) return VarStatus::BASIC;
  return realProblemLoaded() ? mainSolver.rowVarStatus(i) : storedRowStatus[i];
}

VarStatus Dorvan::columnBasisStatus(int j) const {
  if (j < 0 || j >= realColCount()) return VarStatus::ZERO;
  if (!basisStored) return nonbasicStatusFor(realLowerAt(j), realUpperAt(j));
  return realProblemLoaded() ? mainSolver.columnVarStatus(j) : storedColStatus[j];
}

void Dorvan::copyBasis(VarStatus rows[], VarStatus cols[]) const {
  for (int i = 0; i < realRowCount(); ++i) rows[i] = rowBasisStatus(i);
  for (int j = 0; j < realColCount(); ++j) cols[j] = columnBasisStatus(j);
}

// Fills one entry per row of the LP, so the array must have room for realRowCount() values.
// Columns appear as their index, rows as negative numbers.
void Dorvan::basisIndices(int out[]) {
  const int rows = realRowCount();
  if (basisStored && realProblemLoaded() && mainSolver.representation == Representation::COLUMN) {
    // The basis ids are read below, so the solver first takes up its own descriptor again if its
    // vectors are not loaded.
    if (!mainSolver.vectorsLoaded) mainSolver.assignDescriptor(mainSolver.descriptor);
    for (int k = 0; k < rows; ++k) {
      const DvnId id = mainSolver.basisIds[k];
      // Column 4 is written as 4 and row 3 as -4; the shift by one keeps row 0, written as -1,
      // apart from column 0.
      out[k] = id.isCol() ? mainSolver.indexOf(id) : -1 - mainSolver.indexOf(id);
    }
    return;
  }
  // Statuses that were installed while the LP was held apart may have too many basic ones.
  int k = 0;
  for (int i = 0; i < rows; ++i)
    if (rowBasisStatus(i) == VarStatus::BASIC) out[k++] = -1 - i;
  for (int j = 0; j < realColCount() && k < rows; ++j)
    if (columnBasisStatus(j) == VarStatus::BASIC) out[k++] = j;
}

// Only the two arrays change here; basisStored is left as it was.
void Dorvan::exportSolverBasis(const DvnSolver& solver) {
  storedRowStatus.resize(solver.rowCount());
  storedColStatus.resize(solver.colCount());
  solver.exportBasis(storedRowStatus.data(), storedColStatus.data());
}

void Dorvan::installInSolver(const VarStatus rows[], const VarStatus cols[]) {
  mainSolver.importBasis(rows, cols);
  // The flag follows what the solver reports after the import instead of being assumed true.
  basisStored = solverHasBasis();
}

void Dorvan::installBasis(const VarStatus rows[], const VarStatus cols[]) {
  // A rational factorization belongs to the previous basis, so it goes in either case.
  rationalFactor.reset();
  if (realProblemLoaded()) return installInSolver(rows, cols);
  storedRowStatus.assign(rows, rows + realRowCount());
  storedColStatus.assign(cols, cols + realColCount());
  basisStored = true;
}

void Dorvan::dropBasis() {
  mainSolver.discardBasis();
  // Read after the discard, so that the status kept here is the one the solver has without its
  // basis.
  currentStatus = mainSolver.status();
  basisStored = false;
  rationalFactor.reset();
}

// The result tells whether there was a basis to examine, not whether it is regular: a singular one
// gives true with a condition of 0, and without a basis `condition` stays untouched.
bool Dorvan::estimateCondition(double& condition, int maxIterations, double tolerance) {
  ensureRealProblemLoaded();
  if (!solverHasBasis()) return false;
  try {
    condition = mainSolver.estimateCondition(maxIterations, tolerance);
  } catch (const DvnStatusException&) {
    condition = 0.0;  // the basis has only now proved singular
  }
  return true;
}

bool Dorvan::quickConditionEstimate(double& condition) { return estimateCondition(condition, 20, 1e-6); }

bool Dorvan::thoroughConditionEstimate(double& condition) { return estimateCondition(condition, 1000, 1e-9); }

}  // namespace dorvan
