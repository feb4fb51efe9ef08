// Building the working state from the LP and the basis, and the objective value that follows from it.

#include <algorithm>
#include <sstream>

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan {
namespace {

using enum VectorStatus;

/// What a variable that is nonbasic in the COLUMN representation adds to the objective value. The working bounds
/// stand in for its value in ENTER and for its cost in LEAVE, so that the result is that of the shifted problem.
double primalContribution(const Variable& v, AlgorithmType type) {
  const bool entering = type == AlgorithmType::ENTER;
  switch (v.status) {
    case PRIMAL_FIXED: return v.objective * (entering ? v.workingBound(!v.negated) : v.lower);
    case PRIMAL_AT_LOWER:
    case PRIMAL_AT_UPPER: return v.workingBound(v.isAtLowerEnd()) * (entering ? v.objective : v.valueAt(v.status));
    default: return 0.0;
  }
}

}  // namespace

void DvnSolver::initialize() {
  if (!initialized) {
    const ScopedValue sizeEverything(initialized, true);
    resizeVectors();
    if (!hasBasis() || solver != this) attachSolver(this, true);
  }
  if (!vectorsLoaded) assignDescriptor(descriptor);
  if (DvnBasis::status == DvnBasis::SINGULAR) return;
  factorizeOrRestart();

  cycleCount = 0;
  primalRayVec.clear();  // Their indices may be those of an earlier LP.
  dualFarkasVec.clear();
  setBasisStatus(isDualLoop() ? DvnBasis::DUAL : DvnBasis::PRIMAL);
  if (ratioTester) ratioTester->setTolerance(algorithmType == ENTER ? entertol() : leavetol());
  loadWorkingState();
  if (algorithmType == ENTER) {
    shiftBasicBounds();
  } else {
    shiftPricingBounds();
  }
  recomputeTestValues();

  if (initialized) return;
  attachComponents();
  initialized = true;
}

void DvnSolver::uninitialize() {
  initialized = false;
  pivotRowSet.clear();  // The matrix may have changed.
  invalidateNonbasicValue();
}

void DvnSolver::rebuildVectors() {
  initialized = true;
  loadWorkingState();
  recomputeTestValues();
}

void DvnSolver::unscaleAndReinitialize() {
  removePersistentScaling();
  invalidateFactorization();
  uninitialize();
  initialize();
}

void DvnSolver::resizeVectors() {
  const auto needed = static_cast<std::size_t>(std::max(rowCount(), colCount()));
  // emplace_back() alone could double the array: a fifth more keeps appending one by one cheap.
  if (needed > unitVectors.capacity())
    unitVectors.reserve(std::max(needed, unitVectors.size() + unitVectors.size() / 5));
  for (auto i = unitVectors.size(); i < needed; ++i) unitVectors.emplace_back(static_cast<int>(i));
  if (!initialized) return;

  Fvec.setDimension(dimension());
  CoPvec.setDimension(dimension());
  for (auto* values : {&Frhs, &CoPrhs, &UBbound, &LBbound, &CoUbound, &CoLbound, &theCoTest}) {
    values->setDimension(dimension());
  }
  infeasibleMark.resize(dimension());
  coTestChanges.noteAll(dimension());

  Pvec.setDimension(coDimension());
  for (auto* values : {&Ubound, &Lbound, &theTest}) values->setDimension(coDimension());
  infeasibleVecMark.resize(coDimension());
}

void DvnSolver::factorizeOrRestart() {
  if (dimension() == 0) isFactorized = true;
  if (isFactorized) return;
  try {
    DvnBasis::factorize();
  } catch (const DvnMemoryException&) {
    throw;  // the heap, not the basis, has failed
  } catch (const DvnException&) {
    setupSlackBasis();
    DvnBasis::factorize();
  }
}

/// The unshifted bounds, the right-hand sides, and the three vectors that they determine.
void DvnSolver::loadWorkingState() {
  if (!isDualLoop()) {
    loadPrimalBounds();
  } else if (representation == COLUMN) {
    loadDualBoundsColumnRep();
  } else {
    loadDualBoundsRowRep();
  }
  totalShift = 0.0;
  invalidateNonbasicValue();

  if (algorithmType == ENTER) {
    setupEnterBounds();
    setupEnterCoPrhs();
  } else {
    setupLeaveBounds();
    setupLeaveCoPrhs();
  }
  recomputeValues();
}

void DvnSolver::recomputeValues() {
  solveTransposedDense(CoPvec, CoPrhs);
  recomputePvec();
  recomputeFrhs();
  solveDense(Fvec, Frhs);
}

void DvnSolver::factorize() {
  log(messageOut, DvnOut::FULL, " --- refactorizing basis matrix\n");
  try {
    DvnBasis::factorize();
  } catch (const DvnStatusException&) {
    solverStatus = SINGULAR;
    std::ostringstream text;
    text << "Basis is singular (numerical troubles, feastol = " << feastol() << ", opttol = " << opttol() << ')';
    throw DvnStatusException(text.str());
  }
  if (!initialized) return initialize();
  if (DvnBasis::status < DvnBasis::REGULAR) return;

  solveTransposedDense(CoPvec, CoPrhs);
  if (algorithmType == LEAVE) {
    recomputeFrhs();
    solveDense(Fvec, Frhs);
    recomputeFtest();
    return;
  }
  recomputeCoTest();
  if (pricingMode != PRICE_ALL) return;
  // A pass over all the rows is dear, and their activities must be exact only once they look feasible.
  if (representation == ROW && entertol() > violationSum && entertol() > vecViolationSum) recomputePvec();
  recomputeTest();
}

void DvnSolver::clearUpdateVectors() {
  for (UpdateVector* values : {&Fvec, &Pvec, &CoPvec}) {
    // From an eighth of the dimension on, one sweep over all values clears faster than a store at each listed
    // position, which lands anywhere.
    SSVectorBase<double>& delta = values->delta();
    if (delta.isSetUp() && delta.size() > delta.dimension() / 8) delta.markNotSetUp();
    values->clearUpdate();
    values->setStepValue(0.0);
  }
  solve2Result = solve3Result = coSolve2Result = coSolve3Result = nullptr;
  coSolve2ReadAtPivotRowOnly = false;
}

double DvnSolver::value() {
  if (!initialized) return infinity;
  double maxForm = representation == COLUMN ? Fvec * CoPrhs : CoPvec * Frhs;
  if (representation == COLUMN || algorithmType == ENTER) maxForm += computeNonbasicValue();
  return maxForm * static_cast<int>(sense()) + objOffset();
}

double DvnSolver::computeNonbasicValue() {
  if (nonbasicValueValid) return nonbasicValueCache;
  double sum = 0.0;
  for (const DvnId::Kind kind : {DvnId::COLUMN, DvnId::ROW}) {
    for (int i = countOf(*this, kind) - 1; i >= 0; --i) {
      const Variable v = variableOf(*this, kind, i);
      sum += representation == COLUMN ? primalContribution(v, algorithmType) : dualContribution(v);
    }
  }
  nonbasicValueValid = true;
  return nonbasicValueCache = sum;
}

void DvnSolver::invalidateNonbasicValue() {
  nonbasicValueCache = 0.0;
  nonbasicValueValid = false;
}

}  // namespace dorvan
