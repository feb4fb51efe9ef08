/*
 * Applies each structural change to the rational LP, to the solver in doubles, to the bound kinds
 * and, while a basis is stored, to its statuses. Changes to the matrix also reset the rational
 * factorization, whereas new limits or objective values leave it alone, since the basis matrix
 * does not depend on them. A transformation calls keepProblem, appends and alters what it needs,
 * and ends with restoreProblem, which cuts off the additions before it writes the old values back.
 */
#include "dorvan/facade/exact/workspace.h"

#include <algorithm>

namespace dorvan {
namespace {

template <class R>
void shrink(DvnLPBase<R>& lp, int rowCount, int colCount) {
  // What was appended stands at the end, so cutting the tail is enough. The spans include both
  // ends: going from 7 columns to 5 erases columns 5 and 6.
  if (lp.colCount() > colCount) lp.eraseColSpan(colCount, lp.colCount() - 1);
  if (lp.rowCount() > rowCount) lp.eraseRowSpan(rowCount, lp.rowCount() - 1);
}

}  // namespace

ExactWorkspace::ExactWorkspace(Dorvan& facade)
    : facade(facade),
      settings(facade.settings),
      stats(facade.runStats),
      lp(*facade.rationalProblem),
      solver(facade.mainSolver),
      rationalFactor(facade.rationalFactor),
      rows(DvnId::ROW, lp, solver, facade.rowBoundKinds, facade.storedRowStatus),
      cols(DvnId::COLUMN, lp, solver, facade.colBoundKinds, facade.storedColStatus),
      basisStored(facade.basisStored) {
  assert(facade.realProblemLoaded() && !facade.realProblemScaled());
}

std::optional<SolverStatus> ExactWorkspace::checkStopLimits() const {
  if (facade.remainingTime() <= 0.0) return SolverStatus::ABORT_TIME;
  // A negative limit means none, while a limit of 0 is reached at once.
  const auto reached = [this](IntSetting limit, int count) { return settings[limit] >= 0 && count >= settings[limit]; };
  if (reached(IntSetting::ITERLIMIT, stats.iterationCount) || reached(IntSetting::REFLIMIT, stats.refinementCount) ||
      reached(IntSetting::STALLREFLIMIT, stats.stallingRefinementCount))
    return SolverStatus::ABORT_ITER;
  return std::nullopt;
}

// Solutions

void ExactWorkspace::computeSlacks(ExactSolution& sol) const {
  sol.slackValues.setDimension(rows.count(), false);
  lp.calculateRowActivity(sol.primalValues, sol.slackValues);
}

void ExactWorkspace::computeReducedCosts(ExactSolution& sol) const {
  sol.reducedCosts.setDimension(cols.count(), false);
  // The objective has to be in place first, since the next call subtracts y A from what the vector
  // holds.
  lp.objectiveVector(sol.reducedCosts);
  lp.deductDualActivity(sol.dualValues, sol.reducedCosts);
}

void ExactWorkspace::truncate(ExactSolution& sol) const {
  if (sol.primalValid) {
    sol.primalValues.setDimension(cols.count());
    sol.slackValues.setDimension(rows.count());
  }
  if (sol.dualValid) {
    sol.reducedCosts.setDimension(cols.count());
    sol.dualValues.setDimension(rows.count());
  }
  if (sol.primalRayValid) sol.primalRay.setDimension(cols.count());
  if (sol.dualFarkasValid) sol.dualFarkasRay.setDimension(rows.count());
}

// The basis

void ExactWorkspace::loadStoredBasis() {
  // Without a stored basis the solver keeps whatever basis it has.
  if (!basisStored) return;
  assert(std::ssize(rows.status) == solver.rowCount() && std::ssize(cols.status) == solver.colCount());
  facade.installInSolver(rows.status.data(), cols.status.data());
}

void ExactWorkspace::storeSolverBasis() {
  facade.exportSolverBasis();
  basisStored = true;
}

Array<int> ExactWorkspace::basicVariables() const {
  Array<int> basic;
  basic.reserve(rows.count());
  // The encoding keeps rows apart from columns, which start at 0: basic rows 0 and 2 with basic
  // column 1 give -1, -3, 1. The fixed order lets factorize recognize the same basis by comparing
  // the arrays.
  for (int i = 0; i < rows.count(); ++i)
    if (rows.status[i] == VarStatus::BASIC) basic.push_back(-1 - i);
  for (int j = 0; j < cols.count(); ++j)
    if (cols.status[j] == VarStatus::BASIC) basic.push_back(j);
  return basic;
}

FactorStatus ExactWorkspace::factorize(Array<int> basicVariables) {
  // A factorization that ran out of time counts as not loaded, so it is tried again even for the
  // same basis. Any other outcome, a failure included, is returned for that basis without new
  // work.
  const bool loaded = rationalFactor.status() != FACTOR_UNLOADED && rationalFactor.status() != FACTOR_TIME_LIMIT;
  // After a change in the number of rows the old factorization is useless even if the indices
  // agree, so control falls through to a new one.
  if (loaded && rationalFactor.dimension() != rows.count())
    report(DvnOut::WARNING, "Warning: dimensioning error in rational matrix factorization (recovered).\n");
  else if (loaded && basicVariables == facade.rationalBasisIndices)
    return rationalFactor.status();

  facade.rationalBasisIndices = std::move(basicVariables);
  facade.factorizeRationalBasis();
  return rationalFactor.status();
}

void ExactWorkspace::limitFactorTime() { facade.limitRationalFactorTime(); }

// Changes

void ExactWorkspace::setMaxObjectiveAt(int j, const Rational& value) {
  lp.setMaxObjectiveAt(j, value);
  solver.setMaxObjectiveAt(j, value.toDouble());
}

void ExactWorkspace::appendEquation(const SVectorBase<Rational>& entries, VarStatus status) {
  lp.appendRowFromParts(0, entries, 0);
  solver.appendRowFromParts(0.0, DSVectorBase<double>(entries), 0.0);
  rows.kinds.push_back(BOUND_EQUAL);
  // One more row calls for one more basic variable, so the statuses remain a basis only if this
  // one is BASIC or a column that goes with the row is.
  if (basisStored) rows.status.push_back(status);
  rationalFactor.reset();
}

void ExactWorkspace::appendColumns(const LPColSetBase<Rational>& columns, std::span<const BoundKind> kinds,
                                   std::span<const VarStatus> statuses) {
  const int first = cols.count();
  lp.appendCols(columns);
  solver.appendCols(LPColSetBase<double>(columns));
  cols.kinds.insert(cols.kinds.end(), kinds.begin(), kinds.end());
  // Must follow the insertion of the kinds. An absent limit becomes infinite in the real LP by its
  // kind, whatever number the converted column carried for it.
  for (int j = first; j < cols.count(); ++j) cols.mirrorLimits(j);
  if (basisStored) cols.status.insert(cols.status.end(), statuses.begin(), statuses.end());
  rationalFactor.reset();
}

void ExactWorkspace::appendColumn(const Rational& maxObjective, const Rational& lower,
                                  const SVectorBase<Rational>& entries, const Rational& upper, BoundKind kind,
                                  VarStatus status) {
  LPColSetBase<Rational> column(1, entries.size());
  // The objective is handed over in the sense of the LP: a maximization value of 3 goes in as -3
  // when the LP minimizes.
  column.append(lower, entries, upper, maximizing() ? maxObjective : -maxObjective);
  appendColumns(column, {&kind, 1}, {&status, 1});
}

void ExactWorkspace::shrinkTo(int rowCount, int colCount) {
  // Returning here also spares the rational factorization, which is reset below.
  if (rowCount == rows.count() && colCount == cols.count()) return;
  shrink(lp, rowCount, colCount);
  shrink<double>(solver, rowCount, colCount);
  for (Variables* variables : {&rows, &cols}) {
    variables->kinds.resize(variables->count());
    variables->status.resize(variables->count());
  }
  rationalFactor.reset();
}

void ExactWorkspace::restoreProblem(const KeptProblem& kept) {
  // The dimensions of the kept vectors tell the old counts. Shrinking comes first because
  // restoreLimits replaces whole vectors, which must match the rows and columns present.
  shrinkTo(kept.rows.lower.dimension(), kept.cols.lower.dimension());
  rows.restoreLimits(kept.rows);
  cols.restoreLimits(kept.cols);
  for (int j = 0; j < cols.count(); ++j) setMaxObjectiveAt(j, kept.maxObjective[j]);
}

}  // namespace dorvan
