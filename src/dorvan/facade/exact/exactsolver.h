#pragma once

#include <optional>

#include "dorvan/facade/exact/equalityform.h"
#include "dorvan/facade/exact/lifting.h"
#include "dorvan/facade/exact/rowscaling.h"
#include "dorvan/facade/exact/stablesolver.h"
#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// One exact solve of a facade's rational LP.
///
/// It refines a floating-point solution until that is within feastol and opttol, which may be 0. The floating-point
/// solver's word is never taken for unboundedness or infeasibility: each claim is tested on an auxiliary problem, which
/// yields either the proof or a refutation, and after a refutation the refinement starts again without that excuse.
///
/// However the solve ends, both LPs and the settings are afterwards as they were before.
class ExactSolver {
public:
  explicit ExactSolver(Dorvan& facade) : facade(facade), work(facade), sol(facade.rationalSolution) {}

  /// OPTIMAL, UNBOUNDED or INFEASIBLE, with the proof in the facade's rational solution; or else ABORT_TIME, ABORT_ITER
  /// or ERROR. Crossed bounds or sides are INFEASIBLE without a proof.
  SolverStatus solve();

private:
  /// The outcome of a test.
  struct Verdict {
    bool confirmed = false;
    std::optional<SolverStatus> failure;  ///< ERROR, ABORT_TIME or ABORT_ITER, if there is no answer
  };

  SolverStatus solveTransformed();
  SolverStatus refineUntilProven();
  /// Each returns the final status, or nothing if the claim is false.
  std::optional<SolverStatus> examineUnboundedness();
  std::optional<SolverStatus> examineInfeasibility();
  /// False after an error.
  bool examineDualInfeasibility();

  /// Whether there is an improving ray, which says nothing about feasibility.
  Verdict testUnboundedness(ExactSolution& ray);
  /// Confirms *in*feasibility with a Farkas proof in `sol`, or refutes it with a feasible point there.
  Verdict testFeasibility();
  /// Whether the Farkas ray that came with the claim proves it exactly; if so, it is all that `sol` keeps.
  bool keepsProvingFarkasRay();
  std::optional<SolverStatus> solveAuxiliary(ExactSolution& solution, int& refinementCount);
  void adoptRay(ExactSolution& ray);

  void storeBasisBackup();
  void restoreBasisBackup();
  void storeRealProblem();
  void restoreRealProblem();
  void resolveFixedRows();
  void handBasisToSolver();

  Dorvan& facade;
  ExactWorkspace work;
  ExactSolution& sol;
  RowScaling rowScaling{work};
  Lifting lifting{work};
  EqualityForm equalityForm{work};
  Acceptance unrefuted{.unbounded = true, .infeasible = true};

  bool basisBackupHeld = false;
  Array<VarStatus> backupRowStatus;
  Array<VarStatus> backupColStatus;

  /// With SYNC_MANUAL the whole real LP is saved, and otherwise its vectors.
  std::optional<DvnLPBase<double>> savedRealProblem;
  DVectorBase<double> savedLower, savedUpper, savedLhs, savedRhs, savedObjective, savedRowObjective;
};

}  // namespace dorvan
