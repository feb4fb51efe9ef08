#pragma once

// The two problems that decide exactly whether an LP is unbounded or infeasible. Each takes the place of the LP for the
// length of one test, maximises a new last column tau <= 1, and has an optimum whatever the LP is like.

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// With every finite side and bound moved to 0, and the objective turned into the row c x = tau (in maximisation
/// form), the points with tau > 0 are the improving rays of the LP. So the optimum is 1 if there is one, and else 0.
class RayProblem {
public:
  explicit RayProblem(ExactWorkspace& work) : work(work) {}

  void transformForUnboundedness();
  /// Leaves in `sol` a primal ray if `unbounded`. Otherwise, with the setting testdualinf and tau at 0, it leaves a
  /// feasible dual solution of the LP, and else nothing.
  void untransformForUnboundedness(ExactSolution& sol, bool unbounded);

  const Rational& tau(const ExactSolution& sol) const { return sol.primalValues[tauColumn]; }

private:
  bool extractDualSolution(ExactSolution& sol) const;

  ExactWorkspace& work;
  KeptProblem kept;
  int tauColumn = 0;
  int objectiveRow = 0;
};

/// The columns are shifted until their bounds enclose 0, and the rows by b until their sides do. With A x - b tau
/// between the new sides, the origin is feasible at tau = 0, and tau = 1 gives the LP back. So the optimum is 1 exactly
/// if the LP is feasible, provided that no limits are crossed; otherwise the dual values are a Farkas proof.
class FeasibilityProblem {
public:
  explicit FeasibilityProblem(ExactWorkspace& work) : work(work) {}

  void transformForFeasibility();
  /// Leaves in `sol` a Farkas proof if `infeasible`, and otherwise a feasible point, if it had primal values.
  void untransformForFeasibility(ExactSolution& sol, bool infeasible);

  const Rational& tau(const ExactSolution& sol) const { return sol.primalValues[tauColumn]; }
  /// The LP as it was before.
  const KeptProblem& original() const { return kept; }

private:
  void recoverPoint(ExactSolution& sol) const;

  ExactWorkspace& work;
  KeptProblem kept;
  int tauColumn = 0;
  DSVectorBase<Rational> columnShifts;
};

}  // namespace dorvan
