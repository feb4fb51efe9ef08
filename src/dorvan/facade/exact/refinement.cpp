// The rounds of the refinement: measuring the solution, and deciding whether to stop, to jump or to correct.

#include "dorvan/facade/exact/refinement.h"

#include <algorithm>
#include <climits>

#include "dorvan/facade/exact/shortcuts.h"
#include "dorvan/lu/arithmetic.h"
#include "dorvan/support/rationalsum.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan {
namespace {

/// A round should shrink the violation to this share of the best so far.
constexpr double SIGNIFICANT_REDUCTION = 0.9;
/// After so many rounds in a row that do not, the problem is beyond what doubles can resolve.
constexpr int MAX_FRUITLESS_ROUNDS = 200;
constexpr double ERROR_CORRECTION_GROWTH = 1.1;

}  // namespace

SolverStatus Refinement::refineRationalSolution(int minRounds) {
  const ScopedTimer timing(*work.stats.rationalTimer);
  const ScopeExit cleanUp([this] { work.solver.zeroRowObjectives(); });
  bestViolation = work.exactInfinity();

  SolverStatus status = solveInitially();
  while (status == SolverStatus::OPTIMAL) {
    if (measureViolations()) {
      if (minRounds <= 0) break;
      work.report("Tolerances reached but minRounds forcing additional refinement rounds.\n");
    }
    if (const auto stop = work.checkStopLimits()) return finish(*stop);
    if (!watchProgress()) return SolverStatus::ERROR;

    const Shortcut shortcut = tryShortcuts();
    if (shortcut == Shortcut::SOLVED) break;
    if (shortcut == Shortcut::STOPPED) return finish(SolverStatus::ABORT_TIME);
    if (shortcut == Shortcut::JUMPED) continue;
    status = correct();
    --minRounds;
  }
  if (status != SolverStatus::OPTIMAL) return status;
  work.report("Tolerances reached.\n");
  return finish(status);
}

SolverStatus Refinement::solveInitially() {
  work.report("Initial floating-point solve . . .\n");
  work.loadStoredBasis();
  const SolverStatus status = solveInFloatingPoint(false);
  if (status != SolverStatus::OPTIMAL) return status;

  sol.primalValid = sol.dualValid = true;
  sol.dualValues = real.dual;
  work.computeReducedCosts(sol);
  settleFixedStatuses();
  sol.primalValues.setDimension(work.cols.count(), false);
  for (int j = 0; j < work.cols.count(); ++j) {
    if (const Rational* held = work.cols.heldValue(j))
      sol.primalValues[j] = *held;
    else
      sol.primalValues[j] = real.primal[j];
  }
  work.computeSlacks(sol);
  return status;
}

/// Limits that are equal as doubles need not be equal. Where they differ, the multiplier names the one to rest on, as
/// at an optimum; a variable held at the other would stay dual infeasible in every correction, and no correction could
/// move it, since the gap between its limits rounds to nothing in doubles.
void Refinement::settleFixedStatuses() {
  for (Variables* variables : {&work.rows, &work.cols}) {
    const VectorBase<Rational>& multipliers = variables->multipliers(sol);
    for (int k = 0; k < variables->count(); ++k) {
      VarStatus& status = variables->status[k];
      if (status != VarStatus::FIXED) continue;
      const bool onUpper = !variables->isFixed(k) && work.restingSide(multipliers[k]) < 0;
      status = onUpper ? VarStatus::ON_UPPER : VarStatus::ON_LOWER;
    }
  }
}

SolverStatus Refinement::solveInFloatingPoint(bool noPresolve) {
  work.stats.rationalTimer->stopClock();
  const SolverStatus status = real.solveRealStable(acceptance, noPresolve);
  work.stats.rationalTimer->startClock();
  return interpret(status);
}

SolverStatus Refinement::interpret(SolverStatus realStatus) {
  switch (realStatus) {
    case SolverStatus::OPTIMAL: work.report("Floating-point optimal.\n"); return realStatus;
    case SolverStatus::UNBOUNDED: work.report("Floating-point unbounded.\n"); return realStatus;
    case SolverStatus::INFEASIBLE:
      work.report("Floating-point infeasible.\n");
      sol.dualFarkasValid = work.basisStored;
      if (sol.dualFarkasValid) sol.dualFarkasRay = real.dual;
      return realStatus;
    case SolverStatus::ABORT_TIME:
    case SolverStatus::ABORT_ITER: return realStatus;
    default: return SolverStatus::ERROR;
  }
}

void Refinement::measure(const Variables& variables, Errors& errors) const {
  const VectorBase<Rational>& values = variables.values(sol);
  const VectorBase<Rational>& multipliers = variables.multipliers(sol);
  errors.modLower.setDimension(variables.count(), false);
  errors.modUpper.setDimension(variables.count(), false);
  errors.primal = errors.dual = 0;

  for (int k = 0; k < variables.count(); ++k) {
    const bool onLower = variables.status[k] == VarStatus::ON_LOWER && variables.hasLower(k);
    const bool onUpper = variables.status[k] == VarStatus::ON_UPPER && variables.hasUpper(k);
    if (variables.hasLower(k)) {
      const Rational& gap = errors.modLower[k].setToDifference(variables.lower(k), values[k]);
      if (onLower || gap.sign() > 0) lu::raiseToMagnitude(errors.primal, gap);
    }
    if (variables.hasUpper(k)) {
      const Rational& gap = errors.modUpper[k].setToDifference(variables.upper(k), values[k]);
      if (onUpper || gap.sign() < 0) lu::raiseToMagnitude(errors.primal, gap);
    }
    const bool signAllowed = variables.isFixed(k) || (work.restingSide(multipliers[k]) > 0 ? onLower : onUpper);
    if (!signAllowed) lu::raiseToMagnitude(errors.dual, multipliers[k]);
  }
}

/// Returns whether all are within the tolerances.
bool Refinement::measureViolations() {
  measure(work.cols, colErrors);
  measure(work.rows, rowErrors);
  work.report("Max. bound violation = ", colErrors.primal, "\nMax. row violation = ", rowErrors.primal,
              "\nMax. reduced cost violation = ", colErrors.dual, "\nMax. dual violation = ", rowErrors.dual, '\n');
  return std::max(colErrors.primal, rowErrors.primal) <= work.exactFeastol() &&
         std::max(colErrors.dual, rowErrors.dual) <= work.exactOpttol();
}

const Rational& Refinement::maxViolation() const {
  return std::max(std::max(colErrors.primal, rowErrors.primal), std::max(colErrors.dual, rowErrors.dual));
}

/// Returns whether there is still hope.
bool Refinement::watchProgress() {
  bestViolation *= SIGNIFICANT_REDUCTION;
  if (maxViolation() <= bestViolation) {
    bestViolation = maxViolation();
    fruitlessRounds = 0;
    return true;
  }
  work.report(DvnOut::HIGH, "Failed to reduce violation significantly.\n");
  if (++fruitlessRounds < MAX_FRUITLESS_ROUNDS) return true;
  work.report("The refinement does not converge.\n");
  return false;
}

Refinement::Shortcut Refinement::tryShortcuts() {
  errorCorrection *= ERROR_CORRECTION_GROWTH;
  if (maxViolation().isZero()) return Shortcut::FAILED;

  // A basis that has outlasted a few corrections is probably optimal. Guessing is far cheaper, so it goes first.
  const SettingValues& settings = work.settings;
  const bool factorize = settings[BoolSetting::RATFAC] && stallCount >= settings[IntSetting::RATFAC_MINSTALLS] &&
                         work.basisStored && factorSolNewBasis;
  const bool guess = settings[BoolSetting::RATREC] && (factorize || work.stats.refinementCount >= nextRatrecRefinement);
  if (guess && tryReconstruction()) return Shortcut::SOLVED;
  return factorize ? tryFactorization() : Shortcut::FAILED;
}

/// An error of e singles out a fraction whose denominator is below about 1 / sqrt(e).
bool Refinement::tryReconstruction() {
  work.report("Performing rational reconstruction . . .\n");
  if (reconstructRationalSolution(work, sol, (maxViolation() * errorCorrection).reciprocate())) return true;
  const double next = work.settings[RealSetting::RATREC_FREQ] * work.stats.refinementCount;
  nextRatrecRefinement = static_cast<int>(std::min<double>(next, INT_MAX - 1)) + 1;
  return false;
}

Refinement::Shortcut Refinement::tryFactorization() {
  work.report("Performing rational factorization . . .\n");
  factorSolNewBasis = false;
  switch (computeExactBasicSolution(work, sol)) {
    case BasicSolutionResult::OPTIMAL: return Shortcut::SOLVED;
    case BasicSolutionResult::NOT_OPTIMAL:
      if (!work.settings[BoolSetting::RATFACJUMP]) break;
      work.report("Jumping to exact basic solution.\n");
      return Shortcut::JUMPED;
    case BasicSolutionResult::STOPPED: work.report("Stopped rational factorization.\n"); return Shortcut::STOPPED;
    case BasicSolutionResult::ERROR: break;
  }
  return Shortcut::FAILED;
}

SolverStatus Refinement::finish(SolverStatus status) {
  RationalSum sum;
  for (int j = 0; j < work.cols.count(); ++j) sum.addProduct(work.lp.maxObjectiveAt(j), sol.primalValues[j]);
  sum.moveTo(sol.primalObjective);
  if (!work.maximizing()) sol.primalObjective.negate();
  sol.primalObjective += work.lp.objOffset();
  sol.dualObjective = sol.primalObjective;
  return status;
}

}  // namespace dorvan
