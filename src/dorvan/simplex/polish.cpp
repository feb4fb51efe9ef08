// Solution polishing. A variable that is held at a bound with a reduced cost of zero can be released by a primal pivot
// that keeps the solution optimal. Polishing releases those that its mode wants basic, sweep after sweep.

#include <cmath>

#include "dorvan/simplex/variable.h"

namespace dorvan {
namespace {

int countWantedBasics(const DvnSolver& solver) {
  int count = 0;
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    for (int i = 0; i < countOf(solver, kind); ++i) {
      count += isDualStatus(solver.descriptor.statuses(kind)[i]) && solver.polishingWantsBasic(idOf(solver, kind, i));
    }
  }
  return count;
}

bool isCandidate(const DvnSolver& solver, const DvnId& id, double reducedCost) {
  const VectorStatus status = solver.statusOf(id);
  return (status == VectorStatus::PRIMAL_AT_LOWER || status == VectorStatus::PRIMAL_AT_UPPER) &&
         relEqual(reducedCost, 0.0, ThreadTolerances::zeroEps()) && solver.polishingWantsBasic(id) &&
         !solver.isIterationLimitReached();
}

void sweepNonbasics(DvnSolver& solver) {
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    for (int i = 0; i < countOf(solver, kind); ++i) {
      const Variable v = variableOf(solver, kind, i);
      const DvnId id = idOf(solver, kind, i);
      if (!isCandidate(solver, id, v.objective - v.price())) continue;
      solver.polishIterations += solver.enter(id, true);
      solver.clearUpdateVectors();
    }
  }
}

void sweepPositions(DvnSolver& solver) {
  for (int k = 0; k < solver.dimension(); ++k) {
    if (!isCandidate(solver, solver.basisIds[k], solver.Fvec[k])) continue;
    solver.polishIterations += solver.leave(k, true);
    solver.clearUpdateVectors();
  }
}

}  // namespace

bool DvnSolver::polishingWantsBasic(const DvnId& id) const {
  if (polishingMode == POLISH_OFF) return false;
  const bool wantsSlacks = polishingMode == POLISH_MAX_BASIC_SLACK;
  if (id.isRow()) return wantsSlacks;
  if (integralityFlags.size() != colCount()) return !wantsSlacks;
  // A continuous column counts as a slack.
  return (integralityFlags[indexOf(id)] == 0) == wantsSlacks;
}

void DvnSolver::polishSolution() {
  if (polishingMode == POLISH_OFF || status() != OPTIMAL) return;
  log(messageOut, DvnOut::HIGH, " --- perform solution polishing\n");
  pricingMode = PRICE_ALL;
  setAlgorithmType(representation == COLUMN ? ENTER : LEAVE);
  initialize();
  clearUpdateVectors();
  instableEnter = instableLeave = false;
  ratioTester->prepareForType(algorithmType);

  // Pivots that gain nothing could go on for ever.
  for (int before = -1, wanted = countWantedBasics(*this); wanted > before; wanted = countWantedBasics(*this)) {
    before = wanted;
    representation == COLUMN ? sweepNonbasics(*this) : sweepPositions(*this);
  }
  log(messageOut, DvnOut::NORMAL, " --- finished solution polishing (", polishIterations, " pivots)\n");
  setBasisStatus(DvnBasis::OPTIMAL);
}

}  // namespace dorvan
