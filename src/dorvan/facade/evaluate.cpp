// The end of a floating-point attempt: its result is either carried back to the user's problem and checked there, or
// serves as the start of another attempt.
//
// The attempts form a short chain. Only the first may presolve or scale for itself, so only it holds the real LP apart.
// A later one is repeated only if its solution fails the check under persistent scaling, which is then undone.

#include "dorvan/facade/certificate.h"
#include "dorvan/facade/dorvan.h"
#include "dorvan/lp/scaler.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

DVectorBase<double>& sized(DVectorBase<double>& vector, int dimension) {
  vector.setDimension(dimension);
  return vector;
}

}  // namespace

void Dorvan::evaluateRealResult(DvnSimplifier::Outcome outcome) {
  if (outcome == DvnSimplifier::VANISHED) {
    currentStatus = SolverStatus::OPTIMAL;
    return storePresolvedSolution();
  }
  if (outcome != DvnSimplifier::SUCCESS) {
    log(messages, DvnOut::NORMAL,
        "simplifier detected infeasibility or unboundedness - solve again without simplifying\n");
    basisStored = false;
    return solveRealWithPreprocessing(false);
  }

  const bool preprocessed = !realProblemLoaded();
  const auto retry = [this](const char* trouble) {
    log(messages, DvnOut::FULL, "encountered ", trouble, " - trying to solve again without simplifying\n");
    solveRealWithPreprocessing(false);
  };
  using enum SolverStatus;
  switch (currentStatus) {
    case OPTIMAL:
      collectRealSolution(preprocessed || realProblemScaled());
      // The postsolved basis has yet to be factorized and polished, unless the check has led to another attempt.
      if (preprocessed && presolveApplied) solveRealWithPreprocessing(false);
      return;
    case UNBOUNDED:
    case INFEASIBLE:
    case INFEASIBLE_OR_UNBOUNDED:
      if (preprocessed) return resolveWithoutPreprocessing();
      collectRealSolution(false);
      return rejectUnprovenRay();
    case ABORT_CYCLING: return preprocessed ? retry("cycling") : collectRealSolution(false);
    case ABORT_TIME:
    case ABORT_ITER:
    case ABORT_VALUE:
    case REGULAR:
    case RUNNING: return collectRealSolution(false);
    case SINGULAR:
      if (preprocessed) return retry("singularity");
      [[fallthrough]];
    default: mainSolver.discardBasis(); basisStored = false;
  }
}

void Dorvan::readSolverResult(const DvnSolver& solver, StoredSolution<double>& solution) {
  const int rows = solver.rowCount();
  const int cols = solver.colCount();
  solver.primalSolution(sized(solution.primalValues, cols));
  solver.rowActivities(sized(solution.slackValues, rows));
  solver.dualSolution(sized(solution.dualValues, rows));
  solver.reducedCosts(sized(solution.reducedCosts, cols));
  if (solution.primalRayValid) solver.primalRay(sized(solution.primalRay, cols));
  if (solution.dualFarkasValid) solver.dualFarkasRay(sized(solution.dualFarkasRay, rows));
  exportSolverBasis(solver);
  basisStored = true;
}

void Dorvan::readUnscaledResult(const DvnSolver& solver, StoredSolution<double>& solution) {
  readSolverResult(solver, solution);
  if (solver.scaledFlag) unscale(solver, solution);
}

void Dorvan::collectRealSolution(bool verify) {
  const bool preprocessed = !realProblemLoaded();
  const bool optimal = currentStatus == SolverStatus::OPTIMAL;
  // A basis is feasible only for the bounds as they have been shifted, and a ray does not survive postsolving.
  const bool unshifted = mainSolver.shift() == 0.0 || mainSolver.shift() < 10.0 * settings[RealSetting::EPSILON_ZERO];
  const BasisStatus basis = mainSolver.basis().status;
  realSolution.primalValid =
      optimal || (unshifted && (basis == BasisStatus::PRIMAL || basis == BasisStatus::UNBOUNDED));
  realSolution.dualValid = optimal || (unshifted && (basis == BasisStatus::DUAL || basis == BasisStatus::INFEASIBLE));
  realSolution.primalRayValid = currentStatus == SolverStatus::UNBOUNDED && !preprocessed;
  realSolution.dualFarkasValid = currentStatus == SolverStatus::INFEASIBLE && !preprocessed;

  readSolverResult(realSolution);
  mainSolver.invalidateNonbasicValue();
  realSolution.primalObjective = realSolution.dualObjective = mainSolver.objValue();

  if (preprocessed) {
    if (mainSolver.scaledFlag) unscaleRealSolution(mainSolver, false);
    if (activeSimplifier != nullptr && !postsolve(realSolution, optimal)) return solveRealWithPreprocessing(false);
    ensureRealProblemLoaded();
  }
  if (realProblemScaled()) unscaleRealSolution(realProblem(), true);
  // The solver values its point in the problem as it has shifted it, and it may end optimal with a shift as large as
  // the tolerance, which a large value multiplies.
  if (realSolution.primalValid) realSolution.primalObjective = realPrimalObjective();
  realSolutionValid = true;
  if (verify) checkAgainstUnpreprocessed();
}

void Dorvan::storePresolvedSolution() {
  realSolution = {};
  if (!postsolve(realSolution, true)) return solveRealWithPreprocessing(false);
  ensureRealProblemLoaded();
  if (realProblemScaled()) unscaleRealSolution(realProblem(), true);

  realSolution.primalObjective = realSolution.dualObjective = realPrimalObjective();
  realSolution.primalValid = realSolution.dualValid = true;
  realSolutionValid = true;
  checkAgainstUnpreprocessed();
}

double Dorvan::realPrimalObjective() const {
  double objective = settings[RealSetting::OBJ_OFFSET];
  for (int j = 0; j < realColCount(); ++j) objective += realObjectiveAt(j) * realSolution.primalValues[j];
  return objective;
}

/// Only the basis is carried back: the proof must be found in the original problem.
void Dorvan::resolveWithoutPreprocessing() {
  log(messages, DvnOut::NORMAL, " --- loading original problem\n");
  StoredSolution<double> reduced;
  readUnscaledResult(mainSolver, reduced);
  if (activeSimplifier != nullptr) postsolve(reduced, false);
  solveRealWithPreprocessing(false);
}

bool Dorvan::postsolve(StoredSolution<double>& solution, bool optimal) {
  try {
    undoPresolving(solution, optimal);
    return true;
  } catch (const DvnException& exception) {
    log(messages, DvnOut::NORMAL, "Caught exception <", exception.message(),
        "> during unsimplification. Resolving without simplifier and scaler.\n");
    return false;
  }
}

void Dorvan::undoPresolving(StoredSolution<double>& solution, bool optimal) {
  basisStored = false;
  activeSimplifier->unsimply(solution.primalValues, solution.dualValues, solution.slackValues, solution.reducedCosts,
                             storedRowStatus.data(), storedColStatus.data(), optimal);
  activeSimplifier->takePostsolvedValues(solution.primalValues, solution.dualValues, solution.slackValues,
                                         solution.reducedCosts);
  storedRowStatus.resize(solution.dualValues.dimension());
  storedColStatus.resize(solution.primalValues.dimension());
  activeSimplifier->postsolvedBasis(storedRowStatus.data(), storedColStatus.data());
  basisStored = true;
}

void Dorvan::unscale(const DvnLPBase<double>& lp, StoredSolution<double>& solution) {
  const DvnScaler& scaler = *lp.scaler;
  scaler.toOriginalPrimal(lp, solution.primalValues);
  scaler.toOriginalSlacks(lp, solution.slackValues);
  scaler.toOriginalDual(lp, solution.dualValues);
  scaler.toOriginalRedCosts(lp, solution.reducedCosts);
  if (solution.primalRayValid) scaler.toOriginalPrimalRay(lp, solution.primalRay);
  if (solution.dualFarkasValid) scaler.toOriginalDualRay(lp, solution.dualFarkasRay);
}

void Dorvan::unscaleRealSolution(const DvnLPBase<double>& lp, bool external) {
  log(messages, DvnOut::NORMAL, " --- unscaling ", external ? "external" : "internal", " solution\n");
  unscale(lp, realSolution);
}

void Dorvan::checkAgainstUnpreprocessed() {
  if (!realSolution.primalValid && !realSolution.dualValid) {
    realSolutionValid = false;
    return;
  }
  log(messages, DvnOut::NORMAL, " --- verifying computed solution\n");
  double bound = 0.0, row = 0.0, dual = 0.0, reducedCost = 0.0, sum = 0.0;
  realBoundViolation(bound, sum);
  realRowViolation(row, sum);
  realDualViolation(dual, sum);
  realReducedCostViolation(reducedCost, sum);
  // A violation as large as the tolerance is within it, as everywhere else in the solver.
  if (std::max(bound, row) <= mainSolver.feastol() && std::max(dual, reducedCost) <= mainSolver.opttol()) return;

  log(messages, DvnOut::FULL, "bound violation: ", bound, ", row violation: ", row, ", dual violation: ", dual,
      ", redcost violation: ", reducedCost, '\n');
  log(messages, DvnOut::NORMAL,
      " --- detected violations in original problem space -- solve again without presolving\n");
  unscaleRealProblem();
  solveRealWithPreprocessing(false);
}

void Dorvan::rejectUnprovenRay() {
  const bool proven = realSolution.primalRayValid
                          ? rayProvesUnbounded(realProblem(), realSolution.primalRay, PROOF_NOISE, mainSolver.opttol())
                          : !realSolution.dualFarkasValid ||
                                multipliersProveInfeasible(realProblem(), realSolution.dualFarkasRay, PROOF_NOISE);
  if (proven) return;

  mainSolver.discardBasis();
  basisStored = false;
  if (attemptFromStoredBasis) {
    log(messages, DvnOut::NORMAL,
        " --- the ray proves nothing in the original problem -- solve again from the slack basis\n");
    return solveRealWithPreprocessing(false);
  }
  log(messages, DvnOut::NORMAL, " --- the ray proves nothing in the original problem\n");
  currentStatus = SolverStatus::ERROR;
  realSolution.invalidate();
  realSolutionValid = false;
}

}  // namespace dorvan
