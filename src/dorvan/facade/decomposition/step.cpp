// One simplex solve of the decomposition, on the original, the reduced or the complementary problem. Unlike an attempt
// of the floating-point path it leaves the solver's modes as they are, and it yields a basis, not a solution: after
// preprocessing, the problem is loaded back and solved again from the basis found. The facade's stored basis serves to
// carry that basis over.

#include "dorvan/facade/decomposition/decompositionsolver.h"
#include "dorvan/lp/scaler.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

// VANISHED means that presolving left nothing to solve, so it counts as optimal and goes on to
// postsolving. UNKNOWN makes evaluateDecompStep forget the stored basis.
SolverStatus statusAfterPresolving(DvnSimplifier::Outcome outcome) {
  switch (outcome) {
    case DvnSimplifier::INFEASIBLE: return SolverStatus::INFEASIBLE;
    case DvnSimplifier::DUAL_INFEASIBLE: return SolverStatus::INFEASIBLE_OR_UNBOUNDED;
    case DvnSimplifier::UNBOUNDED: return SolverStatus::UNBOUNDED;
    case DvnSimplifier::VANISHED: return SolverStatus::OPTIMAL;
    default: return SolverStatus::UNKNOWN;
  }
}

}  // namespace

// Prepares, scales, runs and evaluates. The evaluation may call this method again on the reloaded
// problem, without preprocessing and from the stored basis if there is one. Such a chain ends once
// neither simplifier nor scaler is active, because then no copy of the problem is taken.
SolverStatus DecompositionSolver::solveDecompStep(DvnSolver& solver, SLUFactor& factor, bool discardBasisFirst,
                                                  bool usePreprocessing) {
  const DvnSimplifier::Outcome outcome = prepareStep(solver, discardBasisFirst, usePreprocessing);
  if (outcome != DvnSimplifier::SUCCESS)
    return evaluateDecompStep(solver, factor, statusAfterPresolving(outcome), outcome == DvnSimplifier::VANISHED);

  if (facade.activeScaler != nullptr) {
    // Scaling changes the solver's LP in place, after prepareStep has set the unscaled copy aside.
    // The solver must then be told that what it computed from the old values is void.
    facade.activeScaler->scaleProblem(solver, true);
    Dorvan::noteRescaling(solver);
  }
  return evaluateDecompStep(solver, factor, runSimplex(solver, factor), false);
}

DvnSimplifier::Outcome DecompositionSolver::prepareStep(DvnSolver& solver, bool discardBasisFirst,
                                                        bool usePreprocessing) {
  const ScopedTimer timing(*stats.preprocessTimer);
  // The complementary optimum is judged by its sign, which an offset would spoil.
  const double offset = decompStage == STAGE_COMPLEMENTARY ? 0.0 : settings[RealSetting::OBJ_OFFSET];
  solver.setObjOffset(offset);
  // The limit is set for a minimisation of the original problem without preprocessing; in other
  // cases infinity clears what an earlier step may have left.
  const bool limited = decompStage == STAGE_ORIGINAL && !usePreprocessing && solver.sense() == SENSE_MIN;
  solver.setObjectiveLimit(limited ? settings[RealSetting::OBJLIMIT_UPPER] : infinity);

  if (discardBasisFirst) {
    // With the flag cleared, a later reloadWorkProblem starts from a slack basis, unless
    // postsolving has stored a new one.
    facade.basisStored = false;
    try {
      solver.discardBasis();
    } catch (const DvnException& exception) {
      messages << "Caught exception <" + exception.message() + "> during simplify and solve.\n";
    }
  }

  if (usePreprocessing)
    facade.selectPreprocessors();
  else
    facade.dropPreprocessors();
  DvnSimplifier* const simplifier = facade.activeSimplifier;
  // The copy must precede simplify, which works on the solver's own LP. Its existence also tells
  // evaluateDecompStep that the result belongs to a transformed problem.
  if (simplifier != nullptr || facade.activeScaler != nullptr)
    decompWorkProblem = std::make_unique<DvnLPBase<double>>(solver);
  if (simplifier == nullptr) return DvnSimplifier::SUCCESS;

  const DvnSimplifier::Outcome outcome =
      simplifier->simplify(solver, settings[RealSetting::EPSILON_ZERO], settings[RealSetting::FEASTOL],
                           settings[RealSetting::OPTTOL], false);
  // The presolved problem's values lack what presolving moved into the constant. A repeat without
  // a simplifier sets the plain offset again.
  solver.setObjOffset(offset + simplifier->objectiveOffset());
  return outcome;
}

SolverStatus DecompositionSolver::runSimplex(DvnSolver& solver, SLUFactor& factor) {
  // The limits are renewed before each run, so a repeated solve gets only what the earlier ones
  // left over.
  solver.setTimeLimit(facade.remainingTime());
  solver.setIterationLimit(facade.remainingIterations());
  const SolverStatus status = facade.solveGuarded(solver, &errorStream());

  if (decompStage == STAGE_COMPLEMENTARY) {
    // Complementary iterations are counted apart and do not enter the general simplex statistics.
    stats.decompComplementaryIterations += solver.iterations();
  } else {
    stats.addSimplexRun(solver, factor, facade.basisStored);
    (decompStage == STAGE_ORIGINAL ? stats.decompInitialIterations : stats.decompReducedIterations) +=
        solver.iterations();
  }
  return status;
}

SolverStatus DecompositionSolver::evaluateDecompStep(DvnSolver& solver, SLUFactor& factor, SolverStatus status,
                                                     bool vanished) {
  const bool preprocessed = decompWorkProblem != nullptr;
  const bool hasBasis = solver.basis().status != BasisStatus::NO_PROBLEM;
  using enum SolverStatus;
  switch (status) {
    case OPTIMAL:
    case ABORT_DECOMP_ITER:
    case ABORT_DEGENERACY:
      // These three stops leave a basis worth keeping. After preprocessing it is carried back and
      // serves as the start of another solve.
      if (preprocessed) return postsolveDecompStep(solver, factor, vanished);
      facade.basisStored = hasBasis;
      return status;
    case UNBOUNDED:
    case INFEASIBLE:
    case INFEASIBLE_OR_UNBOUNDED:
      if (!preprocessed) facade.basisStored = hasBasis;
      [[fallthrough]];
    case ABORT_CYCLING:
    case SINGULAR:
      // A verdict on the preprocessed problem is not passed on; the original is loaded back and
      // solved itself. Without preprocessing, cycling and singularity return with the basisStored
      // flag unchanged.
      if (!preprocessed) return status;
      reloadWorkProblem(solver);
      return solveDecompStep(solver, factor, false, false);
    case ABORT_TIME:
    case ABORT_ITER:
    case ABORT_VALUE:
    case REGULAR:
    case RUNNING:
      // After presolving, the basis has the dimensions of the presolved problem and cannot be
      // stored for this one; scaling alone keeps them. The export must come before the reload
      // below, which replaces the solver's basis and imports the stored statuses.
      facade.basisStored = hasBasis && facade.activeSimplifier == nullptr;
      if (facade.basisStored) facade.exportSolverBasis(solver);
      break;
    default: facade.basisStored = false;
  }
  if (preprocessed) reloadWorkProblem(solver);
  return status;
}

// Only the basis, left in the facade's stored statuses, outlives this method; the solution vectors
// are discarded. If presolving removed the whole problem, there is no solver result to read and
// the presolver starts from an empty solution. The reload waits until the end because it
// overwrites the result being read.
SolverStatus DecompositionSolver::postsolveDecompStep(DvnSolver& solver, SLUFactor& factor, bool vanished) {
  try {
    StoredSolution<double> solution;
    if (!vanished) facade.readUnscaledResult(solver, solution);
    if (facade.activeSimplifier != nullptr) facade.undoPresolving(solution, solver.status() == SolverStatus::OPTIMAL);
  } catch (const DvnException& exception) {
    messages << "Caught exception <" + exception.message() +
                    "> during unsimplification. Resolving without simplifier and scaler.\n";
  } catch (...) {
    messages << "Caught unknown exception during unsimplification. Resolving without simplifier and scaler.\n";
  }
  reloadWorkProblem(solver);
  return solveDecompStep(solver, factor, false, false);
}

void DecompositionSolver::reloadWorkProblem(DvnSolver& solver) {
  // Moving the pointer out leaves decompWorkProblem null, so the next evaluation takes the problem
  // as not preprocessed.
  const auto lp = std::move(decompWorkProblem);
  // The second argument asks for a slack basis if none is stored; otherwise the stored statuses
  // are imported.
  solver.loadProblem(std::move(*lp), !facade.basisStored);
  if (facade.basisStored) solver.importBasis(facade.storedRowStatus.data(), facade.storedColStatus.data());
}

}  // namespace dorvan
