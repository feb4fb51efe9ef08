// From the claims of the floating-point solver to proofs.

#include "dorvan/facade/exact/auxiliary.h"
#include "dorvan/facade/exact/exactsolver.h"
#include "dorvan/facade/exact/farkasbox.h"
#include "dorvan/facade/exact/refinement.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan {
namespace {

constexpr const char* RAY_FOUND = "Dual infeasible.  Primal unbounded ray available.\n";
constexpr const char* FARKAS_PROOF_FOUND = "Primal infeasible.  Dual Farkas ray available.\n";

}  // namespace

/// Each claim is examined at most once, so there are at most three rounds.
SolverStatus ExactSolver::refineUntilProven() {
  while (true) {
    const SolverStatus claim = Refinement(work, equalityForm, sol, unrefuted).refineRationalSolution();
    if (claim == SolverStatus::OPTIMAL) work.report("Solved to optimality.\n");
    if (claim != SolverStatus::UNBOUNDED && claim != SolverStatus::INFEASIBLE) return claim;
    if (!unrefuted.covers(claim)) {
      work.report("Terminating without success.\n");
      return SolverStatus::ERROR;
    }
    if (const auto status = claim == SolverStatus::UNBOUNDED ? examineUnboundedness() : examineInfeasibility())
      return *status;
    if (const auto stop = work.checkStopLimits()) return *stop;
  }
}

std::optional<SolverStatus> ExactSolver::examineUnboundedness() {
  ExactSolution ray;
  const Verdict hasRay = testUnboundedness(ray);
  if (hasRay.failure == SolverStatus::ERROR) work.report("Error while testing for unboundedness.\n");
  if (hasRay.failure) return hasRay.failure;
  work.report(hasRay.confirmed ? RAY_FOUND : "Dual feasible.  Rejecting primal unboundedness.\n");
  unrefuted.unbounded = hasRay.confirmed;

  const Verdict infeasible = testFeasibility();
  if (hasRay.confirmed) adoptRay(ray);
  if (infeasible.failure == SolverStatus::ERROR) work.report("Error while testing for feasibility.\n");
  if (infeasible.failure) return infeasible.failure;
  if (infeasible.confirmed) {
    work.report(FARKAS_PROOF_FOUND);
    return SolverStatus::INFEASIBLE;
  }
  if (hasRay.confirmed) {
    work.report("Primal feasible and unbounded.\n");
    return SolverStatus::UNBOUNDED;
  }
  work.report("Primal feasible and bounded.\n");
  return std::nullopt;
}

std::optional<SolverStatus> ExactSolver::examineInfeasibility() {
  // The basis that made the claim tells more about the LP than those of the auxiliary problems.
  storeBasisBackup();
  const ScopeExit restoreBasis([this] { restoreBasisBackup(); });

  const Verdict infeasible =
      keepsProvingFarkasRay() ? Verdict{.confirmed = true, .failure = std::nullopt} : testFeasibility();
  if (infeasible.failure == SolverStatus::ERROR) work.report("Error while testing for infeasibility.\n");
  if (infeasible.failure) return infeasible.failure;
  if (!infeasible.confirmed) {
    unrefuted.infeasible = false;
    work.report("Primal feasible.  Optimizing again.\n");
    return std::nullopt;
  }
  if (work.settings[BoolSetting::TESTDUALINF] && !examineDualInfeasibility()) return SolverStatus::ERROR;
  work.report(FARKAS_PROOF_FOUND);
  return SolverStatus::INFEASIBLE;
}

/// A limit that stops this test takes nothing away from the proof of infeasibility.
bool ExactSolver::examineDualInfeasibility() {
  ExactSolution ray;
  const Verdict hasRay = testUnboundedness(ray);
  if (hasRay.failure == SolverStatus::ERROR) {
    work.report("Error while testing for dual infeasibility.\n");
    return false;
  }
  if (hasRay.confirmed) {
    work.report(RAY_FOUND);
    adoptRay(ray);
  } else if (ray.dualValid) {
    work.report("Dual feasible.  Storing dual multipliers.\n");
    sol.dualValues = std::move(ray.dualValues);
    sol.reducedCosts = std::move(ray.reducedCosts);
    sol.dualValid = true;
  } else {
    work.report("Not dual infeasible.\n");
  }
  return true;
}

void ExactSolver::adoptRay(ExactSolution& ray) {
  sol.primalRay = std::move(ray.primalRay);
  sol.primalRayValid = true;
}

ExactSolver::Verdict ExactSolver::testUnboundedness(ExactSolution& ray) {
  RayProblem problem(work);
  problem.transformForUnboundedness();
  Verdict verdict{.failure = solveAuxiliary(ray, work.stats.unboundednessRefinementCount)};
  if (!verdict.failure) {
    const Rational& tau = problem.tau(ray);
    verdict.confirmed = tau >= 1;
    if (!verdict.confirmed && tau > work.exactFeastol()) verdict.failure = SolverStatus::ERROR;
  }
  problem.untransformForUnboundedness(ray, verdict.confirmed);
  return verdict;
}

/// A ray of the floating-point solver is approximate, but it often proves the claim as it stands. Then no test is
/// needed, and a test could fail: where the shortfall lies below the smallest double, the auxiliary problem cannot
/// see it.
bool ExactSolver::keepsProvingFarkasRay() {
  if (!sol.dualFarkasValid || !provesInfeasibility(work, sol.dualFarkasRay)) return false;
  sol.primalValid = sol.primalRayValid = sol.dualValid = false;
  return true;
}

ExactSolver::Verdict ExactSolver::testFeasibility() {
  FeasibilityProblem problem(work);
  problem.transformForFeasibility();
  Verdict verdict{.failure = solveAuxiliary(sol, work.stats.feasibilityRefinementCount)};
  if (!verdict.failure) {
    // The refinement stops once the tolerance is met, so only a shortfall beyond it shows that no point is feasible.
    const Rational& tau = problem.tau(sol);
    verdict.confirmed = tau < 1 - work.exactFeastol();
    if (tau < -work.exactFeastol() || tau > 1 + work.exactFeastol()) verdict.failure = SolverStatus::ERROR;
  }
  problem.untransformForFeasibility(sol, verdict.confirmed);
  return verdict;
}

/// Returns why there is no solution, if there is none. Any claim that the problem has no optimum is an error.
std::optional<SolverStatus> ExactSolver::solveAuxiliary(ExactSolution& solution, int& refinementCount) {
  solution.invalidate();
  const int refinementsBefore = work.stats.refinementCount;
  const SolverStatus status = Refinement(work, equalityForm, solution, Acceptance{}).refineRationalSolution();
  refinementCount += work.stats.refinementCount - refinementsBefore;
  if (status == SolverStatus::OPTIMAL) return std::nullopt;
  solution.invalidate();
  return isLimit(status) ? status : SolverStatus::ERROR;
}

void ExactSolver::storeBasisBackup() {
  basisBackupHeld = work.basisStored;
  if (!basisBackupHeld) return;
  backupRowStatus = work.rows.status;
  backupColStatus = work.cols.status;
}

void ExactSolver::restoreBasisBackup() {
  if (!std::exchange(basisBackupHeld, false)) return;
  work.rows.status = std::move(backupRowStatus);
  work.cols.status = std::move(backupColStatus);
  work.basisStored = true;
}

}  // namespace dorvan
