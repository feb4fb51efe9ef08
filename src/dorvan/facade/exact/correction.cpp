// One correction of the refinement: scale the errors up, solve for them in floating point, scale the answer down.

#include <algorithm>

#include "dorvan/facade/exact/equalityform.h"
#include "dorvan/facade/exact/refinement.h"

namespace dorvan {
namespace {

/// Beyond this scale the numbers of a correction problem lie too far apart for the presolver.
constexpr double LARGEST_PRESOLVED_SCALE = 1e20;

/// value * scale as a double. Whatever reaches `threshold` in magnitude becomes `huge`, with its sign.
double magnify(const Rational& value, const Rational& scale, double threshold, double huge) {
  const double product = (value * scale).toDouble();
  // The conversion truncates, so comparing the double is as good as comparing the fraction.
  return std::abs(product) >= threshold ? std::copysign(huge, product) : product;
}

}  // namespace

SolverStatus Refinement::correct() {
  loadCorrectionLimits();
  loadCorrectionObjective();
  const SolverStatus status = solveCorrection();
  if (status != SolverStatus::OPTIMAL) return status;

  // The multipliers decide where the variables that the solve holds FIXED rest.
  const int dualCount = correctDual();
  settleFixedStatuses();
  const int primalCount = correctPrimal();
  if (primalCount + dualCount > 0)
    work.report(DvnOut::HIGH, "Corrected ", primalCount, " primal variables and ", dualCount, " dual values.\n");
  return status;
}

/// The scale that brings `violation` to about 1, as far as `scale` may grow in one round.
Rational Refinement::nextScale(const Rational& scale, const Rational& violation) const {
  Rational next = scale * work.exactMaxScaleIncr();
  if (!violation.isZero()) next = std::min(next, 1 / violation);
  if (work.settings[BoolSetting::POWERSCALING]) next.roundUpToPowerOfTwo();
  return next;
}

void Refinement::loadCorrectionLimits() {
  // A wrong reduced cost announces a pivot, which may move the values far; so it too holds the primal scale back.
  primalScale = nextScale(primalScale, std::max(std::max(colErrors.primal, rowErrors.primal), colErrors.dual));
  if (primalScale > 1)
    work.report(DvnOut::HIGH, "Scaling primal by ", primalScale, ".\n");
  else
    primalScale = 1;

  const double infty = work.settings[RealSetting::INFTY];
  const auto load = [&](Variables& variables, const Errors& errors) {
    for (int k = variables.count() - 1; k >= 0; --k) {
      if (variables.hasLower(k)) variables.setRealLower(k, magnify(errors.modLower[k], primalScale, infty, infinity));
      if (variables.hasUpper(k)) variables.setRealUpper(k, magnify(errors.modUpper[k], primalScale, infty, infinity));
    }
  };
  load(work.cols, colErrors);
  load(work.rows, rowErrors);
}

void Refinement::loadCorrectionObjective() {
  dualScale = std::min(nextScale(dualScale, std::max(colErrors.dual, rowErrors.dual)), primalScale);
  if (dualScale >= 1)
    work.report(DvnOut::HIGH, "Scaling dual by ", dualScale, ".\n");
  else
    dualScale = 1;

  const double infty = work.settings[RealSetting::INFTY];
  for (int j = work.cols.count() - 1; j >= 0; --j)
    work.solver.setObjectiveAt(j, magnify(sol.reducedCosts[j], dualScale, infty, infty));
  // A row objective weighs the negated activity. That of an equation would only add a constant.
  for (int i = work.rows.count() - 1; i >= 0; --i)
    work.solver.setRowObjectiveAt(i, work.rows.isFixed(i) ? 0.0 : -magnify(sol.dualValues[i], dualScale, infty, infty));
}

SolverStatus Refinement::solveCorrection() {
  work.report("Refined floating-point solve . . .\n");
  equalityForm.preferBasicSlackColumns();
  if (work.solver.basis().status < BasisStatus::REGULAR) work.loadStoredBasis();

  RunStatistics& stats = work.stats;
  const int iterationsBefore = stats.iterationCount;
  const SolverStatus status = solveInFloatingPoint(std::max(primalScale, dualScale) > LARGEST_PRESOLVED_SCALE);
  ++stats.refinementCount;
  if (stats.iterationCount > iterationsBefore) {
    factorSolNewBasis = true;
    stallCount = 0;
    stats.pivotingRefinementCount = stats.refinementCount;
  } else {
    ++stallCount;
    ++stats.stallingRefinementCount;
  }
  return status;
}

/// A nonbasic column goes exactly to its bound, whatever the doubles say. Returns the number of columns that moved.
int Refinement::correctPrimal() {
  const Rational inverseScale = 1 / primalScale;
  correction.clear();
  int nonzeros = 0;
  for (int j = work.cols.count() - 1; j >= 0; --j) {
    Rational& x = sol.primalValues[j];
    if (const Rational* held = work.cols.heldValue(j)) {
      if (x != *held) {
        correction.appendEntry(j, *held - x);
        x = *held;
      }
    } else if (real.primal[j] != 0.0) {
      Rational step = real.primal[j] * inverseScale;
      x += step;
      correction.appendEntry(j, std::move(step));
    }
    nonzeros += !x.isZero();
  }

  if (correction.size() < nonzeros)
    work.lp.accumulateRowActivity(correction, sol.slackValues);
  else
    work.computeSlacks(sol);
  return correction.size();
}

/// Returns the number of dual values that moved.
int Refinement::correctDual() {
  const Rational factor = -1 / dualScale;
  correction.clear();
  for (int i = work.rows.count() - 1; i >= 0; --i) {
    if (real.dual[i] == 0.0) continue;
    Rational negatedStep = real.dual[i] * factor;
    sol.dualValues[i] -= negatedStep;
    correction.appendEntry(i, std::move(negatedStep));
  }
  work.lp.accumulateDualActivity(correction, sol.reducedCosts);
  return correction.size();
}

}  // namespace dorvan
