#include "dorvan/simplex/pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

constexpr int MAX_STEPS_WITHOUT_CHANGE = 400;
constexpr int STALL_INTERVAL = 10000;
/// How often a refactorization may bring up new candidates before the pass stops looking.
constexpr int MAX_REFACTORIZATIONS = 10;
/// With an iteration limit, factors with fewer updates than this count as fresh.
constexpr int FEW_UPDATES = 6;
/// How far below its start the pricer's tolerance may be refined.
constexpr double FINEST_PRICING = 0.01;

/// A pass can come back to an earlier state by steps that move the objective back and forth, and then go round for
/// ever, unseen by the stall test since the value keeps changing. This watch compares the state after each step with
/// an anchor, laid at doubling distances until the pass comes back to one, so that a round of any length up to the
/// last distance is found within a few lengths of where it starts. The state is the statuses and the shift. A pass
/// that keeps coming back to the anchor, three times at least and for as long as the stall test waits, is stalled:
/// within a few rounds the periodic unshifting and refactorization may well lead it out.
class RoundWatch {
public:
  explicit RoundWatch(DvnSolver& solver) : solver(solver) {}

  void start() { layAnchor(); }

  /// Call after each step.
  bool hasGoneRound() {
    if (solver.lastPosition >= 0 && solver.lastEnteredId.isValid())
      basisKey ^= keyOf(solver.lastLeftId) ^ keyOf(solver.lastEnteredId);
    ++steps;
    ++stepsSinceAnchor;
    if (steps >= MIN_ROUND && basisKey == anchor.basisKey) {
      if (isAtAnchor()) {
        ++returns;
        steps = 0;
        return returns >= MIN_RETURNS && stepsSinceAnchor >= STALL_INTERVAL;
      }
      layAnchor();  // the same basis in another state, as after degenerate steps: look again later
    } else if (steps >= reach) {
      reach = std::min(2 * reach, MAX_REACH);
      layAnchor();
    }
    return false;
  }

private:
  static constexpr int MIN_ROUND = 100;
  static constexpr int MIN_RETURNS = 3;
  static constexpr int MAX_REACH = 1 << 17;

  /// The keys of the ids that have entered and left since the start of the pass, taken together by exclusive or, tell
  /// the bases apart, whatever the order of their vectors. Each key spreads the id over all 64 bits, so that the keys
  /// of two different bases rarely agree; where they do, `isAtAnchor` still tells them apart.
  static std::uint64_t keyOf(const DvnId& id) {
    std::uint64_t z = (static_cast<std::uint64_t>(id.slot()) << 2) + static_cast<std::uint64_t>(id.kind() + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  void layAnchor() {
    steps = stepsSinceAnchor = returns = 0;
    anchor.basisKey = basisKey;
    anchor.shift = solver.shift();
    anchor.rowStatus.assign(solver.descriptor.rowStatus.begin(), solver.descriptor.rowStatus.end());
    anchor.colStatus.assign(solver.descriptor.colStatus.begin(), solver.descriptor.colStatus.end());
  }

  /// The statuses fix the vertex, whatever the order of the basic vectors, and the shift its bounds. The value there is
  /// then the same but for rounding, which on a badly conditioned basis is far from small, so it is not compared.
  bool isAtAnchor() const {
    const BasisDescriptor& statuses = solver.descriptor;
    return solver.shift() == anchor.shift && std::ranges::equal(statuses.rowStatus, anchor.rowStatus) &&
           std::ranges::equal(statuses.colStatus, anchor.colStatus);
  }

  struct State {
    std::uint64_t basisKey = 0;
    double shift = 0.0;
    std::vector<VectorStatus> rowStatus;
    std::vector<VectorStatus> colStatus;
  };

  DvnSolver& solver;
  std::uint64_t basisKey = 0;
  State anchor;
  int steps = 0;  ///< since the anchor was laid or last came back
  int stepsSinceAnchor = 0;
  int returns = 0;
  int reach = MIN_ROUND;
};

/// Puts a test value back that was damped to keep the pricer away.
void restoreCandidate(const TestSide& side, int index, double test) {
  side.values[index] = test;
  if (side.changes != nullptr) side.changes->note(index);
  if (side.sparse && side.marks[index] == NOT_LISTED) {
    side.infeasible.appendIndex(index);
    side.marks[index] = LISTED;
  }
  if (side.hyper) side.updated.appendIndex(index);
}

// What differs between the two algorithms.

struct Entering {
  using Candidate = DvnId;
  static constexpr const char* NAME = "enter";
  static constexpr const char* CYCLING = " --- abort solving due to cycling in entering algorithm\n";
  static constexpr const char* STALLING = " --- abort solving due to stalling in entering algorithm.\n";
  static constexpr const char* OTHER = "LEAVING";
  static constexpr const char* END_CODE = "ISOLVE56";

  static double pricingTolerance(const DvnSolver& solver) { return solver.leavetol(); }
  static Candidate choose(DvnSolver& solver) { return solver.pricer->chooseEntering(); }
  static bool exists(const Candidate& id) { return id.isValid(); }

  static Candidate instable(const DvnSolver& solver) { return solver.instableEnterId; }
  static bool& retryFlag(DvnSolver& solver) { return solver.instableEnter; }
  static void forgetInstable(DvnSolver& solver) {
    solver.instableEnterId = DvnId();
    solver.instableEnterValue = 0.0;
  }
  static void restoreInstable(DvnSolver& solver) {
    const DvnId id = solver.instableEnterId;
    restoreCandidate(solver.isVector(id) ? solver.vectorTests() : solver.coVectorTests(), solver.indexOf(id),
                     solver.instableEnterValue);
  }

  static void recomputeTests(DvnSolver& solver) {
    solver.recomputeTest();
    solver.recomputeCoTest();
  }
  static void step(DvnSolver& solver, const Candidate& id) {
    solver.enter(id);
    solver.pricer->afterEnter(solver.lastEnteredId, solver.lastPosition);
  }
  /// By an exchange or a bound flip.
  static bool moved(const DvnSolver& solver) { return solver.lastEnteredId.isValid(); }
  static int& exchanges(DvnSolver& solver) { return solver.enterIterations; }
};

struct Leaving {
  using Candidate = int;
  static constexpr const char* NAME = "leave";
  static constexpr const char* CYCLING = " --- abort solving due to cycling in leaving algorithm\n";
  static constexpr const char* STALLING = " --- abort solving due to stalling in leaving algorithm\n";
  static constexpr const char* OTHER = "ENTERING";
  static constexpr const char* END_CODE = "ISOLVE57";

  static double pricingTolerance(const DvnSolver& solver) { return solver.entertol(); }
  static Candidate choose(DvnSolver& solver) { return solver.pricer->chooseLeaving(); }
  static bool exists(Candidate position) { return position >= 0; }

  static Candidate instable(const DvnSolver& solver) { return solver.instableLeaveIndex; }
  static bool& retryFlag(DvnSolver& solver) { return solver.instableLeave; }
  static void forgetInstable(DvnSolver& solver) {
    solver.instableLeaveIndex = -1;
    solver.instableLeaveValue = 0.0;
  }
  static void restoreInstable(DvnSolver& solver) {
    restoreCandidate(solver.positionTests(), solver.instableLeaveIndex, solver.instableLeaveValue);
  }

  static void recomputeTests(DvnSolver& solver) { solver.recomputeFtest(); }
  static void step(DvnSolver& solver, Candidate position) {
    solver.leave(position);
    solver.pricer->afterLeave(solver.lastPosition, solver.lastLeftId);
  }
  static bool moved(const DvnSolver& solver) { return solver.lastPosition >= 0; }
  static int& exchanges(DvnSolver& solver) { return solver.leaveIterations; }
};

template <class Algorithm>
class Pass {
public:
  Pass(DvnSolver& solver, bool mayStall) : solver(solver), out(solver.messageOut), mayStall(mayStall) {}

  PassEnd run() {
    begin();
    while (!end) {
      solver.printIterationLine();
      const Candidate candidate = nextCandidate();
      if (!end && !stopsAtIterationLimit()) step(candidate);
    }
    report();
    return *end;
  }

private:
  using Candidate = typename Algorithm::Candidate;

  /// Where the pass stood when it last made progress.
  struct Milestone {
    int iteration = 0;
    double value = 0.0;
    double shift = 0.0;
  };

  void begin() {
    // A limit or an exception may have ended the last pass between a pricer's solve and its step.
    solver.clearUpdateVectors();
    solver.updatedInfeasibleSet.clear();
    solver.updatedInfeasibleVecSet.clear();
    solver.invalidateNonbasicValue();
    Algorithm::forgetInstable(solver);
    markProgress();
    roundWatch.start();
    solver.pricer->setTolerance(Algorithm::pricingTolerance(solver));
    solver.printIterationLine(true);
  }

  /// Ends the pass if there is none.
  Candidate nextCandidate() {
    Candidate candidate = Algorithm::choose(solver);
    Algorithm::retryFlag(solver) = !Algorithm::exists(candidate) && hasInstable() && solver.updateCount == 0;
    if (Algorithm::retryFlag(solver)) {
      log(out, DvnOut::FULL, " --- trying instable ", Algorithm::NAME, " iteration\n");
      Algorithm::restoreInstable(solver);
      return Algorithm::instable(solver);
    }
    if (Algorithm::exists(candidate)) return candidate;

    // Rounding errors may hide candidates, which fresh factors would show.
    if (!isConfirmed() && refactorize()) candidate = Algorithm::choose(solver);
    if (Algorithm::exists(candidate)) {
      ++refactorizations;
    } else if (!end) {
      end = PassEnd::PRICED_OUT;
    }
    return candidate;
  }

  bool hasInstable() const { return Algorithm::exists(Algorithm::instable(solver)); }

  /// Whether an unshifted basis without candidates needs no second look. Refines the pricing if it is too imprecise.
  bool isConfirmed() {
    if (solver.shift() > solver.epsilon() || !solver.isBasisUndecided()) return false;
    log(out, DvnOut::HIGH, " --- checking feasibility and optimality\n");
    Algorithm::recomputeTests(solver);

    const double finest = Algorithm::pricingTolerance(solver) * FINEST_PRICING;
    double refined = finest;
    if (solver.pricer->tolerance() > finest && !solver.checkPrecision(refined)) {
      solver.pricer->setTolerance(std::max(refined, finest));
      log(out, DvnOut::HIGH, " --- setting pricer tolerance to ", solver.pricer->tolerance(), '\n');
      return false;
    }
    return solver.updateCount == 0 || (!hasInstable() && solver.maxIterations > 0 && solver.updateCount < FEW_UPDATES);
  }

  /// Whether there are new factors to price with.
  bool refactorize() {
    log(out, DvnOut::FULL, " --- solve(", Algorithm::NAME, ") triggers refactorization\n");
    if (solver.updateCount == 0 || refactorizations >= MAX_REFACTORIZATIONS) return false;
    solver.factorize();
    if (solver.basis().status >= BasisStatus::REGULAR) return true;
    log(out, DvnOut::NORMAL, "Something wrong with factorization, Basis status: ", solver.basis().status, '\n');
    end = PassEnd::STOPPED;
    return false;
  }

  bool stopsAtIterationLimit() {
    if (!solver.isIterationLimitReached()) return false;
    log(out, DvnOut::HIGH, " --- maximum number of iterations (", solver.maxIterations, ") reached\n");
    abort(SolverStatus::ABORT_ITER);
    return true;
  }

  void step(const Candidate& candidate) {
    Algorithm::step(solver, candidate);
    if (solver.terminate()) end = PassEnd::STOPPED;
    solver.clearUpdateVectors();
    if (solver.lastPosition >= 0 && solver.lastEnteredId.isValid()) ++Algorithm::exchanges(solver);
    if (!end) watchForCycling();
    if (!end) watchForStalling();
    if (!end && roundWatch.hasGoneRound()) stall();
  }

  void watchForCycling() {
    stepsWithoutChange = Algorithm::moved(solver) ? 0 : stepsWithoutChange + 1;
    if (stepsWithoutChange <= MAX_STEPS_WITHOUT_CHANGE) return;
    log(out, DvnOut::HIGH, Algorithm::CYCLING);
    abort(SolverStatus::ABORT_CYCLING);
  }

  void watchForStalling() {
    if (solver.iterations() - milestone.iteration < STALL_INTERVAL) return;
    if (std::abs(solver.value() - milestone.value) > solver.epsilon() ||
        std::abs(solver.shift() - milestone.shift) > solver.epsilon()) {
      markProgress();
    } else {
      stall();
    }
  }

  void stall() {
    if (mayStall) {
      log(out, DvnOut::FULL, " --- stalling detected - trying to recover by switching to ", Algorithm::OTHER,
          " algorithm.\n");
      end = PassEnd::STALLED;
    } else {
      log(out, DvnOut::HIGH, Algorithm::STALLING);
      abort(SolverStatus::ABORT_CYCLING);
    }
  }

  void markProgress() { milestone = {solver.iterations() - 1, solver.value(), solver.shift()}; }

  void abort(SolverStatus reason) {
    solver.solverStatus = reason;
    end = PassEnd::STOPPED;
  }

  void report() const {
    if (!shows(out, DvnOut::FULL)) return;
    log(out, DvnOut::FULL, " --- ", Algorithm::NAME, " finished. iteration: ", solver.iterations(),
        ", value: ", solver.value(), ", shift: ", solver.shift(), ", epsilon: ", solver.epsilon(),
        ", feastol: ", solver.feastol(), ", opttol: ", solver.opttol(), '\n');
    log(out, DvnOut::FULL, Algorithm::END_CODE, " stop: ", end == PassEnd::STOPPED ? 1 : 0,
        ", basis status: ", solver.basis().status, " (", static_cast<int>(solver.basis().status),
        "), solver status: ", solver.solverStatus, " (", static_cast<int>(solver.solverStatus), ")\n");
  }

  DvnSolver& solver;
  const DvnOut* out;
  bool mayStall;
  std::optional<PassEnd> end;
  Milestone milestone;
  RoundWatch roundWatch{solver};
  int stepsWithoutChange = 0;
  int refactorizations = 0;
};

}  // namespace

PassEnd runPass(DvnSolver& solver, bool mayStall) {
  if (solver.algorithmType == AlgorithmType::ENTER) return Pass<Entering>(solver, mayStall).run();
  return Pass<Leaving>(solver, mayStall).run();
}

}  // namespace dorvan
