#pragma once

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// Which results of a floating-point solve, besides an optimum, the caller is prepared to believe.
struct Acceptance {
  bool unbounded = false;
  bool infeasible = false;

  bool covers(SolverStatus status) const {
    return status == SolverStatus::OPTIMAL || (status == SolverStatus::UNBOUNDED && unbounded) ||
           (status == SolverStatus::INFEASIBLE && infeasible);
  }
};

/// Whether a solve stopped at the time limit or at a limit on iterations.
inline bool isLimit(SolverStatus status) {
  return status == SolverStatus::ABORT_TIME || status == SolverStatus::ABORT_ITER;
}

/// Solves the real LP in floating point on behalf of the refinement, and does not take no for an answer, except from
/// the limits on time and iterations.
///
/// After OPTIMAL, `primal`, `dual` and the stored basis hold the solution. After INFEASIBLE with a stored basis, `dual`
/// is a Farkas ray. Any other result leaves no stored basis. The real LP and the settings come back as they were.
class StableSolver {
public:
  explicit StableSolver(ExactWorkspace& work) : work(work), facade(work.facade), solver(work.solver) {}

  DVectorBase<double> primal;
  DVectorBase<double> dual;

  /// Repeats the solve with one remedy after another until `acceptance` covers the result, a limit stops it or the
  /// remedies run out.
  SolverStatus solveRealStable(Acceptance acceptance, bool noPresolve);
  /// One attempt. It presolves and scales, as the settings say, only `fromScratch` or without a stored basis.
  /// An exception gives ERROR.
  SolverStatus solveRealForRational(bool fromScratch);

private:
  class Ladder;

  SolverStatus attempt();
  SolverStatus runSimplex();
  void readSolution();
  void readFarkasRay();
  void postsolve(bool vanished);
  void setWorkingTolerances();

  ExactWorkspace& work;
  Dorvan& facade;
  DvnSolver& solver;
};

}  // namespace dorvan
