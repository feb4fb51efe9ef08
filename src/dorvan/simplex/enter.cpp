// One step of the entering algorithm. A nonbasic variable moves off its bound, `Fvec` follows along B^-1 (its vector),
// and the ratio test finds the basic value that reaches a bound first.
//
// Nonbasic variables have primal statuses in the COLUMN representation and dual ones in ROW, so the sign of a status
// tells which of the two a case below belongs to.

#include <cmath>

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/memberprefetch.h"

namespace dorvan {
namespace {

using enum VectorStatus;

double unlimitedStep(bool upward) { return upward ? infinity : -infinity; }

/// ROW: the limit that the variable violates joins the basis, and its dual value moves away from zero.
void enterAtViolatedLimit(const Variable& v, EnteringVariable& e) {
  const bool atUpper = v.status == DUAL_AT_LOWER || (v.status != DUAL_AT_UPPER && e.price > v.upper);
  const bool fixed = v.status == DUAL_FREE;
  e.maxStep = unlimitedStep(atUpper);
  e.value = fixed ? 0.0 : v.workingBound(atUpper);
  e.lower = atUpper && !fixed ? e.value : -infinity;
  e.upper = !atUpper && !fixed ? e.value : infinity;
  e.coPrhs = atUpper ? v.upper : v.lower;
  e.objChange = -dualContribution(v);
  v.status = fixed ? PRIMAL_FIXED : atUpper ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER;
}

/// COLUMN: the variable moves from its bound towards the other, or from zero in the direction that pays.
void enterFromBound(const Variable& v, EnteringVariable& e) {
  e.lower = v.workingLower;
  e.upper = v.workingUpper;
  e.coPrhs = v.objective;
  if (v.status == PRIMAL_FREE_AT_ZERO) {
    e.maxStep = unlimitedStep(v.objective > e.price);
    v.status = DUAL_UNDEFINED;
    return;
  }

  const bool fromLowerEnd = v.isAtLowerEnd();
  const double farEnd = v.workingBound(!fromLowerEnd);
  e.value = v.workingBound(fromLowerEnd);
  e.maxStep = farEnd - e.value;
  e.objChange = -v.objective * e.value;
  if (std::abs(farEnd) >= infinity) {
    v.status = v.status == PRIMAL_AT_LOWER ? DUAL_AT_UPPER : DUAL_AT_LOWER;
  } else {
    v.status = std::abs(e.maxStep) > ThreadTolerances::zeroEps() ? DUAL_AT_BOTH : DUAL_FREE;
  }
}

/// Whether a basic variable leaves at the lower one of its bounds in `Fvec`, given the way its value moves.
bool leavesAtLowerEnd(const Variable& v, bool falling) {
  switch (v.status) {
    case DUAL_AT_UPPER: return !v.negated;
    case DUAL_AT_LOWER: return v.negated;
    case PRIMAL_AT_LOWER: return false;
    case PRIMAL_AT_UPPER: return true;
    case DUAL_FREE:
    case DUAL_AT_BOTH:
    case PRIMAL_FREE_AT_ZERO: return falling;
    case DUAL_UNDEFINED:
      if (v.isRow) throwShouldNeverHappen("XENTER06");
      return falling;
    case PRIMAL_FIXED: throwShouldNeverHappen(v.isRow ? "XENTER04" : "XENTER08");
  }
  throwShouldNeverHappen(v.isRow ? "XENTER07" : "XENTER09");
}

/// The direction of an unblocked step, in the variables of one kind.
void recordRay(const DvnSolver& solver, DSVectorBase<double>& ray, DvnId::Kind kind, double sign,
               const DvnId& enterId) {
  const SSVectorBase<double>& delta = solver.Fvec.delta();
  ray.allocateStorage(delta.size() + 1);
  for (const int k : delta.indices()) {
    if (solver.basisIds[k].kind() == kind) ray.appendEntry(solver.indexOf(solver.basisIds[k]), sign * delta[k]);
  }
  if (enterId.kind() == kind) ray.appendEntry(solver.indexOf(enterId), -sign);
}

}  // namespace

bool DvnSolver::enter(const DvnId& enterId, bool polish) {
  const bool isRetry = instableEnter;
  EnteringVariable entering = fetchEnterValues(enterId);
  if (!polish && entering.test > -epsilon()) {
    withdrawEntering(entering);
    return false;
  }

  // Steepest edge has solved for the direction already.
  if (Fvec.delta().isSetUp() && Fvec.delta().size() == 0) solveForUpdate(Fvec.delta(), vectorOf(enterId));
  if (!polish && cycleCount > maxCycle) entering.maxStep < 0.0 ? perturbEnterMax() : perturbEnterMin();

  // The basic values make up for the entering variable, so they move against it.
  double step = -entering.maxStep;
  lastBoundFlips = 0;
  const int leavePos = ratioTester->findLeaving(step, entering.test, polish);
  instableEnterId = DvnId();
  instableEnterValue = 0.0;
  instableEnter = false;

  if (leavePos >= 0) {
    countEnteringCycle(entering, leavePos, step);
    exchangeEntering(entering, leavePos, step);
    return true;
  }
  if (std::abs(step + entering.maxStep) > ThreadTolerances::zeroEps()) {
    // Only unstable pivots block. Let the pricer prefer other candidates, and come back to this one as a last resort.
    if (!isRetry) {
      instableEnterId = enterId;
      instableEnterValue = entering.test;
      entering.test /= 10.0;
    }
    withdrawEntering(entering);
  } else if (!polish && std::abs(step) < infinity) {
    flipEnteringBound(entering, step);
  } else {
    withdrawEntering(entering);
    if (!polish) resolveUnblockedEntering(entering, step);
  }
  return false;
}

EnteringVariable DvnSolver::fetchEnterValues(const DvnId& enterId) {
  const int index = indexOf(enterId);
  if (isVector(enterId)) {
    // Updates let the price drift, and partial pricing does not update it at all.
    recomputePvecEntry(index);
    recomputeTestEntry(index);
  }
  const Variable v = variableOf(*this, enterId.kind(), index);
  double& test = (isVector(enterId) ? theTest : theCoTest)[index];
  EnteringVariable entering{.id = enterId, .oldStatus = v.status, .test = test, .price = v.price()};
  test = 0.0;
  if (!isVector(enterId)) coTestChanges.note(index);

  switch (v.status) {
    case DUAL_FREE:
    case DUAL_AT_UPPER:
    case DUAL_AT_LOWER:
    case DUAL_AT_BOTH: enterAtViolatedLimit(v, entering); break;
    case PRIMAL_AT_LOWER:
    case PRIMAL_AT_UPPER:
    case PRIMAL_FREE_AT_ZERO: enterFromBound(v, entering); break;
    default: throwShouldNeverHappen(v.isRow ? "XENTER03" : "XENTER01");
  }
  return entering;
}

double DvnSolver::fetchEnterValues2(int leavePos, EnteringVariable& entering) {
  const Variable v = variableOf(*this, basisIds[leavePos]);
  const bool atLowerEnd = leavesAtLowerEnd(v, entering.maxStep * Fvec.delta()[leavePos] >= 0.0);
  const double bound = atLowerEnd ? LBbound[leavePos] : UBbound[leavePos];

  // The bound may be shifted; from now on it is the variable's value.
  v.workingBound(atLowerEnd) = bound;
  if (v.status == DUAL_FREE || v.status == PRIMAL_FREE_AT_ZERO) v.workingBound(!atLowerEnd) = bound;
  if (isPrimalStatus(v.status)) {
    v.status = v.dualStatus();
    entering.objChange += dualContribution(v);
  } else {
    v.status = v.status == DUAL_FREE ? PRIMAL_FIXED : v.statusAtEnd(atLowerEnd);
    entering.objChange += v.objective * bound;
  }
  return bound;
}

void DvnSolver::rejectEnterCandidate(const DvnId& enterId, double test, VectorStatus oldStatus) {
  const int index = indexOf(enterId);
  (isVector(enterId) ? theTest : theCoTest)[index] = test;
  if (!isVector(enterId)) coTestChanges.note(index);
  descriptor.statuses(enterId.kind())[index] = oldStatus;
}

void DvnSolver::withdrawEntering(const EnteringVariable& entering) {
  rejectEnterCandidate(entering.id, entering.test, entering.oldStatus);
  recordNoExchange();
}

/// A degenerate step that takes a fixed variable out of the basis, or brings a free one in, cannot be part of a cycle.
void DvnSolver::countEnteringCycle(const EnteringVariable& entering, int leavePos, double step) {
  if (std::abs(step) >= entertol()) {
    cycleCount /= 2;
  } else if (std::abs(UBbound[leavePos] - LBbound[leavePos]) > ThreadTolerances::zeroEps() &&
             entering.oldStatus != PRIMAL_FREE_AT_ZERO && entering.oldStatus != DUAL_FREE) {
    ++cycleCount;
    ++enterCycles;
  }
}

void DvnSolver::exchangeEntering(EnteringVariable& entering, int leavePos, double step) {
  const bool pricerSystemDeferred = solveForPivotRow(leavePos);
  if (coSolve3Result) {
    applyEnteringFlips();
    entering.price = variableOf(*this, entering.id).price();
  }

  // The prices move until that of the entering variable is what a basic one must have.
  CoPrhs[leavePos] = entering.coPrhs;
  const double priceStep = (entering.coPrhs - entering.price) / Fvec.delta()[leavePos];
  CoPvec.setStepValue(priceStep);
  if (std::abs(priceStep) > epsilon()) {
    if (pricingMode == PRICE_ALL) {
      Pvec.setStepValue(priceStep);
      preparePivotRowSet(leavePos);
      preparePvecUpdate();
    }
    applyPvecUpdate();
  }

  double leaveBound = 0.0;
  try {
    leaveBound = fetchEnterValues2(leavePos, entering);
  } catch (const DvnException&) {
    withdrawEntering(entering);
    throw;
  }
  UBbound[leavePos] = entering.upper;
  LBbound[leavePos] = entering.lower;

  refreshChangedCoTests();
  if (pricingMode == PRICE_ALL) refreshChangedTests();
  if (coSolve3Result) refreshTestsMovedByFlips();

  if (pricerSystemDeferred) solveForPricerAtItsReads();
  const SVectorBase<double>& enterVec = vectorOf(entering.id);
  advanceBasicValues(leavePos, leaveBound, enterVec, entering.value, step);
  adjustNonbasicValue(entering.objChange);
  replaceBasisVector(leavePos, entering.id, &enterVec, &Fvec.delta());
  followExchangeInPivotRowSet();
}

/// Moves `Fvec` by the step and hands the position over: what leaves now counts in `Frhs`, and what enters no longer.
void DvnSolver::advanceBasicValues(int position, double leaveValue, const SVectorBase<double>& enterVec,
                                   double enterValue, double step) {
  Fvec.setStepValue(step);
  Fvec.applyUpdate();
  Fvec[position] = enterValue - step;
  if (std::abs(leaveValue) > epsilon()) Frhs.subtractScaled(leaveValue, *basisVectors[position]);
  if (std::abs(enterValue) > epsilon()) Frhs.addScaled(enterValue, enterVec);
}

/// The row of B^-1 goes to the delta of `CoPvec`, along with the systems that the components asked for. Returns
/// true when the pricer's system is left for solveForPricerAtItsReads.
bool DvnSolver::solveForPivotRow(int leavePos) {
  SSVectorBase<double>& row = CoPvec.delta();
  const SVectorBase<double>& unit = unitVectors[leavePos];
  if (coSolve2Result && coSolve3Result) {
    solveTransposed3(row, *coSolve2Result, *coSolve3Result, unit, *coSolve2Rhs, *coSolve3Rhs);
  } else if (coSolve3Result) {
    solveTransposed2(row, *coSolve3Result, unit, *coSolve3Rhs);
  } else if (coSolve2Result && coSolve2ReadAtPivotRowOnly) {
    return solveTransposed2Deferring(row, *coSolve2Result, unit, *coSolve2Rhs);
  } else if (coSolve2Result) {
    solveTransposed2(row, *coSolve2Result, unit, *coSolve2Rhs);
  } else {
    solveTransposed(row, unit);
  }
  return false;
}

/// A pricer that says so (steepest edge) reads the second system's result only at the entries of the pivot row's
/// co-vectors and at those of its vectors, and where the result fills in, these are a small part. They are the ones
/// solved for, from the lists that the pricer will walk, before the update changes the factors. Each vector in the
/// pivot row has an entry at least, so the length of the list is known to be no less than that of the row before the
/// list is made: a long row is solved for whole without it.
void DvnSolver::solveForPricerAtItsReads() {
  Array<int> wanted;
  if (readsWantedRows(CoPvec.delta().size() + Pvec.delta().size())) {
    wanted.assign(CoPvec.delta().indices().begin(), CoPvec.delta().indices().end());
    const std::span<const int> pivotRow = Pvec.delta().indices();
    for (std::size_t k = 0; k < pivotRow.size(); ++k) {
      for (const auto& entry : memberWithPrefetch(vectorSet(), pivotRow, k)) wanted.push_back(entry.index);
    }
  }
  solveTransposedAt(*coSolve2Result, *coSolve2Rhs, wanted);
}

void DvnSolver::applyEnteringFlips() {
  SSVectorBase<double>& correction = *coSolve3Result;
  correction.buildIndex();
  CoPvec -= correction;
  for (const int i : correction.indices()) Pvec.subtractScaled(correction[i], coVectorSet().memberAt(i));
  totalBoundFlips += lastBoundFlips;
}

/// Nothing blocks before the entering variable reaches its other bound, so it stays nonbasic.
void DvnSolver::flipEnteringBound(EnteringVariable& entering, double step) {
  const SVectorBase<double>& enterVec = vectorOf(entering.id);
  replaceBasisVector(-1, entering.id, &enterVec);
  Fvec.setStepValue(step);
  Fvec.applyUpdate();
  Frhs.addScaled(step, enterVec);

  const Variable v = variableOf(*this, entering.id);
  v.status = entering.oldStatus == PRIMAL_AT_UPPER ? PRIMAL_AT_LOWER : PRIMAL_AT_UPPER;
  adjustNonbasicValue(entering.objChange + v.workingBound(v.isAtLowerEnd()) * v.objective);
  (isVector(entering.id) ? infeasibleVecMark : infeasibleMark)[v.index] = NOT_LISTED;
}

/// An unlimited step is taken for a proof only with fresh factors and a clear violation. Unlike the leaving step, the
/// entering one has no second computation of its pivot to compare with, so a pivot of rounding noise can get into the
/// factors unnoticed, and what they then say is no proof. Factorizing anew finds such a basis singular, or computes
/// the direction again.
void DvnSolver::resolveUnblockedEntering(const EnteringVariable& entering, double step) {
  if (updateCount > 0) {
    log(messageOut, DvnOut::FULL, "IENTER01 factorization triggered in enter() for feasibility test\n");
    factorize();
  } else if (std::abs(entering.test) < entertol()) {
    log(messageOut, DvnOut::FULL, "IENTER11 clean up step to reduce numerical errors\n");
    solveTransposedDense(CoPvec, CoPrhs);
    recomputeEnterPricing();
  } else if (!isImprovingDirection(entering)) {
    log(messageOut, DvnOut::FULL, "IENTER12 the unblocked direction does not pay\n");
    (isVector(entering.id) ? theTest : theCoTest)[indexOf(entering.id)] = 0.0;
    if (!isVector(entering.id)) coTestChanges.note(indexOf(entering.id));
  } else {
    log(messageOut, DvnOut::FULL, "IENTER02 unboundedness/infeasibility found in enter()\n");
    representation == ROW ? recordDualFarkasEntering(step, entering.id) : recordPrimalRayEntering(step, entering.id);
    setBasisStatus(representation == ROW ? DvnBasis::INFEASIBLE : DvnBasis::UNBOUNDED);
  }
}

/// Whether the direction of the entering variable, with the basic values along `Fvec`'s delta, pays by more than the
/// tolerance when its price is summed from the costs of the basis along it rather than taken from `CoPvec`. Where the
/// price differs from the cost only by its rounding, as for two parallel columns of proportional costs, the two sums
/// disagree, and no ray can be claimed.
bool DvnSolver::isImprovingDirection(const EnteringVariable& entering) const {
  const SSVectorBase<double>& delta = Fvec.delta();
  double price = 0.0;
  for (const int k : delta.indices()) price += CoPrhs[k] * delta[k];
  return testValueAtPrice(entering.id, entering.oldStatus, price) <= -entertol();
}

void DvnSolver::recordPrimalRayEntering(double step, const DvnId& enterId) {
  recordRay(*this, primalRayVec, DvnId::COLUMN, step > 0.0 ? 1.0 : -1.0, enterId);
}

void DvnSolver::recordDualFarkasEntering(double step, const DvnId& enterId) {
  recordRay(*this, dualFarkasVec, DvnId::ROW, step > 0.0 ? -1.0 : 1.0, enterId);
}

}  // namespace dorvan
