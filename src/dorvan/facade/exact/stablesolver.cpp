// A single floating-point solve for the refinement.

#include "dorvan/facade/exact/stablesolver.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dorvan/lp/scaler.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

bool allFinite(const VectorBase<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

}  // namespace

SolverStatus StableSolver::solveRealForRational(bool fromScratch) {
  // With a stored basis to start from, the preprocessors are dropped, because a simplifier would
  // cost that basis: attempt discards the solver's basis before it presolves.
  if (fromScratch || !work.basisStored)
    facade.selectPreprocessors();
  else
    facade.dropPreprocessors();
  // Cleared before the LP is set apart, so that holdRealProblemApart does not export the old
  // basis. From here on the flag tells whether this attempt has delivered a basis; a solve without
  // presolving that stops at a limit leaves it false.
  work.basisStored = false;
  if (facade.activeSimplifier != nullptr || facade.activeScaler != nullptr) {
    const ScopedTimer timing(*work.stats.syncTimer);
    // Simplifier and scaler alter the LP inside the solver, so a copy is kept, which
    // ensureRealProblemLoaded brings back below.
    facade.holdRealProblemApart();
    work.rationalFactor.reset();
  }

  primal.setDimension(work.cols.count());
  dual.setDimension(work.rows.count());
  SolverStatus status = SolverStatus::ERROR;
  try {
    status = attempt();
  } catch (const DvnMemoryException&) {
    work.basisStored = false;
    throw;  // no other attempt can do without the memory
  } catch (const std::bad_alloc&) {
    work.basisStored = false;
    throw;
  } catch (...) {
    work.report("Exception thrown during floating-point solve.\n");
    // The assignment of the result never took place, so `status` is still ERROR here.
    work.basisStored = false;
  }
  // No rational number stands for an overflow.
  if (work.basisStored && !(allFinite(dual) && (status != SolverStatus::OPTIMAL || allFinite(primal)))) {
    status = SolverStatus::ERROR;
    work.basisStored = false;
  }
  // Has to wait until basisStored is final: an LP that was set apart is reloaded with the stored
  // basis if there is one, and with the slack basis otherwise.
  facade.ensureRealProblemLoaded();
  return status;
}

SolverStatus StableSolver::attempt() {
  DvnSimplifier* const simplifier = facade.activeSimplifier;
  if (simplifier == nullptr) {
    SolverStatus status = runSimplex();
    // Changed before the tests below, so that the point where the simplex cycled is read, and its
    // basis stored, just like an optimum.
    if (status == SolverStatus::ABORT_CYCLING && work.settings[BoolSetting::ACCEPTCYCLING])
      status = SolverStatus::OPTIMAL;
    if (status == SolverStatus::OPTIMAL) readSolution();
    if (status == SolverStatus::INFEASIBLE) readFarkasRay();
    return status;
  }

  solver.discardBasis();  // it would only have to be dragged through each reduction
  const SettingValues& settings = work.settings;
  switch (simplifier->simplify(solver, settings[RealSetting::EPSILON_ZERO], settings[RealSetting::FPFEASTOL],
                               settings[RealSetting::FPOPTTOL],
                               settings[IntSetting::RATIOTESTER] == RATIO_BOUNDFLIPPING)) {
    // With a simplifier, INFEASIBLE comes without a Farkas ray, whether it is found here or by the
    // simplex below, since neither path calls readFarkasRay.
    case DvnSimplifier::INFEASIBLE: return SolverStatus::INFEASIBLE;
    case DvnSimplifier::DUAL_INFEASIBLE: return SolverStatus::INFEASIBLE_OR_UNBOUNDED;
    case DvnSimplifier::UNBOUNDED: return SolverStatus::UNBOUNDED;
    case DvnSimplifier::VANISHED: postsolve(true); return SolverStatus::OPTIMAL;
    case DvnSimplifier::SUCCESS: break;
  }
  const SolverStatus status = runSimplex();
  if (status == SolverStatus::OPTIMAL) postsolve(false);
  return status;
}

SolverStatus StableSolver::runSimplex() {
  if (facade.activeScaler != nullptr) {
    facade.activeScaler->scaleProblem(solver, false);
    // The numbers in the matrix have changed, so neither the factorization nor the initialized
    // state of the solver fits them any more.
    Dorvan::noteRescaling(solver);
  }
  work.report("\n");
  const SolverStatus status = facade.runRealSimplex();
  work.report("\n");
  return status;
}

void StableSolver::readSolution() {
  solver.primalSolution(primal);
  solver.dualSolution(dual);
  if (solver.scaledFlag) {
    solver.scaler->toOriginalPrimal(solver, primal);
    solver.scaler->toOriginalDual(solver, dual);
  }
  work.storeSolverBasis();
}

void StableSolver::readFarkasRay() {
  solver.dualFarkasRay(dual);
  if (solver.scaledFlag) solver.scaler->toOriginalDual(solver, dual);
  work.storeSolverBasis();
}

void StableSolver::postsolve(bool vanished) {
  StoredSolution<double> solution;
  // If presolving left nothing to solve, the simplex has not run and there is no result to read;
  // undoPresolving then starts from an empty solution.
  if (!vanished) facade.readUnscaledResult(solver, solution);
  facade.undoPresolving(solution, true);
  primal = std::move(solution.primalValues);
  dual = std::move(solution.dualValues);
}

void StableSolver::setWorkingTolerances() {
  solver.setFeastol(work.settings[RealSetting::FPFEASTOL]);
  solver.setOpttol(work.settings[RealSetting::FPOPTTOL]);
}

}  // namespace dorvan
