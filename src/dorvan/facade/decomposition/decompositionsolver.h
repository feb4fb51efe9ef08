#pragma once

#include <memory>

#include "dorvan/facade/decomposition/complementary.h"
#include "dorvan/facade/decomposition/context.h"
#include "dorvan/facade/dorvan.h"

namespace dorvan {

/// One solve by the decomposition dual simplex, a method for problems with many zero multipliers.
///
/// The simplex method runs until its basis is dual feasible and fairly degenerate. That basis defines a ReducedProblem
/// without the rows that would only cause degenerate pivots. Each pass of the loop then solves it, asks the
/// ComplementaryProblem, or the original one directly, which of the other rows matter, and adds those.
///
/// All this only finds a basis. Whichever way it ends, the answer comes from a closing solve of the user's problem,
/// which until then the facade holds apart, untouched.
class DecompositionSolver {
public:
  /// The real LP must be loaded and unscaled.
  explicit DecompositionSolver(Dorvan& facade);

  /// Leaves status, solution and basis in the facade.
  void solve();

private:
  enum DecompStage { STAGE_ORIGINAL, STAGE_REDUCED, STAGE_COMPLEMENTARY };
  enum class SearchResult { FOUND, NOTHING, LIMIT };
  enum class Verdict { OPTIMAL, ROWS_ADDED, UNDECIDED };

  // decompositionsolver.cpp
  void enterMaximisationForm();
  SearchResult searchStartBasis(const DecompContext& context);
  void finishWithoutDecomposition();
  void decompose(const DecompContext& context);
  /// Whether the main solver ends at an optimum of the reduced problem.
  bool runLoop(const DecompContext& context, ReducedProblem& reduced);
  void prepareDecomposition();
  bool solveReducedProblem(const DecompContext& context, bool firstPass);
  Verdict askComplementaryProblem(const DecompContext& context, ReducedProblem& reduced,
                                  const ComplementaryProblem& complementary, int pass);
  Verdict askOriginalProblem(const DecompContext& context, ReducedProblem& reduced);

  // step.cpp
  /// Solves the problem in `solver`, and leaves it there as it was, whatever happens. Read the status from the result.
  SolverStatus solveDecompStep(DvnSolver& solver, SLUFactor& factor, bool discardBasisFirst, bool usePreprocessing);
  DvnSimplifier::Outcome prepareStep(DvnSolver& solver, bool discardBasisFirst, bool usePreprocessing);
  SolverStatus runSimplex(DvnSolver& solver, SLUFactor& factor);
  SolverStatus evaluateDecompStep(DvnSolver& solver, SLUFactor& factor, SolverStatus status, bool vanished);
  SolverStatus postsolveDecompStep(DvnSolver& solver, SLUFactor& factor, bool vanished);
  void reloadWorkProblem(DvnSolver& solver);

  Dorvan& facade;
  DvnSolver& mainSolver;
  const SettingValues& settings;
  RunStatistics& stats;
  DvnOut& messages;

  DecompStage decompStage = STAGE_ORIGINAL;
  /// The solution of B y = c for the main solver's basis.
  DVectorBase<double> decompBasisMultipliers;
  SLUFactor decompFactor;
  DvnSolver decompSolver;  ///< for the complementary problem
  /// The problem of the present step, while its solver works on a presolved or scaled one.
  std::unique_ptr<DvnLPBase<double>> decompWorkProblem;
};

}  // namespace dorvan
