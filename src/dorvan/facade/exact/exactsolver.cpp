// The frame of an exact solve: what is set up before the refinement and taken down after it.

#include "dorvan/facade/exact/exactsolver.h"

#include "dorvan/facade/certificate.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan {
namespace {

bool isConclusive(SolverStatus status) {
  return status == SolverStatus::OPTIMAL || status == SolverStatus::UNBOUNDED || status == SolverStatus::INFEASIBLE;
}

/// Changes a setting until the result goes out of scope.
auto overrideSetting(Dorvan& facade, IntSetting setting, int value) {
  const int saved = facade.intSetting(setting);
  facade.setIntSetting(setting, value);
  return ScopeExit([&facade, setting, saved] { facade.setIntSetting(setting, saved); });
}

}  // namespace

void Dorvan::solveExactRational() {
  const ScopedTimer timing(*runStats.solveTimer);
  solveModeUsed = SOLVE_RATIONAL;
  currentStatus = ExactSolver(*this).solve();
  if (currentStatus == SolverStatus::INFEASIBLE && !farkasRayStandsTheTolerance()) {
    log(messages, DvnOut::NORMAL, "The Farkas ray proves nothing in the original problem.\n");
    currentStatus = SolverStatus::ERROR;
  }
  rationalSolutionValid = isConclusive(currentStatus);
}

/// Refined only as far as a tolerance, the feasibility test can end with multipliers that prove nothing. They are held
/// to what a floating-point proof must show.
bool Dorvan::farkasRayStandsTheTolerance() const {
  if (exactFeastol.isZero() || !rationalSolution.dualFarkasValid) return true;
  const DVectorBase<Rational>& exact = rationalSolution.dualFarkasRay;
  DVectorBase<double> ray(exact.dimension());
  for (int i = 0; i < ray.dimension(); ++i) ray[i] = exact[i].toDouble();
  return multipliersProveInfeasible(DvnLPBase<double>(*rationalProblem), ray, PROOF_NOISE);
}

SolverStatus ExactSolver::solve() {
  if (work.solver.rowCount() != work.rows.count() || work.solver.colCount() != work.cols.count()) {
    work.report("The real and the rational LP differ in size.\n");
    return SolverStatus::ERROR;
  }
  if (work.rows.hasCrossedLimits() || work.cols.hasCrossedLimits()) {
    work.report("Primal infeasible.  Bounds or sides contradict each other.\n");
    return SolverStatus::INFEASIBLE;
  }

  {
    const ScopedTimer timing(*work.stats.preprocessTimer);
    storeRealProblem();
    work.rows.openAbsentLimits();
    work.cols.openAbsentLimits();
    if (work.basisStored) work.storeSolverBasis();

    const double infty = work.settings[RealSetting::INFTY];
    if (work.settings[RealSetting::OBJLIMIT_LOWER] > -infty || work.settings[RealSetting::OBJLIMIT_UPPER] < infty)
      work.report(DvnOut::HIGH, "Deactivating objective limit.\n");
    work.solver.setObjectiveLimit(infinity);
  }
  const SolverStatus status = solveTransformed();
  restoreRealProblem();
  handBasisToSolver();
  return status;
}

SolverStatus ExactSolver::solveTransformed() {
  // Row objectives work in the column representation only.
  const auto representation = overrideSetting(facade, IntSetting::REPRESENTATION, REPR_COLUMN);
  const auto ratioTester = overrideSetting(facade, IntSetting::RATIOTESTER, RATIO_FAST);
  const bool lifted = work.settings[BoolSetting::LIFTING];
  const bool equations = work.settings[BoolSetting::EQTRANS];

  rowScaling.scaleRows();
  if (lifted) lifting.liftCoefficients();
  if (equations) equalityForm.transformToEqualityForm();
  const SolverStatus status = refineUntilProven();
  if (!isConclusive(status)) sol.invalidate();
  if (equations) equalityForm.untransformEqualityForm(sol);
  if (lifted) lifting.projectLiftedSolution(sol);
  rowScaling.unscaleRows(sol);
  return status;
}

void ExactSolver::storeRealProblem() {
  const DvnLPBase<double>& lp = work.solver;
  if (work.settings[IntSetting::SYNCMODE] == SYNC_MANUAL) {
    savedRealProblem = lp;
    return;
  }
  savedLower = lp.lowerVector();
  savedUpper = lp.upperVector();
  savedLhs = lp.lhsVector();
  savedRhs = lp.rhsVector();
  savedObjective = lp.maxObjectiveVector();
  savedRowObjective = lp.maxRowObjectiveVector();
}

void ExactSolver::restoreRealProblem() {
  DvnSolver& solver = work.solver;
  if (savedRealProblem) {
    solver.loadProblem(*savedRealProblem, true);
    if (work.basisStored) resolveFixedRows();
    return;
  }
  solver.setBounds(savedLower, savedUpper);
  solver.setSides(savedLhs, savedRhs);
  solver.setMaxObjective(savedObjective);
  solver.setRowObjective(work.maximizing() ? savedRowObjective : -savedRowObjective);
}

/// An equation of the rational LP need not be one in a real LP that is kept by hand.
void ExactSolver::resolveFixedRows() {
  for (int i = 0; i < work.rows.count(); ++i) {
    if (work.rows.status[i] != VarStatus::FIXED || work.solver.lhsAt(i) == work.solver.rhsAt(i)) continue;
    const bool onUpper = sol.dualValid && work.restingSide(sol.dualValues[i]) < 0;
    work.rows.status[i] = onUpper ? VarStatus::ON_UPPER : VarStatus::ON_LOWER;
  }
}

/// From here on the facade takes the solver's basis for its own, and the rational LU for that of this basis.
void ExactSolver::handBasisToSolver() {
  work.loadStoredBasis();
  if (!work.basisStored) work.solver.discardBasis();
  if (!work.basisStored || work.basicVariables() != facade.rationalBasisIndices) work.rationalFactor.reset();
}

}  // namespace dorvan
