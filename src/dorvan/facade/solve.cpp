// The choice of a solve path, and the floating-point path as far as the end of the simplex run.

#include <algorithm>
#include <new>

#include "dorvan/facade/components.h"
#include "dorvan/facade/dorvan.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// Below this tolerance SOLVE_AUTO turns to the exact path.
constexpr double FINEST_AUTOMATIC_TOLERANCE = 1e-9;
/// No simplex run works to a finer one.
constexpr double FINEST_TOLERANCE = 1e-12;
/// The number of rows and columns above which HYPER_AUTO switches hypersparse pricing on.
constexpr int HYPER_PRICING_THRESHOLD = 5000;

double attainable(double tolerance, const char* kind, const DvnOut& messages) {
  if (tolerance >= FINEST_TOLERANCE) return tolerance;
  log(messages, DvnOut::WARNING, "Cannot call floating-point solver with ", kind, " tolerance below ", FINEST_TOLERANCE,
      " - relaxing tolerance\n");
  return FINEST_TOLERANCE;
}

}  // namespace

SolverStatus Dorvan::solveProblem() {
  runStats.resetSolving();
  invalidateSolutions();
  // A query may have found the basis singular. The solver would give up on it, but replaces one that it finds so
  // itself.
  if (mainSolver.basis().status == BasisStatus::SINGULAR) mainSolver.setBasisStatus(BasisStatus::REGULAR);

  try {
    solveByTheChosenPath();
  } catch (...) {
    // A solve cut short leaves no result behind, and no basis: the one in the solver may be half exchanged or belong
    // to a presolved problem.
    invalidateSolutions();
    currentStatus = SolverStatus::ERROR;
    mainSolver.discardBasis();
    basisStored = false;
    throw;
  }

  if (shows(messages, DvnOut::NORMAL)) {
    std::ostream& out = messages.getStream(DvnOut::NORMAL);
    out << '\n';
    reportSummary(out);
    out << '\n';
  }
  return currentStatus;
}

void Dorvan::solveByTheChosenPath() {
  if (settings[BoolSetting::DECOMPOSITIONDUALSIMPLEX]) {
    settings[IntSetting::SOLVEMODE] = SOLVE_FLOATING;
    settings[IntSetting::REPRESENTATION] = REPR_ROW;
    settings[IntSetting::ALGORITHM] = ALGO_DUAL;
    mainSolver.computeDegeneracy = settings[BoolSetting::COMPUTEDEGEN];
    unscaleRealProblem();
    decompositionSolve();
  } else if (floatingPointSuffices()) {
    passTolerances();
    mainSolver.computeDegeneracy = settings[BoolSetting::COMPUTEDEGEN];
    solveReal();
  } else {
    unscaleRealProblem();
    if (syncMode() == SYNC_REAL_ONLY) copyRealIntoRational(true);
    solveExactRational();
  }
}

bool Dorvan::floatingPointSuffices() const {
  const int mode = settings[IntSetting::SOLVEMODE];
  const double finest = std::min(settings[RealSetting::FEASTOL], settings[RealSetting::OPTTOL]);
  const bool coarse =
      finest >= FINEST_AUTOMATIC_TOLERANCE || FINEST_AUTOMATIC_TOLERANCE - finest < ThreadTolerances::zeroEps();
  return mode == SOLVE_FLOATING || (mode == SOLVE_AUTO && coarse);
}

void Dorvan::passTolerances() {
  mainSolver.setFeastol(attainable(settings[RealSetting::FEASTOL], "feasibility", messages));
  mainSolver.setOpttol(attainable(settings[RealSetting::OPTTOL], "optimality", messages));
}

void Dorvan::solveReal() {
  const ScopedTimer timing(*runStats.solveTimer);
  ++realSolveCalls;
  solveModeUsed = SOLVE_FLOATING;
  updatePersistentScaling();

  // Neither a basis nor an objective limit would mean anything to a presolved problem.
  const double infty = settings[RealSetting::INFTY];
  const bool unlimited =
      settings[RealSetting::OBJLIMIT_LOWER] == -infty && settings[RealSetting::OBJLIMIT_UPPER] == infty;
  solveRealWithPreprocessing(!basisStored && unlimited);
}

/// Scaling that has to be undone in more than one solve in ten is not worth keeping.
bool Dorvan::persistentScalingAllowed() const { return realSolveCalls <= 10 || unscaleEvents <= 0.1 * realSolveCalls; }

void Dorvan::updatePersistentScaling() {
  if (activeScaler == nullptr) {
    unscaleRealProblem();
  } else if (settings[BoolSetting::PERSISTENTSCALING] && !realProblemScaled() && persistentScalingAllowed()) {
    activeScaler->scaleProblem(realProblem(), true);
    noteRescaling(mainSolver);
  }
}

void Dorvan::selectPreprocessors() {
  activeSimplifier = components->simplifier(settings[IntSetting::SIMPLIFIER]);
  if (activeSimplifier != nullptr) activeSimplifier->setMinimalReduction(settings[RealSetting::MINRED]);
  activeScaler = components->scaler(settings[IntSetting::SCALER]);
}

void Dorvan::dropPreprocessors() {
  activeSimplifier = nullptr;
  if (!realProblemScaled()) activeScaler = nullptr;
}

void Dorvan::solveRealWithPreprocessing(bool preprocess) {
  // Whatever an earlier attempt found has been rejected.
  realSolution.invalidate();
  realSolutionValid = false;

  if (preprocess)
    selectPreprocessors();
  else
    dropPreprocessors();
  const DvnSimplifier::Outcome outcome = prepareAttempt();
  if (outcome == DvnSimplifier::SUCCESS) {
    if (activeScaler != nullptr && !mainSolver.scaledFlag) {
      activeScaler->scaleProblem(mainSolver, false);
      noteRescaling(mainSolver);
    }
    currentStatus = runRealSimplex();
  }
  evaluateRealResult(outcome);
}

DvnSimplifier::Outcome Dorvan::prepareAttempt() {
  const ScopedTimer timing(*runStats.preprocessTimer);
  ensureRealProblemLoaded();
  mainSolver.setObjOffset(settings[RealSetting::OBJ_OFFSET]);
  mainSolver.setObjectiveLimit(
      settings[objectiveSense() == SENSE_MIN ? RealSetting::OBJLIMIT_UPPER : RealSetting::OBJLIMIT_LOWER]);

  // Polishing waits for the closing solve of the original problem.
  presolveApplied = activeSimplifier != nullptr;
  mainSolver.polishingMode =
      presolveApplied ? POLISH_OFF : static_cast<PolishingMode>(settings[IntSetting::SOLUTION_POLISHING]);

  if (presolveApplied || (activeScaler != nullptr && !realProblemScaled())) holdRealProblemApart();
  return presolveApplied ? presolveRealProblem() : DvnSimplifier::SUCCESS;
}

DvnSimplifier::Outcome Dorvan::presolveRealProblem() {
  const bool flipsBounds =
      settings[IntSetting::RATIOTESTER] == RATIO_BOUNDFLIPPING &&
      (preferredRepresentation() == Representation::COLUMN || settings[BoolSetting::ROWBOUNDFLIPS]);
  // The presolver takes the values as they are stored for a problem of their own, and a basis would only have to be
  // dragged through each of its changes.
  mainSolver.scaledFlag = false;
  mainSolver.discardBasis();
  const DvnSimplifier::Outcome outcome =
      activeSimplifier->simplify(mainSolver, settings[RealSetting::EPSILON_ZERO], settings[RealSetting::FEASTOL],
                                 settings[RealSetting::OPTTOL], flipsBounds);
  mainSolver.setObjOffset(activeSimplifier->objectiveOffset() + settings[RealSetting::OBJ_OFFSET]);
  return outcome;
}

/// The basis matrix has the order of the rows in one representation and of the columns in the other.
Representation Dorvan::preferredRepresentation() const {
  const int choice = settings[IntSetting::REPRESENTATION];
  const bool manyRows =
      mainSolver.rowCount() + 1.0 > (mainSolver.colCount() + 1.0) * settings[RealSetting::REPRESENTATION_SWITCH];
  return choice == REPR_ROW || (choice == REPR_AUTO && manyRows) ? Representation::ROW : Representation::COLUMN;
}

int Dorvan::remainingIterations() const {
  const int limit = settings[IntSetting::ITERLIMIT];
  return limit < 0 ? -1 : std::max(limit - runStats.iterationCount, 0);
}

double Dorvan::remainingTime() const {
  const double limit = settings[RealSetting::TIMELIMIT];
  const double infty = settings[RealSetting::INFTY];
  return limit < infty ? limit - runStats.solveTimer->elapsed() : infty;
}

void Dorvan::configureSolver() {
  mainSolver.setIterationLimit(remainingIterations());
  mainSolver.setTimeLimit(remainingTime());
  mainSolver.setFeastol(std::max(mainSolver.feastol(), FINEST_TOLERANCE));
  mainSolver.setOpttol(std::max(mainSolver.opttol(), FINEST_TOLERANCE));

  mainSolver.setRepresentation(preferredRepresentation());
  const bool primal = settings[IntSetting::ALGORITHM] == ALGO_PRIMAL;
  const bool byColumns = mainSolver.representation == Representation::COLUMN;
  mainSolver.setAlgorithmType(primal == byColumns ? AlgorithmType::ENTER : AlgorithmType::LEAVE);

  mainSolver.sparsePricingFactor = settings[RealSetting::SPARSITY_THRESHOLD];
  const int hyperPricing = settings[IntSetting::HYPERPRICING];
  if (hyperPricing != HYPER_AUTO || mainSolver.rowCount() + mainSolver.colCount() > HYPER_PRICING_THRESHOLD)
    mainSolver.setHyperPricing(hyperPricing != HYPER_OFF);

  mainSolver.nonzeroFactor = settings[RealSetting::REFAC_BASIS_NNZ];
  mainSolver.fillFactor = settings[RealSetting::REFAC_UPDATE_FILL];
  mainSolver.memFactor = settings[RealSetting::REFAC_MEM_FACTOR];
}

SolverStatus Dorvan::runRealSimplex() {
  configureSolver();
  attemptFromStoredBasis = basisStored;
  const SolverStatus status =
      solveGuarded(mainSolver, shows(messages, DvnOut::NORMAL) ? &messages.getStream(DvnOut::NORMAL) : nullptr);
  if (mainSolver.iterations() > 0) rationalFactor.reset();
  runStats.addSimplexRun(mainSolver, realFactor, basisStored);
  runStats.polishIterationCount += mainSolver.polishIterations;
  return status;
}

SolverStatus Dorvan::solveGuarded(DvnSolver& solver, std::ostream* report) {
  try {
    const ScopedTimer timing(*runStats.simplexTimer);
    solver.solve();
    return solver.status();
  } catch (const DvnMemoryException&) {
    throw;  // no status can stand for an exhausted heap
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const DvnException& exception) {
    if (report != nullptr) *report << "Caught exception <" << exception.message() << "> while solving real LP.\n";
  } catch (...) {
    if (report != nullptr) *report << "Caught unknown exception while solving real LP.\n";
  }
  const SolverStatus status = solver.status();
  return status == SolverStatus::SINGULAR || status == SolverStatus::ABORT_CYCLING ? status : SolverStatus::ERROR;
}

}  // namespace dorvan
