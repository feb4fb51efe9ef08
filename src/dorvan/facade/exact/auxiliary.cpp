/*
 * Rewrites the exact LP in the workspace as a ray or feasibility problem, and turns the result
 * back. Each transform saves the LP in kept, changes limits and objective in place and appends tau
 * as the last column. The matching untransform must follow on the same object: it reads tau at the
 * remembered index, decides whether the basis survives without tau, and then restores the LP and
 * cuts the solution to size.
 */
#include "dorvan/facade/exact/auxiliary.h"

namespace dorvan {
namespace {

/// Shifts the limits of variable k until they enclose 0, and returns by how much they have dropped.
Rational shiftOntoOrigin(Variables& variables, int k) {
  // Starts at 0, the point that is tested against the limits: [2, 5] gives 2 and becomes [0, 3],
  // while [-1, 4] gives 0 and stays.
  Rational shift;
  if (variables.isBelowLower(k, shift))
    shift = variables.lower(k);
  else if (variables.isAboveUpper(k, shift))
    shift = variables.upper(k);
  // Even a shift of 0 is needed in the real LP, which may hold a correction problem.
  variables.shiftLimits(k, shift);
  return shift;
}

}  // namespace

// The ray problem

void RayProblem::transformForUnboundedness() {
  work.report("Setting up LP to compute primal unbounded ray.\n");
  const ScopedTimer timing(*work.stats.transformTimer);
  kept = work.keepProblem();
  tauColumn = work.cols.count();
  objectiveRow = work.rows.count();

  for (int i = objectiveRow - 1; i >= 0; --i) work.rows.zeroLimits(i);
  for (int j = tauColumn - 1; j >= 0; --j) {
    work.cols.zeroLimits(j);
    work.setMaxObjectiveAt(j, 0);
  }
  DSVectorBase<Rational> entries;
  work.appendColumn(1, work.exactNegInfinity(), entries, 1, BOUND_UPPER_ONLY, VarStatus::ON_UPPER);
  // Taken from the kept problem, because the objective in the workspace has just been set to 0.
  entries = kept.maxObjective;
  entries.appendEntry(tauColumn, -1);
  work.appendEquation(entries, VarStatus::BASIC);
}

void RayProblem::untransformForUnboundedness(ExactSolution& sol, bool unbounded) {
  const ScopedTimer timing(*work.stats.transformTimer);
  // Must come before the solution is invalidated, since it reads the validity flags.
  const bool dualFeasible = !unbounded && extractDualSolution(sol);
  sol.invalidate();
  sol.dualValid = dualFeasible;
  sol.primalRayValid = unbounded;
  if (unbounded) {
    sol.primalRay = sol.primalValues;
    sol.primalRay /= tau(sol);
  }
  // With tau nonbasic and the objective row basic, dropping both takes away one row and one basic
  // variable, so the rest is still a basis in number. The statuses are read before the restore.
  work.basisStored = unbounded && work.cols.status[tauColumn] != VarStatus::BASIC &&
                     work.rows.status[objectiveRow] == VarStatus::BASIC;
  work.restoreProblem(kept);
  work.truncate(sol);
}

/// The dual value of the objective row is the weight, +1 or -1 by the sense, that the objective has in the multipliers.
bool RayProblem::extractDualSolution(ExactSolution& sol) const {
  if (!work.settings[BoolSetting::TESTDUALINF] || !sol.primalValid || !sol.dualValid) return false;
  const Rational weight = dvnAbs(sol.dualValues[objectiveRow]);
  // The second test also guards the divisions below against a weight of 0.
  if (tau(sol) > work.exactFeastol() || weight.isZero()) return false;
  sol.dualValues /= weight;
  sol.reducedCosts /= weight;
  return true;
}

// The feasibility problem

void FeasibilityProblem::transformForFeasibility() {
  work.report("Setting up LP to test for feasibility.\n");
  const ScopedTimer timing(*work.stats.transformTimer);
  kept = work.keepProblem();
  tauColumn = work.cols.count();

  columnShifts.clear();
  for (int j = tauColumn - 1; j >= 0; --j) {
    work.setMaxObjectiveAt(j, 0);
    Rational shift = shiftOntoOrigin(work.cols, j);
    if (!shift.isZero()) columnShifts.appendEntry(j, std::move(shift));
  }
  DVectorBase<Rational> activity(work.rows.count());
  work.lp.accumulateRowActivity(columnShifts, activity);

  DSVectorBase<Rational> feasibilityColumn;
  for (int i = work.rows.count() - 1; i >= 0; --i) {
    // If the column shifts give an activity of 2, sides [3, 10] become [1, 8]. The row is then
    // shifted by 1 to [0, 7], and tau gets the entry -1.
    if (!activity[i].isZero()) work.rows.shiftLimits(i, activity[i]);
    const Rational shift = shiftOntoOrigin(work.rows, i);
    if (!shift.isZero()) feasibilityColumn.appendEntry(i, -shift);
  }
  if (feasibilityColumn.empty()) work.report(DvnOut::FULL, "LP is trivially feasible.\n");
  work.appendColumn(1, 0, feasibilityColumn, 1, BOUND_BOTH, VarStatus::ON_UPPER);
}

void FeasibilityProblem::untransformForFeasibility(ExactSolution& sol, bool infeasible) {
  const ScopedTimer timing(*work.stats.transformTimer);
  const bool feasible = !infeasible && sol.primalValid;
  sol.invalidate();
  sol.primalValid = feasible;
  sol.dualFarkasValid = infeasible;
  if (feasible) recoverPoint(sol);
  // In a Farkas proof a positive multiplier takes the left-hand side, whatever the sense.
  if (infeasible) sol.dualFarkasRay = work.maximizing() ? -sol.dualValues : sol.dualValues;

  work.basisStored = feasible && work.cols.status[tauColumn] != VarStatus::BASIC;
  work.restoreProblem(kept);
  work.truncate(sol);
}

void FeasibilityProblem::recoverPoint(ExactSolution& sol) const {
  // A copy is needed, because tau is itself one of the primal values and becomes 1 in the next
  // division.
  const Rational scale = tau(sol);
  sol.primalValues /= scale;
  sol.slackValues /= scale;
  // The column of tau holds -b, so subtracting it adds back the row shifts.
  sol.slackValues -= work.lp.colVector(tauColumn);
  sol.primalValues += columnShifts;
  work.lp.accumulateRowActivity(columnShifts, sol.slackValues);
}

}  // namespace dorvan
