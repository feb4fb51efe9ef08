// How far a stored solution is from being feasible and optimal for the user's problem.

#include <cmath>

#include "dorvan/facade/dorvan.h"

namespace dorvan {
namespace {

using enum SolutionVector;

/// Gathers the largest of some violations and their sum in the caller's variables.
template <class R>
class Tally {
public:
  // Zeroes the caller's variables through the references, so a check over no rows or columns
  // reports 0. The callers build a Tally only after their availability tests, so a check that
  // returns false leaves both outputs untouched.
  Tally(R& max, R& sum) : max(max), sum(sum) { max = sum = R(0); }

  // NaN compares false with both bounds and would pass as feasible, so it is counted as an
  // infinite violation. A value of 7 within [2, 5] adds 2.
  void addValue(const R& lower, const R& value, const R& upper) {
    if (isUndefined(value)) return add(R(infinity));
    if (value < lower) add(lower - value);
    if (value > upper) add(value - upper);
  }

  /// A multiplier may promise a better objective only for a move that a bound forbids.
  void addMultiplier(const R& multiplier, ObjSense sense, bool mayFall, bool mayRise) {
    if (isUndefined(multiplier)) return add(R(infinity));
    // When minimizing, a multiplier of -3 gains by rising, so it adds 3 if the value may rise and
    // nothing if it sits at its upper bound.
    const bool gainsByRising = (multiplier > 0) == (sense == SENSE_MAX);
    if (multiplier != 0 && (gainsByRising ? mayRise : mayFall)) add(dvnAbs(multiplier));
  }

  // Turns a basis status into the moves still open: at the lower bound the value cannot fall, at
  // the upper it cannot rise, and when fixed it can do neither. With another status both are open,
  // so a nonzero multiplier counts in full.
  void addMultiplier(const R& multiplier, ObjSense sense, VarStatus status) {
    const bool movable = status != VarStatus::FIXED;
    addMultiplier(multiplier, sense, movable && status != VarStatus::ON_LOWER,
                  movable && status != VarStatus::ON_UPPER);
  }

private:
  static bool isUndefined(double value) { return std::isnan(value); }
  static bool isUndefined(const Rational&) { return false; }

  void add(const R& violation) {
    sum += violation;
    if (violation > max) max = violation;
  }

  R& max;
  R& sum;
};

// Recomputes the row values from the primal values instead of taking the stored slacks, so the row
// checks measure the primal point itself.
template <class R>
DVectorBase<R> activitiesOf(const DvnLPBase<R>& lp, const StoredSolution<R>& solution) {
  DVectorBase<R> activities(lp.rowCount());
  lp.calculateRowActivity(solution.primalValues, activities, true);
  return activities;
}

}  // namespace

bool Dorvan::realBoundViolation(double& max, double& sum) {
  const auto* solution = realResult(PRIMAL);
  if (solution == nullptr) return false;
  Tally tally(max, sum);
  for (int j = realColCount() - 1; j >= 0; --j)
    tally.addValue(realLowerAt(j), solution->primalValues[j], realUpperAt(j));
  return true;
}

bool Dorvan::realRowViolation(double& max, double& sum) {
  const auto* solution = realResult(PRIMAL);
  if (solution == nullptr || realResult(SLACKS) == nullptr) return false;
  const DVectorBase<double> activities = activitiesOf(realProblem(), *solution);
  Tally tally(max, sum);
  for (int i = realRowCount() - 1; i >= 0; --i) tally.addValue(realLhsAt(i), activities[i], realRhsAt(i));
  return true;
}

// The basis is required because its statuses decide which moves are open. When minimizing at a
// lower bound, a reduced cost of 2 is fine, while -2 adds 2.
bool Dorvan::realReducedCostViolation(double& max, double& sum) {
  const auto* solution = realResult(REDUCED_COSTS);
  if (solution == nullptr || !basisStored) return false;
  Tally tally(max, sum);
  for (int j = realColCount() - 1; j >= 0; --j)
    tally.addMultiplier(solution->reducedCosts[j], objectiveSense(), columnBasisStatus(j));
  return true;
}

bool Dorvan::realDualViolation(double& max, double& sum) {
  const auto* solution = realResult(DUAL);
  if (solution == nullptr || !basisStored) return false;
  Tally tally(max, sum);
  for (int i = realRowCount() - 1; i >= 0; --i)
    tally.addMultiplier(solution->dualValues[i], objectiveSense(), rowBasisStatus(i));
  return true;
}

// Asks for a primal solution whatever is being checked, because the multiplier checks also read
// primal or slack values. The rational problem is created on first need and must exist before the
// callers compare with its bounds.
const StoredSolution<Rational>* Dorvan::rationalResultToCheck(SolutionVector which) {
  if (!primalAvailable() || !available(which)) return nullptr;
  if (!rationalProblem) copyRealIntoRational(false);
  return rationalResult(which);
}

bool Dorvan::rationalBoundViolation(Rational& max, Rational& sum) {
  const auto* solution = rationalResultToCheck(PRIMAL);
  if (solution == nullptr) return false;
  Tally tally(max, sum);
  for (int j = rationalColCount() - 1; j >= 0; --j)
    tally.addValue(rationalLowerAt(j), solution->primalValues[j], rationalUpperAt(j));
  return true;
}

bool Dorvan::rationalRowViolation(Rational& max, Rational& sum) {
  const auto* solution = rationalResultToCheck(PRIMAL);
  if (solution == nullptr || rationalResult(SLACKS) == nullptr) return false;
  const DVectorBase<Rational> activities = activitiesOf(*rationalProblem, *solution);
  Tally tally(max, sum);
  for (int i = rationalRowCount() - 1; i >= 0; --i) tally.addValue(rationalLhsAt(i), activities[i], rationalRhsAt(i));
  return true;
}

// Needs no basis, unlike the real version: exact comparison of the value with its bounds tells
// which moves are open. When minimizing with x = 0 in [0, 4], a reduced cost of -1/2 adds 1/2.
bool Dorvan::rationalReducedCostViolation(Rational& max, Rational& sum) {
  const auto* solution = rationalResultToCheck(REDUCED_COSTS);
  if (solution == nullptr) return false;
  Tally tally(max, sum);
  for (int j = rationalColCount() - 1; j >= 0; --j) {
    // A column with equal bounds cannot move either way, so its multiplier may have either sign.
    if (colBoundKinds[j] == BOUND_EQUAL) continue;
    const Rational& x = solution->primalValues[j];
    tally.addMultiplier(solution->reducedCosts[j], objectiveSense(), x != rationalLowerAt(j), x != rationalUpperAt(j));
  }
  return true;
}

bool Dorvan::rationalDualViolation(Rational& max, Rational& sum) {
  const auto* solution = rationalResultToCheck(DUAL);
  if (solution == nullptr) return false;
  Tally tally(max, sum);
  for (int i = rationalRowCount() - 1; i >= 0; --i) {
    const Rational& y = solution->dualValues[i];
    if (y.isZero() || rowBoundKinds[i] == BOUND_EQUAL) continue;
    const Rational& activity = solution->slackValues[i];
    // A row counts as resting on a side once it is within exactFeastol of it. With a right-hand
    // side of 10 and a tolerance of 1/1000, an activity of 9.9995 may not rise, so a multiplier
    // that gains by rising adds nothing.
    tally.addMultiplier(y, objectiveSense(), activity > rationalLhsAt(i) + exactFeastol,
                        activity < rationalRhsAt(i) - exactFeastol);
  }
  return true;
}

}  // namespace dorvan
