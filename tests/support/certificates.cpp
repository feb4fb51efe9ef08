/*
 * Judges an answer from the program's own data and the vectors passed in, without asking the
 * solver how it got there. variablesOf merges columns and rows into one list of limits and values,
 * and the checks walk that list until the first variable that breaks a rule, which they name in
 * the result. Activities and reduced costs are computed here from the primal and dual vectors. The
 * same code serves double and Rational.
 */
#include "tests/support/certificates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dorvan/support/rational.h"
#include "dorvan/support/tolerances.h"

namespace dorvan::test {
namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

/// a > b by more than the tolerance. An infinite b is never exceeded, and a NaN exceeds everything.
template <class R>
bool exceeds(const R& a, const R& b, double tolerance) {
  // The slack is relative for large numbers and absolute below 1: with a tolerance of 1e-6,
  // 1000.0005 does not exceed 1000, but 0.0005 exceeds 0. Writing this with > would let a NaN
  // pass, since its comparisons are false.
  return !(a - b <= R(tolerance) * std::max({R(1), dvnAbs(a), dvnAbs(b)}));
}

/// Columns and rows obey the same rules, so the checks see both as variables, the columns first.
template <class R>
struct Variable {
  std::string name;
  R lower;
  R upper;
  // Depends on the caller: a primal value, a multiplier, a component of a ray or a weight. The
  // limits are those of the program in each case.
  R value;

  bool hasLower() const { return lower > -infinity; }
  bool hasUpper() const { return upper < infinity; }
  /// No value satisfies the limits on their own: they are crossed, or one is an infinite value on the wrong side.
  bool isContradictory() const { return lower > upper || lower >= infinity || upper <= -infinity; }

  // Ends in a space, so that callers can append what is wrong.
  AssertionResult failure() const {
    return AssertionFailure() << name << " = " << double(value) << " in [" << double(lower) << ", " << double(upper)
                              << "] ";
  }
};

// The fixed order lets two lists of the same program be matched by index, as both isOptimal
// overloads do.
template <class R>
std::vector<Variable<R>> variablesOf(const DvnLPBase<R>& lp, const VectorBase<R>& ofColumns,
                                     const VectorBase<R>& ofRows) {
  std::vector<Variable<R>> variables;
  for (int j = 0; j < lp.colCount(); ++j)
    variables.push_back({"column " + std::to_string(j), lp.lowerAt(j), lp.upperAt(j), ofColumns[j]});
  for (int i = 0; i < lp.rowCount(); ++i)
    variables.push_back({"row " + std::to_string(i), lp.lhsAt(i), lp.rhsAt(i), ofRows[i]});
  return variables;
}

// Afterwards a positive gain means that raising the variable improves the objective. When
// minimizing, a reduced cost of 2 becomes -2: lowering helps.
template <class R>
R inMaxForm(const DvnLPBase<R>& lp, const R& value) {
  return lp.sense() == SENSE_MAX ? value : R(-value);
}

/// The length of a ray means nothing, so it must not decide what counts as noise.
template <class R>
DVectorBase<R> normalized(const VectorBase<R>& ray, int dimension) {
  R largest(0);
  for (int k = 0; k < dimension; ++k) largest = std::max(largest, dvnAbs(ray[k]));
  DVectorBase<R> result(dimension);
  // Scales the largest magnitude to 1, so (0, -4, 2) becomes (0, -1, 0.5). A zero ray stays zero
  // instead of being divided by 0.
  for (int k = 0; k < dimension; ++k) result[k] = largest == 0 ? R(0) : R(ray[k] / largest);
  return result;
}

}  // namespace

template <class R>
DVectorBase<R> activitiesOf(const DvnLPBase<R>& lp, const VectorBase<R>& primal) {
  DVectorBase<R> activities(lp.rowCount());
  for (int i = 0; i < lp.rowCount(); ++i) activities[i] = lp.rowVector(i) * primal;
  return activities;
}

template <class R>
DVectorBase<R> reducedCostsOf(const DvnLPBase<R>& lp, const VectorBase<R>& dual) {
  DVectorBase<R> costs(lp.colCount());
  for (int j = 0; j < lp.colCount(); ++j) costs[j] = lp.objectiveAt(j) - lp.colVector(j) * dual;
  return costs;
}

// Includes the offset, which isImprovingRay has to take off again for a direction.
template <class R>
R objectiveValueOf(const DvnLPBase<R>& lp, const VectorBase<R>& primal) {
  R value = lp.objOffset();
  for (int j = 0; j < lp.colCount(); ++j) value += lp.objectiveAt(j) * primal[j];
  return value;
}

template <class R>
AssertionResult isFeasible(const DvnLPBase<R>& lp, const VectorBase<R>& primal, double tolerance) {
  for (const auto& v : variablesOf<R>(lp, primal, activitiesOf(lp, primal))) {
    // Written as a negation so that a NaN is caught here along with infinite values.
    if (!(dvnAbs(v.value) < infinity)) return v.failure() << "is not finite";
    if (exceeds(v.lower, v.value, tolerance) || exceeds(v.value, v.upper, tolerance))
      return v.failure() << "is violated";
  }
  return AssertionSuccess();
}

template <class R>
AssertionResult isOptimal(const DvnLPBase<R>& lp, const VectorBase<R>& primal, const VectorBase<R>& dual,
                          double tolerance) {
  if (auto feasible = isFeasible(lp, primal, tolerance); !feasible) return feasible;

  const auto variables = variablesOf<R>(lp, primal, activitiesOf(lp, primal));
  // Column entries hold reduced costs and row entries duals, so one rule covers both.
  const auto multipliers = variablesOf<R>(lp, reducedCostsOf(lp, dual), dual);
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const auto& v = variables[k];
    const R gain = inMaxForm(lp, multipliers[k].value);
    // A variable may have a gain only at the limit that blocks it. When maximizing, a gain of 2 at
    // value 3 under an upper limit of 5 fails, but passes at value 5. Strictly between its limits
    // the gain must be zero within the tolerance.
    if ((exceeds(gain, R(0), tolerance) && exceeds(v.upper, v.value, tolerance)) ||
        (exceeds(R(0), gain, tolerance) && exceeds(v.value, v.lower, tolerance)))
      return v.failure() << "has the multiplier " << double(multipliers[k].value);
  }
  return AssertionSuccess();
}

template <class R>
AssertionResult isOptimal(const DvnLPBase<R>& lp, const VectorBase<R>& primal, const VectorBase<R>& activities,
                          const VectorBase<R>& dual, const VectorBase<R>& reducedCosts, double tolerance) {
  const auto reported = variablesOf<R>(lp, reducedCosts, activities);
  const auto computed = variablesOf<R>(lp, reducedCostsOf(lp, dual), activitiesOf(lp, primal));
  for (std::size_t k = 0; k < reported.size(); ++k) {
    const R& claim = reported[k].value;
    const R& truth = computed[k].value;
    // exceeds looks one way only, so both orders are needed to catch a claim that is too small or
    // too large.
    if (exceeds(claim, truth, tolerance) || exceeds(truth, claim, tolerance))
      return AssertionFailure() << "the reduced cost or activity of " << reported[k].name << " is " << double(truth)
                                << ", not " << double(claim);
  }
  // The proof itself rests on recomputed values, not on the reported ones.
  return isOptimal(lp, primal, dual, tolerance);
}

template <class R>
AssertionResult isImprovingRay(const DvnLPBase<R>& lp, const VectorBase<R>& ray, double tolerance) {
  const DVectorBase<R> direction = normalized(ray, lp.colCount());
  // A ray may be followed without end, so a finite upper limit forbids any increase and a finite
  // lower limit any decrease.
  for (const auto& v : variablesOf<R>(lp, direction, activitiesOf<R>(lp, direction)))
    if ((v.hasUpper() && exceeds(v.value, R(0), tolerance)) || (v.hasLower() && exceeds(R(0), v.value, tolerance)))
      return v.failure() << "moves towards a finite limit";

  const R gain = inMaxForm(lp, R(objectiveValueOf<R>(lp, direction) - lp.objOffset()));
  // Also rejects a zero ray, whose gain is 0.
  if (!(gain > tolerance)) return AssertionFailure() << "the ray gains " << double(gain);
  return AssertionSuccess();
}

template <class R>
AssertionResult isFarkasProof(const DvnLPBase<R>& lp, const VectorBase<R>& multipliers, double tolerance) {
  // With these weights the variables sum to y A x - y A x = 0, so the least sum that the limits allow must not be
  // positive.
  const DVectorBase<R> ofRows = normalized(multipliers, lp.rowCount());
  DVectorBase<R> ofColumns(lp.colCount());
  for (int j = 0; j < lp.colCount(); ++j) ofColumns[j] = -(lp.colVector(j) * ofRows);
  const auto weights = variablesOf<R>(lp, ofColumns, ofRows);
  // Crossed limits prove infeasibility whatever the multipliers are, so this comes before the sum.
  if (std::ranges::any_of(weights, [](const auto& v) { return v.isContradictory(); })) return AssertionSuccess();

  R leastSum(0);
  for (const auto& v : weights) {
    // A positive weight is least at the lower limit, a negative one at the upper. For x >= 0 with
    // the row x <= -1 and multiplier -1, the column weighs 1 and adds 0, the row weighs -1 and
    // adds 1, so the least sum is 1 and the proof holds. A weight within the tolerance of zero may
    // lack its limit and is skipped as noise.
    if (v.value > 0 ? v.hasLower() : v.hasUpper())
      leastSum += v.value * (v.value > 0 ? v.lower : v.upper);
    else if (exceeds(dvnAbs(v.value), R(0), tolerance))
      return AssertionFailure() << "the weight of " << v.failure().message() << "needs an infinite limit";
  }
  if (!(leastSum > tolerance)) return AssertionFailure() << "the contradiction has the margin " << double(leastSum);
  return AssertionSuccess();
}

// The templates are defined in this source file, so other sources can link only against the types
// instantiated here. A new number type needs its own line below.
#define INSTANTIATE(R)                                                                                         \
  template DVectorBase<R> activitiesOf(const DvnLPBase<R>&, const VectorBase<R>&);                             \
  template DVectorBase<R> reducedCostsOf(const DvnLPBase<R>&, const VectorBase<R>&);                           \
  template R objectiveValueOf(const DvnLPBase<R>&, const VectorBase<R>&);                                      \
  template AssertionResult isFeasible(const DvnLPBase<R>&, const VectorBase<R>&, double);                      \
  template AssertionResult isOptimal(const DvnLPBase<R>&, const VectorBase<R>&, const VectorBase<R>&, double); \
  template AssertionResult isOptimal(const DvnLPBase<R>&, const VectorBase<R>&, const VectorBase<R>&,          \
                                     const VectorBase<R>&, const VectorBase<R>&, double);                      \
  template AssertionResult isImprovingRay(const DvnLPBase<R>&, const VectorBase<R>&, double);                  \
  template AssertionResult isFarkasProof(const DvnLPBase<R>&, const VectorBase<R>&, double);
INSTANTIATE(double)
INSTANTIATE(Rational)

}  // namespace dorvan::test
