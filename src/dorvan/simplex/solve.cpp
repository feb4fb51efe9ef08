// A solve alternates between the two algorithms. Each pass solves the problem with its bounds as shifted; if a shift
// remains, the other algorithm starts from that basis with the true bounds, and finds its own bounds satisfied.

#include <algorithm>
#include <optional>

#include "dorvan/simplex/pass.h"
#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan {
namespace {

using enum AlgorithmType;

constexpr int MAX_STALL_SWITCHES = 10;
/// Leaving passes in a row that fail to end with a smaller shift than any before.
constexpr int MAX_SHIFT_CYCLES = 400;
/// Leaving passes that end unshifted and yet not optimal.
constexpr int MAX_LOOPINGS = 2;
/// Rays of a primal loop found from points that are not feasible.
constexpr int MAX_UNPROVEN_RAYS = 2;
/// What the ratio test's tolerance is multiplied by in answer to numerical trouble.
constexpr double TIGHTENING = 0.01;

[[noreturn]] void fail(DvnSolver& solver, SolverStatus status, const char* message) {
  solver.solverStatus = status;
  throw DvnStatusException(message);
}

void requireProblemAndComponents(DvnSolver& solver) {
  if (solver.dimension() <= 0 && solver.coDimension() <= 0) {
    fail(solver, SolverStatus::NO_PROBLEM, "XSOLVE01 No Problem loaded");
  }
  if (!solver.linearSolver) fail(solver, SolverStatus::NO_SOLVER, "XSOLVE02 No Solver loaded");
  if (!solver.pricer) fail(solver, SolverStatus::NO_PRICER, "XSOLVE03 No Pricer loaded");
  if (!solver.ratioTester) fail(solver, SolverStatus::NO_RATIOTESTER, "XSOLVE04 No RatioTester loaded");
}

void prepareComponents(DvnSolver& solver) {
  solver.pricer->prepareForType(solver.algorithmType);
  solver.ratioTester->prepareForType(solver.algorithmType);
}

/// No pivot would notice: a nonbasic variable is never tested against its other bound.
bool hasCrossedLimits(const DvnSolver& solver) {
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    for (int i = 0; i < countOf(solver, kind); ++i) {
      const Limits limits = limitsOf(solver, kind, i);
      if (limits.lower > limits.upper + solver.feastol() || limits.lower >= infinity || limits.upper <= -infinity) {
        return true;
      }
    }
  }
  return false;
}

void resetCounters(DvnSolver& solver) {
  solver.leaveIterations = solver.enterIterations = solver.primalIterations = solver.polishIterations = 0;
  solver.lastBoundFlips = solver.totalBoundFlips = 0;
  solver.enterCycles = solver.leaveCycles = 0;
  solver.primalDegeneracySum = solver.dualDegeneracySum = 0.0;
}

/// The passes of one solve, with its defences against numerical trouble.
class Alternation {
public:
  explicit Alternation(DvnSolver& solver) : solver(solver), out(solver.messageOut) {}

  void run() {
    const ScopeExit restore([this] { restoreTolerance(); });
    for (bool finished = false; !finished;) {
      const DvnBasis::Descriptor startOfPass = solver.descriptor;
      try {
        finished = passAndSwitch();
      } catch (const DvnException&) {
        if (solver.solverStatus != SolverStatus::SINGULAR || tightened) throw;
        retryFrom(startOfPass);
      }
    }
  }

private:
  bool entering() const { return solver.algorithmType == ENTER; }
  /// For the bounds that the running algorithm maintains.
  double& tolerance() const { return entering() ? solver.enterTol : solver.leaveTol; }

  /// Returns whether the solve is over.
  bool passAndSwitch() {
    loopingTolerance = loopings > 0 ? std::min(loopingTolerance, tolerance()) * TIGHTENING : 1.0;
    solver.ratioTester->setTolerance(loopings > 0 ? loopingTolerance : tolerance());

    const PassEnd end = runPass(solver, stallSwitches < MAX_STALL_SWITCHES);
    if (end == PassEnd::STOPPED) {
      if (!isUnprovenRay()) return true;
    } else if (isOptimalAfter(end)) {
      return true;
    }

    solver.setAlgorithmType(entering() ? LEAVE : ENTER);
    solver.initialize();
    prepareComponents(solver);
    return false;
  }

  bool isOptimalAfter(PassEnd end) {
    if (end == PassEnd::STALLED) ++stallSwitches;
    if (!entering()) watchShift();
    if (solver.shift() > solver.epsilon() || !provesOptimal(end)) return false;
    solver.setBasisStatus(BasisStatus::OPTIMAL);
    solver.solverStatus = SolverStatus::OPTIMAL;
    return true;
  }

  /// A primal loop may find its ray from a point that is feasible only within its shifted bounds. That shows nothing of
  /// the true problem, which may have no feasible point at all, so the dual loop settles feasibility first.
  bool isUnprovenRay() {
    if (solver.isDualLoop() || solver.basis().status != BasisStatus::UNBOUNDED) return false;
    solver.unshift();
    if (solver.hasNoViolation(tolerance() - solver.shift())) return false;
    if (++unprovenRays > MAX_UNPROVEN_RAYS)
      fail(solver, SolverStatus::ABORT_CYCLING, "XSOLVE14 Abort solving due to looping");
    log(out, DvnOut::FULL, " --- ray found at a shifted point, shift: ", solver.shift(), '\n');
    solver.solverStatus = SolverStatus::RUNNING;
    return true;
  }

  void watchShift() {
    if (solver.shift() < bestShift) {
      bestShift = solver.shift();
      shiftCycles = 0;
    } else if (++shiftCycles > MAX_SHIFT_CYCLES) {
      fail(solver, SolverStatus::ABORT_CYCLING, "XSOLVE13 Abort solving due to cycling");
    } else if (shows(out, DvnOut::FULL)) {
      log(out, DvnOut::FULL, " --- maxInfeas: ", solver.maxInfeas(), ", shift: ", solver.shift(),
          ", leavetol: ", solver.leavetol(), ", cycle count: ", shiftCycles, '\n');
    }
  }

  /// The running sum of the shifts may have cancelled out, and one tiny pivot may have ruined the vectors that a
  /// refactorization leaves alone. So both are measured afresh before the verdict.
  bool provesOptimal(PassEnd end) {
    solver.recomputeValues();
    solver.recomputeTestValues();
    solver.unshift();
    const double infeasibility = solver.maxInfeas();
    log(out, DvnOut::FULL, " --- maxInfeas: ", infeasibility, ", shift: ", solver.shift(),
        entering() ? ", entertol: " : ", leavetol: ", tolerance(), '\n');
    const bool optimal = end == PassEnd::PRICED_OUT && infeasibility + solver.shift() <= tolerance();
    if (entering()) return optimal;

    shiftCycles = 0;
    if (optimal) return true;
    // A pass that ends in the optimum counts as none, however many passes looped before it.
    if (loopings > MAX_LOOPINGS) fail(solver, SolverStatus::ABORT_CYCLING, "XSOLVE14 Abort solving due to looping");
    ++loopings;
    return false;
  }

  /// After a singular basis, once per solve: goes back to a regular one and admits less error from there on.
  void retryFrom(const DvnBasis::Descriptor& regularBasis) {
    tightened.emplace(tolerance(), tolerance() * TIGHTENING);
    log(out, DvnOut::HIGH, " --- basis singular: reloading basis and solving with tighter ratio test tolerance ",
        tolerance(), '\n');
    const int iterations = solver.iterations();
    solver.assignBasis(regularBasis);
    solver.iterationCount = iterations;
    try {
      solver.initialize();
    } catch (const DvnException&) {
      log(out, DvnOut::HIGH, " --- reloaded basis singular, resetting original tolerances\n");
      throw;
    }
    solver.ratioTester->prepareForType(solver.algorithmType);
    solver.solverStatus = SolverStatus::RUNNING;
    solver.leaveIterations = solver.enterIterations = 0;
    stallSwitches = 0;
  }

  void restoreTolerance() {
    if (!tightened) return;
    tightened.reset();
    solver.ratioTester->prepareForType(solver.algorithmType);
  }

  DvnSolver& solver;
  const DvnOut* out;
  std::optional<ScopedValue<double>> tightened;
  int stallSwitches = 0;
  int loopings = 0;
  int unprovenRays = 0;
  double loopingTolerance = 1.0;
  int shiftCycles = 0;
  double bestShift = infinity;
};

/// False if the basis is known to be singular.
bool makeReady(DvnSolver& solver) {
  solver.cycleCount = solver.iterationCount = solver.lastTerminateIteration = solver.lastDegeneracyCheck = 0;
  if (!solver.initialized) {
    if (solver.starter && solver.status() != SolverStatus::REGULAR) solver.starter->buildStartBasis(solver);
    solver.initialize();
  } else if (!solver.vectorsLoaded) {
    solver.attachSolver(&solver, true);
    solver.initialize();
  }
  return solver.initialized;
}

void iterate(DvnSolver& solver) {
  prepareComponents(solver);
  if (shows(solver.messageOut, DvnOut::FULL)) {
    log(solver.messageOut, DvnOut::FULL, "starting value = ", solver.value(), "\nstarting shift = ", solver.shift(),
        '\n');
  }
  if (solver.basis().status == BasisStatus::OPTIMAL) solver.setBasisStatus(BasisStatus::REGULAR);
  if (hasCrossedLimits(solver)) {
    solver.dualFarkasVec.clear();
    solver.setBasisStatus(BasisStatus::INFEASIBLE);
  }

  solver.solverStatus = SolverStatus::RUNNING;
  const ScopeExit leaveNoRunningStatus([&] {
    if (solver.solverStatus == SolverStatus::RUNNING) solver.solverStatus = SolverStatus::ERROR;
  });
  resetCounters(solver);
  if (!solver.terminate()) Alternation(solver).run();
  if (solver.solverStatus == SolverStatus::RUNNING) {
    throw DvnStatusException("XSOLVE05 Status is still RUNNING when it shouldn't be");
  }
}

void reportEnd(DvnSolver& solver) {
  const DvnOut* out = solver.messageOut;
  if (!shows(out, DvnOut::FULL)) return;
  log(out, DvnOut::FULL, "Finished solving (status=", solver.status(), ", iters=", solver.iterations(),
      ", leave=", solver.leaveIterations, ", enter=", solver.enterIterations, ", flips=", solver.totalBoundFlips);
  if (solver.status() == SolverStatus::OPTIMAL) log(out, DvnOut::FULL, ", objValue=", solver.value());
  log(out, DvnOut::FULL, ")\n");
}

}  // namespace

SolverStatus DvnSolver::solve() {
  requireProblemAndComponents(*this);
  timer->clear();
  // The clock may be read only now and then, but how often was judged by the time left in the last solve.
  clockSkipsLeft = 0;
  {
    const ScopedTimer running(*timer);
    if (!makeReady(*this)) {
      solverStatus = UNKNOWN;
      return status();
    }
    iterate(*this);
  }
  cumulativeTime += timer->elapsed();

  // Results are read from these two, which the steps may have let drift or left to the pricer.
  invalidateNonbasicValue();
  if (pricingMode == PRICE_SUBSET) recomputePvec();

  reportEnd(*this);
  primalIterations = representation == COLUMN ? enterIterations : leaveIterations;
  printIterationLine(true);
  polishSolution();
  return status();
}

}  // namespace dorvan
