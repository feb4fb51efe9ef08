/*
 * Measures how far a point misses the bounds and rows of the original problem, and tests
 * multiplier signs against the main solver's basis. One loop serves both measurements: bounds are
 * compared with the point, rows with the activities computed from it. A reduced solution is first
 * mapped back to the original variables.
 */
#include "dorvan/facade/decomposition/check.h"

#include <algorithm>

namespace dorvan {
namespace {

LimitViolations measure(const LPVectorSet<double>& set, const VectorBase<double>& values, double feastol) {
  LimitViolations result;
  for (int k = set.memberCount() - 1; k >= 0; --k) {
    const double below = std::max(set.lowerLimits[k] - values[k], 0.0);
    const double above = std::max(values[k] - set.upperLimits[k], 0.0);
    const double violation = std::max(below, above);
    if (violation > feastol) {
      // Swapping each new maximum to the front keeps the worst first and the rest unsorted. Misses
      // of 1, 3 and 2 at k = 2, 1, 0 give {1, 2, 0}. The comparison needs the old maximum, so max
      // is updated afterwards.
      result.violated.push_back(k);
      if (violation > result.max) std::swap(result.violated.front(), result.violated.back());
    }
    // Sum and maximum also take in misses within feastol, so they can be positive while the list
    // is empty.
    result.sum += below + above;
    result.max = std::max(result.max, violation);
  }
  return result;
}

}  // namespace

LimitViolations originalBoundViolations(const DecompContext& context, const VectorBase<double>& primal) {
  return measure(context.original.colSet(), primal, context.feastol());
}

LimitViolations originalRowViolations(const DecompContext& context, const VectorBase<double>& primal) {
  DVectorBase<double> activity(context.original.rowCount());
  context.original.calculateRowActivity(primal, activity);
  return measure(context.original.rowSet(), activity, context.feastol());
}

OriginalViolations checkOriginalProblemOptimality(const DecompContext& context, const ReducedProblem& reduced,
                                                  const VectorBase<double>& reducedPrimal, bool report) {
  const DVectorBase<double> primal = reduced.toOriginalPrimal(reducedPrimal);
  OriginalViolations found{originalBoundViolations(context, primal), originalRowViolations(context, primal)};
  context.stats.boundViolationSum = found.bounds.sum;
  context.stats.boundViolationMax = found.bounds.max;
  context.stats.rowViolationSum = found.rows.sum;
  context.stats.rowViolationMax = found.rows.max;

  if (report && shows(context.messages, DvnOut::NORMAL)) {
    context.messages.getStream(DvnOut::NORMAL)
        << "\nChecking consistency between the reduced problem and the original problem."
        << "\nReduced Problem Objective Value: " << context.mainSolver.maxObjectiveVector() * reducedPrimal
        << "\nOriginal Problem Objective Value: " << context.original.maxObjectiveVector() * primal
        << "\nBound violation - Max violation: " << found.bounds.max << " Sum violation: " << found.bounds.sum
        << "\nRow violation - Max violation: " << found.rows.max << " Sum violation: " << found.rows.sum << "\n\n";
  }
  return found;
}

bool checkMultiplierSigns(const DecompContext& context, const VectorBase<double>& multipliers) {
  const DvnSolver& solver = context.mainSolver;
  for (int position = 0; position < solver.colCount(); ++position) {
    const VectorStatus status = solver.statusOf(solver.basisIds[position]);
    // A fixed variable may have a multiplier of either sign. Otherwise a positive one needs the
    // upper bound and a negative one the lower; with any other status it must be within feastol of
    // zero.
    if (status == VectorStatus::PRIMAL_FIXED) continue;
    if (multipliers[position] > context.feastol() && status != VectorStatus::PRIMAL_AT_UPPER) return false;
    if (multipliers[position] < -context.feastol() && status != VectorStatus::PRIMAL_AT_LOWER) return false;
  }
  return true;
}

}  // namespace dorvan
