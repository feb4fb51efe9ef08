// One step of the leaving algorithm. A basic value that violates a bound leaves at that bound, the prices move along
// its row of B^-1, and the ratio test finds the nonbasic price that reaches a bound first.
//
// Basic variables have dual statuses in the COLUMN representation and primal ones in ROW, so the sign of a status
// tells which of the two a case below belongs to.

#include <cmath>

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

using enum VectorStatus;

/// A smaller pivot would wreck the factorization.
constexpr double MIN_PIVOT = 1e-10;

/// COLUMN: the variable is held at the end that it violates, and its reduced cost may then take the matching sign.
void leaveAtEnd(const Variable& v, bool atLowerEnd, LeavingVariable& leaving) {
  if (v.status == DUAL_AT_BOTH) v.workingBound(!atLowerEnd) = atLowerEnd ? infinity : -infinity;
  v.status = v.statusAtEnd(atLowerEnd);
  leaving.bound = v.oriented(v.valueAt(v.status));
  leaving.maxStep = atLowerEnd ? infinity : -infinity;
  leaving.objChange = v.valueAt(v.status) * v.workingBound(atLowerEnd);
}

/// ROW: the limit that the price has reached joins the basis, with a dual value of the matching sign.
PositionData enterAtLimit(const Variable& v, bool rising) {
  if (v.status == DUAL_FREE) {
    v.status = PRIMAL_FIXED;
    return {.lower = -infinity, .upper = infinity, .coPrhs = v.workingBound(!rising)};
  }
  if (v.status == DUAL_AT_LOWER || (v.status == DUAL_AT_BOTH && rising)) {
    v.status = PRIMAL_AT_UPPER;
    return {.lower = 0.0, .upper = infinity, .coPrhs = v.workingUpper};
  }
  v.status = PRIMAL_AT_LOWER;
  return {.lower = -infinity, .upper = 0.0, .coPrhs = v.workingLower};
}

/// COLUMN: the reduced cost has fallen to zero, and the variable is released from its bound.
PositionData releaseFromBound(const Variable& v, bool rising, double& objChange) {
  const bool fromLowerEnd = v.status == PRIMAL_FREE_AT_ZERO ? !rising : v.isAtLowerEnd();
  const double held = v.valueAt(v.status);
  const double cost = v.workingBound(fromLowerEnd);
  objChange -= held * cost;
  v.status = v.dualStatus();
  if (v.hasLower() && v.hasUpper()) v.workingBound(!fromLowerEnd) = cost;
  return {.value = v.oriented(held), .lower = v.lowerEnd(), .upper = v.upperEnd(), .coPrhs = cost};
}

[[noreturn]] void failFixedEntering(const Variable& v) {
  if (v.isRow) {
    logError("ELEAVE54 ERROR! Tried to put a fixed row variable into the basis: idx=", v.index, ", lhs=", v.lower,
             ", rhs=", v.upper, '\n');
    throwShouldNeverHappen("XLEAVE05");
  }
  logError("ELEAVE56 ERROR! Tried to put a fixed column variable into the basis. idx=", v.index, ", lower=", v.lower,
           ", upper=", v.upper, '\n');
  throwShouldNeverHappen("XLEAVE07");
}

void recordRay(DSVectorBase<double>& ray, const SSVectorBase<double>& direction, double sign) {
  ray.allocateStorage(direction.size());
  for (const int i : direction.indices()) ray.appendEntry(i, sign * direction[i]);
}

}  // namespace

bool DvnSolver::leave(int leavePos, bool polish) {
  const bool isRetry = instableLeave;
  // Steepest edge has solved for the direction already.
  if (CoPvec.delta().isSetUp() && CoPvec.delta().size() == 0) solveTransposed(CoPvec.delta(), unitVectors[leavePos]);
  preparePivotRowSet(leavePos);
  preparePvecUpdate();
  LeavingVariable leaving = fetchLeaveValues(leavePos);

  const double oldShift = totalShift;
  if (!polish && cycleCount > maxCycle) leaving.maxStep > 0.0 ? perturbLeaveMax() : perturbLeaveMin();
  double step = leaving.maxStep;
  lastBoundFlips = 0;
  const DvnId enterId = ratioTester->findEntering(step, leavePos, polish);
  if (totalShift != oldShift) invalidateNonbasicValue();
  instableLeaveIndex = -1;
  instableLeave = false;

  if (!enterId.isValid()) {
    withdrawLeaving(leaving);
    return !polish && resolveUnblockedLeaving(leaving, step, isRetry);
  }
  if (enterId == leaving.id) {
    flipLeavingBound(leaving, step);
  } else {
    solveForPivotColumn(vectorOf(enterId));
    if (std::abs(Fvec.delta()[leavePos]) < MIN_PIVOT) return resolveTinyPivot(leaving, isRetry);
    exchangeLeaving(leaving, enterId, step);
  }
  countLeavingCycle(leaving, step);
  return true;
}

LeavingVariable DvnSolver::fetchLeaveValues(int leavePos) {
  const Variable v = variableOf(*this, basisIds[leavePos]);
  const double x = Fvec[leavePos];
  const double lower = LBbound[leavePos];
  const double upper = UBbound[leavePos];
  LeavingVariable leaving{.position = leavePos, .id = basisIds[leavePos], .oldStatus = v.status};

  switch (v.status) {
    case DUAL_AT_UPPER: leaveAtEnd(v, !v.negated, leaving); break;
    case DUAL_AT_LOWER: leaveAtEnd(v, v.negated, leaving); break;
    case DUAL_AT_BOTH: leaveAtEnd(v, x <= (v.isRow ? lower : upper), leaving); break;
    case DUAL_FREE:
      v.status = PRIMAL_FIXED;
      leaving.bound = v.oriented(v.upper);
      leaving.maxStep = x < lower ? infinity : -infinity;
      leaving.objChange = v.isRow ? 0.0 : v.upper * v.objective;
      break;
    case PRIMAL_AT_LOWER:
    case PRIMAL_AT_UPPER:
      leaving.maxStep = v.status == PRIMAL_AT_LOWER ? infinity : -infinity;
      v.status = v.dualStatus();
      break;
    case PRIMAL_FREE_AT_ZERO:
      leaving.bound = x < lower ? lower : upper;
      leaving.maxStep = x < lower ? -infinity : infinity;
      v.status = v.dualStatus();
      break;
    default: throwShouldNeverHappen(v.isRow ? "XLEAVE02" : "XLEAVE03");
  }
  return leaving;
}

PositionData DvnSolver::fetchLeaveValues2(const DvnId& enterId, LeavingVariable& leaving) {
  const Variable v = variableOf(*this, enterId);
  const bool rising = leaving.maxStep * v.priceDelta() >= 0.0;
  switch (v.status) {
    case DUAL_FREE:
    case DUAL_AT_UPPER:
    case DUAL_AT_LOWER:
    case DUAL_AT_BOTH: return enterAtLimit(v, rising);
    case PRIMAL_AT_LOWER:
    case PRIMAL_AT_UPPER:
    case PRIMAL_FREE_AT_ZERO: return releaseFromBound(v, rising, leaving.objChange);
    case PRIMAL_FIXED: failFixedEntering(v);
    default: throwShouldNeverHappen(v.isRow ? "XLEAVE06" : "XLEAVE08");
  }
}

void DvnSolver::rejectLeaveCandidate(const LeavingVariable& leaving) {
  const Variable v = variableOf(*this, leaving.id);
  if (leaving.oldStatus == DUAL_AT_BOTH) v.workingBound(!v.isAtLowerEnd()) = v.workingBound(v.isAtLowerEnd());
  v.status = leaving.oldStatus;
}

void DvnSolver::withdrawLeaving(const LeavingVariable& leaving) {
  rejectLeaveCandidate(leaving);
  recordNoExchange();
}

/// B^-1 (the entering vector) goes to the delta of `Fvec`, along with the systems that the components asked for.
void DvnSolver::solveForPivotColumn(const SVectorBase<double>& enterVec) {
  SSVectorBase<double>& column = Fvec.delta();
  if (solve2Result && solve3Result) {
    solveForUpdate3(column, *solve2Result, *solve3Result, enterVec, *solve2Rhs, *solve3Rhs);
  } else if (solve2Result) {
    solveForUpdate2(column, *solve2Result, enterVec, *solve2Rhs);
  } else if (solve3Result) {
    solveForUpdate2(column, *solve3Result, enterVec, *solve3Rhs);
  } else {
    solveForUpdate(column, enterVec);
  }

  if (!solve3Result) return;
  solve3Result->buildIndex();
  primalVec() -= *solve3Result;
  totalBoundFlips += lastBoundFlips;
}

void DvnSolver::exchangeLeaving(LeavingVariable& leaving, const DvnId& enterId, double step) {
  PositionData entering;
  try {
    entering = fetchLeaveValues2(enterId, leaving);
  } catch (const DvnException&) {
    withdrawLeaving(leaving);
    throw;
  }
  const int position = leaving.position;
  UBbound[position] = entering.upper;
  LBbound[position] = entering.lower;
  CoPrhs[position] = entering.coPrhs;
  advancePricingVectors(step);

  // The basic values move until the leaving one is at its bound.
  const SVectorBase<double>& enterVec = vectorOf(enterId);
  const double valueStep = (leaving.bound - Fvec[position]) / Fvec.delta()[position];
  advanceBasicValues(position, leaving.bound, enterVec, entering.value, valueStep);
  refreshChangedFtests();
  adjustNonbasicValue(leaving.objChange);
  replaceBasisVector(position, enterId, &enterVec, &Fvec.delta());
  followExchangeInPivotRowSet();
}

/// ROW: the leaving variable's own other limit blocks first, so B stays and only the sign of its dual value is new.
void DvnSolver::flipLeavingBound(const LeavingVariable& leaving, double step) {
  const int position = leaving.position;
  replaceBasisVector(position, DvnId(), nullptr);
  const Variable v = variableOf(*this, leaving.id);
  const bool toLower = leaving.oldStatus == PRIMAL_AT_UPPER;
  v.status = toLower ? PRIMAL_AT_LOWER : PRIMAL_AT_UPPER;
  CoPrhs[position] = v.workingBound(toLower);
  UBbound[position] = toLower ? 0.0 : infinity;
  LBbound[position] = toLower ? -infinity : 0.0;
  advancePricingVectors(step);

  Fvec.setStepValue(0.0);
  violationSum += theCoTest[position];
  theCoTest[position] = -theCoTest[position];
  coTestChanges.note(position);
}

void DvnSolver::advancePricingVectors(double step) {
  CoPvec.setStepValue(step);
  Pvec.setStepValue(step);
  if (std::abs(step) > epsilon()) applyPvecUpdate();
}

/// A degenerate step that takes a fixed or free variable out of the basis, or brings in one that can never leave,
/// cannot be part of a cycle.
void DvnSolver::countLeavingCycle(const LeavingVariable& leaving, double step) {
  if ((leaving.maxStep > 0.0 ? step : -step) > entertol()) {
    cycleCount /= 2;
  } else if ((UBbound[leaving.position] < infinity || LBbound[leaving.position] > -infinity) &&
             leaving.oldStatus != PRIMAL_FREE_AT_ZERO && leaving.oldStatus != DUAL_FREE) {
    ++cycleCount;
    ++leaveCycles;
  }
}

/// Nothing enters. That is taken for a proof only with nearly fresh factors; returns false if so.
bool DvnSolver::resolveUnblockedLeaving(const LeavingVariable& leaving, double step, bool isRetry) {
  if (!isRetry && std::abs(step - leaving.maxStep) > ThreadTolerances::zeroEps()) {
    // Only unstable pivots block. Let the pricer prefer other positions, and come back to this one as a last resort.
    instableLeaveIndex = leaving.position;
    instableLeaveValue = theCoTest[leaving.position];
    theCoTest[leaving.position] /= 10.0;
    coTestChanges.note(leaving.position);
  } else if (updateCount >= 2) {
    log(messageOut, DvnOut::FULL, "ILEAVE01 factorization triggered in leave() for feasibility test\n");
    factorize();
  } else if (std::abs(step) < leavetol()) {
    log(messageOut, DvnOut::FULL, "ILEAVE11 clean up step to reduce numerical errors\n");
    recomputeFrhs();
    solveDense(Fvec, Frhs);
    recomputeFtest();
  } else if (!isViolatedAlongRow(leaving.position)) {
    log(messageOut, DvnOut::FULL, "ILEAVE12 the violation is only rounding\n");
    theCoTest[leaving.position] = 0.0;
    coTestChanges.note(leaving.position);
  } else {
    log(messageOut, DvnOut::FULL, "ILEAVE02 unboundedness/infeasibility found in leave()\n");
    concludeFromLeaving(leaving);
    return false;
  }
  return true;
}

/// Whether the basic value at `position`, summed anew from its row of the inverse and `Frhs`, still violates its
/// bounds by more than the tolerance. A violation within the rounding of the value does not survive that, and no
/// proof can rest on it.
bool DvnSolver::isViolatedAlongRow(int position) const {
  const SSVectorBase<double>& row = CoPvec.delta();
  double value = 0.0;
  for (const int i : row.indices()) value += row[i] * Frhs[i];
  const double upper = UBbound[position];
  const double lower = LBbound[position];
  return (value > upper ? upper - value : value - lower) < -entertol();
}

/// The pivot, computed from the column, is all but zero. On a retry that counts as no pivot at all; returns false then.
bool DvnSolver::resolveTinyPivot(const LeavingVariable& leaving, bool isRetry) {
  withdrawLeaving(leaving);
  if (isRetry) {
    log(messageOut, DvnOut::FULL, "ILEAVE03 unboundedness/infeasibility found in leave()\n");
    concludeFromLeaving(leaving);
    return false;
  }
  Fvec.clearUpdate();
  refreshFtestsMovedByFlips();  // The flips stand, although their step is not taken.
  theCoTest[leaving.position] *= 0.01;
  coTestChanges.note(leaving.position);
  return true;
}

void DvnSolver::concludeFromLeaving(const LeavingVariable& leaving) {
  representation == COLUMN ? recordDualFarkasLeaving(leaving.maxStep) : recordPrimalRayLeaving(leaving.maxStep);
  setBasisStatus(representation == COLUMN ? DvnBasis::INFEASIBLE : DvnBasis::UNBOUNDED);
}

void DvnSolver::recordPrimalRayLeaving(double step) {
  recordRay(primalRayVec, CoPvec.delta(), step > 0.0 ? 1.0 : -1.0);
}

void DvnSolver::recordDualFarkasLeaving(double step) {
  recordRay(dualFarkasVec, CoPvec.delta(), step > 0.0 ? -1.0 : 1.0);
}

}  // namespace dorvan
