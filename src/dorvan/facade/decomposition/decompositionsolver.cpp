/*
 * Runs the decomposition dual simplex from the facade's entry point to the closing solve.
 * decompositionSolve() makes a DecompositionSolver for one call; its solve() looks for a start
 * basis and then decomposes, finishes directly or falls back on the ordinary solve. In the loop
 * the main solver holds the reduced problem and decompSolver the complementary one, each with a
 * factorisation of its own. The search leaves its multipliers in decompBasisMultipliers, from
 * which the reduced problem is built, so the order of these steps is fixed.
 */
#include "dorvan/facade/decomposition/decompositionsolver.h"

#include <algorithm>
#include <iomanip>

#include "dorvan/facade/decomposition/check.h"
#include "dorvan/facade/decomposition/display.h"
#include "dorvan/facade/decomposition/rowchoice.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan {
namespace {

/// The share of zero multipliers with which a basis is worth decomposing.
constexpr double LEAST_DEGENERACY = 0.1;
// Both limits are inclusive: a level of 0.1 or 0.9 is accepted, while 0.95 is refused and the
// search goes on.
constexpr double MOST_DEGENERACY = 0.9;
// Counted from 0 in searchStartBasis(): runs 0 to 20 may each offer a basis to judge, and run 21
// ends the search whatever its status. That makes at most 22 runs and 21 bases.
constexpr int MAX_DEGENERACY_TESTS = 21;
/// The number of iterations for which the search goes on after a basis has been refused.
constexpr int DEGENERACY_CHECK_INTERVAL = 50;
/// A complementary optimum above this says that the rows outside can be met.
constexpr double COMPLEMENTARY_ZERO = -1e-20;

void announceSolve(const DvnOut& messages, const char* problem) {
  const char* rule = "=========================\n";
  log(messages, DvnOut::HIGH, '\n', rule, "Solving: ", problem, " Problem.\n", rule, '\n');
}

void reportVerdict(const DvnOut& messages, SolverStatus status, const char* problem) {
  if (status == SolverStatus::UNBOUNDED) log(messages, DvnOut::HIGH, "Unbounded ", problem, " problem.\n");
  if (status == SolverStatus::INFEASIBLE) log(messages, DvnOut::HIGH, "Infeasible ", problem, " problem.\n");
}

}  // namespace

void Dorvan::decompositionSolve() {
  const ScopedTimer timing(*runStats.solveTimer);
  solveModeUsed = SOLVE_FLOATING;
  rationalFactor.reset();
  passTolerances();
  recordOriginalProblemShape();
  try {
    DecompositionSolver(*this).solve();
  } catch (...) {
    basisStored = false;  // it may belong to any of the three problems
    throw;
  }
}

DecompositionSolver::DecompositionSolver(Dorvan& facade)
    : facade(facade),
      mainSolver(facade.mainSolver),
      settings(facade.settings),
      stats(facade.runStats),
      messages(facade.messages) {}

void DecompositionSolver::solve() {
  stats.reducedProblemStatus = SolverStatus::NO_PROBLEM;
  facade.holdRealProblemApart();
  // The context refers to the user's problem and does not copy it, so it is made after the facade
  // has set that problem apart. It has to outlive the reduced problem, the complementary problem
  // and the display, and it does, as a local of this method.
  const DecompContext context{facade.realProblem(), mainSolver, settings, stats, messages};
  enterMaximisationForm();

  switch (searchStartBasis(context)) {
    case SearchResult::FOUND: return decompose(context);
    case SearchResult::NOTHING: return finishWithoutDecomposition();
    case SearchResult::LIMIT: return facade.solveRealWithPreprocessing(false);
  }
}

// The main solver gets its objective from the maximisation form of the user's problem, so
// minimising 3x arrives here as maximising -3x. Both objectives are written after the sense, which
// makes them independent of whatever the change of sense does to stored coefficients.
void DecompositionSolver::enterMaximisationForm() {
  mainSolver.setRepresentation(Representation::ROW);
  mainSolver.setSense(SENSE_MAX);
  mainSolver.setMaxObjective(facade.realProblem().maxObjectiveVector());
  mainSolver.setRowObjective(facade.realProblem().maxRowObjectiveVector());
}

// The start basis

DecompositionSolver::SearchResult DecompositionSolver::searchStartBasis(const DecompContext& context) {
  // While this is 0 the simplex may stop early to offer a degenerate basis. The guard sets it back
  // to 1 on every way out, exceptions included, so that later solves run to their end.
  mainSolver.setStartBasisSearch(0);
  const ScopeExit endSearch([this] { mainSolver.setStartBasisSearch(1); });
  mainSolver.startBasisIterationLimit = settings[IntSetting::DECOMP_ITERLIMIT];
  // In the row representation the basis matrix is as large as the number of columns, hence this
  // dimension for y in B y = c.
  decompBasisMultipliers.setDimension(mainSolver.colCount());

  using enum SolverStatus;
  for (int tests = 0;; ++tests) {
    // Run 0 drops any old basis and may presolve. Later runs go on from the basis that has just
    // been refused.
    const SolverStatus status = solveDecompStep(mainSolver, facade.realFactor, tests == 0, tests == 0);
    // A stop outside the dual loop gives no dual feasible basis to start from. This test precedes
    // the one for limits, so the last permitted run ends in NOTHING even if it has hit a limit.
    if (!mainSolver.isDualLoop() || tests == MAX_DEGENERACY_TESTS) return SearchResult::NOTHING;
    if (status == ABORT_TIME || status == ABORT_ITER || status == ABORT_VALUE) return SearchResult::LIMIT;
    // Past this line the solver has stopped for degeneracy or cycling. Any other end, an optimum
    // included, leaves nothing to decompose.
    if (status != ABORT_DEGENERACY && status != ABORT_CYCLING) return SearchResult::NOTHING;

    mainSolver.solveDense(decompBasisMultipliers, mainSolver.maxObjectiveVector());
    const double level = mainSolver.degeneracyLevel(decompBasisMultipliers);
    // Set after a run, so it governs the distance to the next stop and not to the first one.
    mainSolver.degeneracyCheckInterval = DEGENERACY_CHECK_INTERVAL;
    if (level >= LEAST_DEGENERACY && level <= MOST_DEGENERACY && checkMultiplierSigns(context, decompBasisMultipliers))
      return SearchResult::FOUND;
  }
}

void DecompositionSolver::finishWithoutDecomposition() {
  // The main solver still has the form used for the search, so the real problem is loaded again
  // before it is solved from scratch, without preprocessing.
  facade.reloadRealProblem(true);
  facade.currentStatus = solveDecompStep(mainSolver, facade.realFactor, true, false);
  if (facade.currentStatus == SolverStatus::OPTIMAL) return facade.collectRealSolution(true);
  // The primal simplex may come upon a ray before it has a feasible point. The dual one settles feasibility first.
  if (facade.currentStatus == SolverStatus::UNBOUNDED && mainSolver.shift() > mainSolver.epsilon())
    return facade.solveRealWithPreprocessing(false);
  facade.evaluateRealResult(DvnSimplifier::SUCCESS);
}

// The decomposition

void DecompositionSolver::decompose(const DecompContext& context) {
  ++stats.decompAlgorithmIterations;
  log(messages, DvnOut::NORMAL,
      "========      Degeneracy Detected       ========\n\n"
      "======== Commencing decomposition solve ========\n");
  log(messages, DvnOut::HIGH, "Creating the Reduced and Complementary problems.\n");

  ReducedProblem reduced(context);
  const bool solved = runLoop(context, reduced);

  log(messages, DvnOut::NORMAL,
      "========  Decomposition solve completed ========\n\n"
      "========   Resolving original problem   ========\n");
  // These counts are taken while the main solver still holds the reduced problem, because the
  // solve below is for the user's problem.
  stats.reducedProblemRows = reduced.decompReducedRowCount;
  stats.reducedProblemCols = mainSolver.colCount();
  mainSolver.printIterationLine(false, true);

  // The flag follows the result of the loop, so after a failure the closing solve does not start
  // from a basis that belongs to another problem.
  facade.basisStored = solved;
  if (solved)
    reduced.toOriginalBasis(facade.storedRowStatus, facade.storedColStatus);
  else
    log(messages, DvnOut::NORMAL, "=== Reduced problem error - Solving original ===\n");
  facade.solveRealWithPreprocessing(!solved);
  // Its last attempt starts from a basis of another problem, which may be the very one that has led to the trouble.
  if (facade.currentStatus == SolverStatus::SINGULAR) facade.solveRealWithPreprocessing(false);
}

void DecompositionSolver::prepareDecomposition() {
  // The copy passes the main solver's settings on, and is made before the main solver is cut down
  // to the reduced problem. It then needs its own factorisation, since the two solvers keep
  // different bases alive in turn.
  decompSolver = mainSolver;
  decompSolver.attachLinearSolver(&decompFactor);
}

bool DecompositionSolver::runLoop(const DecompContext& context, ReducedProblem& reduced) {
  // Made before the level is lowered, because it remembers the level it finds. In the reverse
  // order the table would obey decomp_verbosity.
  DecompDisplay display(context);
  const auto decompVerbosity = static_cast<DvnOut::Level>(settings[IntSetting::DECOMP_VERBOSITY]);
  const ScopedLevel quieter(messages, std::min(messages.getLevel(), decompVerbosity));

  prepareDecomposition();
  if (!reduced.buildReducedProblem(decompBasisMultipliers)) {
    log(messages, DvnOut::NORMAL, "==== Error constructing the reduced problem ====\n");
    stats.reducedProblemStatus = SolverStatus::NOT_INIT;
    return false;
  }

  // Stays null until the first reduced optimum exists, because the complementary problem is
  // derived from it. Later passes adapt the same object to the changed reduced problem.
  std::unique_ptr<ComplementaryProblem> complementary;
  bool explicitMode = settings[BoolSetting::EXPLICITVIOL];
  for (int pass = 0;; ++pass) {
    const int iterationsBefore = stats.iterationCount;
    if (!solveReducedProblem(context, pass == 0)) return false;
    // The same basis would only lead to the same choice of rows again.
    if (stats.iterationCount == iterationsBefore) {
      log(messages, DvnOut::WARNING, "WIMDSM02: reduced problem performed zero iterations. Terminating.\n");
      return true;
    }
    display.printDecompDisplayLine(reduced.decompReducedRowCount, pass == 0, pass == 0);

    if (complementary)
      complementary->update();
    else
      complementary = buildComplementaryProblem(context, reduced, decompSolver);
    announceSolve(messages, "Complementary");

    Verdict verdict =
        explicitMode ? Verdict::UNDECIDED : askComplementaryProblem(context, reduced, *complementary, pass);
    // Once the complementary problem has failed to decide, the loop stays in explicit mode. If
    // pass 3 ends UNDECIDED, the original problem is asked at once, and in pass 4 the verdict
    // starts as UNDECIDED, which keeps the flag set.
    explicitMode = verdict == Verdict::UNDECIDED;
    if (explicitMode) verdict = askOriginalProblem(context, reduced);
    if (verdict == Verdict::OPTIMAL) return true;
  }
}

bool DecompositionSolver::solveReducedProblem(const DecompContext& context, bool firstPass) {
  decompStage = STAGE_REDUCED;
  announceSolve(messages, "Reduced");
  // Pass 0 starts afresh with preprocessing; later passes keep the basis of the last optimum and
  // skip preprocessing.
  SolverStatus status = solveDecompStep(mainSolver, facade.realFactor, firstPass, firstPass);
  // The limit outranks the solver's own result: even an optimum counts as ABORT_TIME if the time
  // is up, and the loop then ends as unsolved.
  if (decompTimeLimitReached(context, settings[RealSetting::TIMELIMIT])) status = SolverStatus::ABORT_TIME;
  ++stats.decompAlgorithmIterations;
  stats.reducedProblemStatus = status;
  if (status == SolverStatus::OPTIMAL) return true;

  reportVerdict(messages, status, "reduced");
  log(messages, DvnOut::HIGH, "Reduced problem status: ", status, '\n');
  return false;
}

DecompositionSolver::Verdict DecompositionSolver::askComplementaryProblem(const DecompContext& context,
                                                                          ReducedProblem& reduced,
                                                                          const ComplementaryProblem& complementary,
                                                                          int pass) {
  decompStage = STAGE_COMPLEMENTARY;
  // A stored basis would be one of the reduced problem and would not fit this one. The flag is
  // down just for this call.
  const ScopedValue reducedBasis(facade.basisStored, false);
  const SolverStatus status = solveDecompStep(decompSolver, decompFactor, true, true);
  const double objective = decompSolver.objValue();
  log(messages, DvnOut::HIGH, "Iteration ", pass, "Objective Value: ", std::setprecision(10), objective, '\n');

  const bool solved = status == SolverStatus::OPTIMAL;
  // An objective of -0.5 means that some row outside fails by that much, so rows are added. With 0
  // the optimum of the reduced problem stands. The objective says nothing unless the status is
  // OPTIMAL.
  if (solved && objective <= COMPLEMENTARY_ZERO) {
    updateReducedProblem(context, reduced, complementary, objective);
    return Verdict::ROWS_ADDED;
  }
  stats.complementaryProblemStatus = status;
  stats.complementaryObjective = objective;
  reportVerdict(messages, status, "complementary");
  return solved ? Verdict::OPTIMAL : Verdict::UNDECIDED;
}

DecompositionSolver::Verdict DecompositionSolver::askOriginalProblem(const DecompContext& context,
                                                                     ReducedProblem& reduced) {
  DVectorBase<double> reducedPrimal(mainSolver.colCount());
  mainSolver.primalSolution(reducedPrimal);
  // Checks the reduced optimum directly against the user's problem. This needs no second solve, so
  // it can decide where the complementary problem could not.
  const OriginalViolations violations = checkOriginalProblemOptimality(context, reduced, reducedPrimal, true);
  if (violations.none()) return Verdict::OPTIMAL;
  updateReducedProblemViolations(context, reduced, violations.rows.violated);
  return Verdict::ROWS_ADDED;
}

}  // namespace dorvan
