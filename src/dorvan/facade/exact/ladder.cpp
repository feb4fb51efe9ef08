// The recovery ladder: what to change, and in which order, when a floating-point solve of the refinement fails.

#include <algorithm>
#include <utility>

#include "dorvan/facade/exact/stablesolver.h"

namespace dorvan {
namespace {

constexpr double STRICT_MARKOWITZ_THRESHOLD = 0.9;
constexpr double LOOSEST_TOLERANCE = 1e-3;
constexpr double TIGHTEST_TOLERANCE = 1e-9;

/// True the first time it is asked about a flag.
bool once(bool& taken) { return !std::exchange(taken, true); }

}  // namespace

/// The remedies, with a record of those that have been tried. Going out of scope takes them all back, except that the
/// floor of the Markowitz threshold stays at the threshold that was in use at the start.
class StableSolver::Ladder {
public:
  Ladder(StableSolver& owner, bool noPresolve)
      : owner(owner),
        solver(owner.solver),
        factor(owner.facade.realFactor),
        original(owner.work.settings),
        originalThreshold(factor.currentThreshold()),
        noPresolve(noPresolve) {
    if (noPresolve) set(SIMPLIFIER, PRESOLVE_OFF);
  }
  Ladder(const Ladder&) = delete;
  Ladder& operator=(const Ladder&) = delete;
  ~Ladder() {
    owner.setWorkingTolerances();
    factor.setThresholds(originalThreshold);
    restore({RATIOTESTER, PRICER, SIMPLIFIER, SCALER, ALGORITHM});
  }

  /// Once a remedy has thrown the basis away, every later attempt may presolve and scale.
  bool fromScratch = false;

  /// Applies the first remedy that is still open; false if there is none. Each failure starts from the top, and on its
  /// way down undoes the remedies that it passes.
  bool climb(SolverStatus failure) {
    if (turnOffPreprocessing()) return true;
    restore({SCALER, SIMPLIFIER});
    if (increaseMarkowitzThreshold() || solveFromScratch()) return true;
    restore({RATIOTESTER, PRICER});
    if (switchScaling() || switchSimplification()) return true;
    set(SIMPLIFIER, PRESOLVE_OFF);
    // Each of the rest is tried first on the basis at hand and then from scratch.
    lastFromScratch = false;
    if (relaxTolerances() || (failure != SolverStatus::INFEASIBLE && tightenTolerances())) return true;
    restore({ALGORITHM});
    return switchRatioTest() || switchPricer();
  }

private:
  using enum IntSetting;

  bool turnOffPreprocessing() {
    const auto preprocesses = [](const SettingValues& settings) {
      return settings[SIMPLIFIER] != PRESOLVE_OFF || settings[SCALER] != SCALING_NONE;
    };
    if (!preprocesses(original) || !preprocesses(owner.work.settings) || !once(preprocessingTurnedOff)) return false;
    set(SCALER, SCALING_NONE);
    set(SIMPLIFIER, PRESOLVE_OFF);
    return restart("Turning off preprocessing.");
  }

  bool increaseMarkowitzThreshold() {
    if (!once(thresholdIncreased)) return false;
    announce("Increasing Markowitz threshold.");
    factor.setThresholds(STRICT_MARKOWITZ_THRESHOLD);
    try {
      solver.factorize();
      return true;
    } catch (...) {
      return false;
    }
  }

  bool solveFromScratch() { return !lastFromScratch && restart("Solving from scratch."); }

  bool switchScaling() {
    if (!once(scalingSwitched)) return false;
    set(SCALER, original[SCALER] == SCALING_NONE ? SCALING_BI_EQUILIBRIUM : SCALING_NONE);
    return restart("Switching scaling.");
  }

  bool switchSimplification() {
    if (noPresolve || !once(simplificationSwitched)) return false;
    set(SIMPLIFIER, original[SIMPLIFIER] == PRESOLVE_OFF ? PRESOLVE_AUTO : PRESOLVE_OFF);
    return restart("Switching simplification.");
  }

  bool relaxTolerances() {
    if (tolerancesRelaxed) return false;
    set(ALGORITHM, ALGO_PRIMAL);
    solver.setDelta(std::min(1e3 * solver.feastol(), LOOSEST_TOLERANCE));
    tolerancesRelaxed = solver.feastol() >= LOOSEST_TOLERANCE;
    return announce("Relaxing tolerances.");
  }

  bool tightenTolerances() {
    if (tolerancesTightened) return false;
    set(ALGORITHM, ALGO_DUAL);
    solver.setDelta(std::max(1e-3 * solver.feastol(), TIGHTEST_TOLERANCE));
    tolerancesTightened = solver.feastol() <= TIGHTEST_TOLERANCE;
    return announce("Tightening tolerances.");
  }

  bool switchRatioTest() {
    if (!once(ratioTestSwitched)) return false;
    flipAlgorithmType();
    set(RATIOTESTER, original[RATIOTESTER] == RATIO_TEXTBOOK ? RATIO_FAST : RATIO_TEXTBOOK);
    return announce("Switching ratio test.");
  }

  bool switchPricer() {
    if (!once(pricerSwitched)) return false;
    flipAlgorithmType();
    set(PRICER, original[PRICER] == PRICING_DEVEX ? PRICING_STEEP : PRICING_DEVEX);
    return announce("Switching pricer.");
  }

  /// The next run sets the type by the settings again; what lasts is that the solver sets itself up afresh.
  void flipAlgorithmType() {
    solver.setAlgorithmType(solver.algorithmType == DvnSolver::ENTER ? DvnSolver::LEAVE : DvnSolver::ENTER);
  }

  bool restart(const char* remedy) {
    fromScratch = lastFromScratch = true;
    solver.discardBasis();
    return announce(remedy);
  }

  bool announce(const char* remedy) const {
    owner.work.report(remedy, '\n');
    return true;
  }

  void set(IntSetting setting, int value) { owner.facade.setIntSetting(setting, value); }
  void restore(std::initializer_list<IntSetting> settings) {
    for (const IntSetting setting : settings) set(setting, original[setting]);
  }

  StableSolver& owner;
  DvnSolver& solver;
  SLUFactor& factor;
  const SettingValues original;
  const double originalThreshold;
  const bool noPresolve;

  bool lastFromScratch = false;
  bool preprocessingTurnedOff = false;
  bool thresholdIncreased = false;
  bool scalingSwitched = false;
  bool simplificationSwitched = false;
  bool tolerancesRelaxed = false;
  bool tolerancesTightened = false;
  bool ratioTestSwitched = false;
  bool pricerSwitched = false;
};

SolverStatus StableSolver::solveRealStable(Acceptance acceptance, bool noPresolve) {
  // A limit is no numerical trouble: no remedy gets further, and each would only spend more of what ran out.
  const auto ends = [acceptance](SolverStatus status) { return acceptance.covers(status) || isLimit(status); };
  setWorkingTolerances();
  Ladder ladder(*this, noPresolve);
  SolverStatus status = solveRealForRational(false);
  if (!ends(status)) work.report("Numerical troubles during floating-point solve.\n");
  while (!ends(status)) {
    if (!ladder.climb(status)) {
      work.report("Giving up.\n");
      break;
    }
    status = solveRealForRational(ladder.fromScratch);
  }
  return status;
}

}  // namespace dorvan
