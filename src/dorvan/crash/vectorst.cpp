/*
 * Rates rows and columns by their distance from the nearer limit at a given point, with lower
 * scores for those more wanted in the basis.
 */
#include "dorvan/crash/vectorst.h"

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

/// Minus the distance to the nearer limit. The objective and the number of entries only break ties.
DvnWeightST::Rating rateByDistance(double lower, double value, double upper, double gain, double fill) {
  const double toLower = value - lower;
  const double toUpper = upper - value;
  // For limits 0 and 10 and the value 1, the distances are 1 and 9, so the score is -1 and the
  // lower side is preferred. Equal distances choose the upper side.
  if (toUpper > toLower) return {-toLower - fill - gain, false};
  return {gain - (fill + toUpper), true};
}

}  // namespace

void DvnVectorST::computeWeights(const DvnSolver& solver) {
  // A point of another dimension does not belong to this LP and is ignored.
  if (mode != Mode::PRIMAL_POINT || vector.dimension() != solver.colCount()) return DvnWeightST::computeWeights(solver);

  const VectorBase<double>& objective = solver.maxObjectiveVector();
  const double gainScale = 10000 * solver.epsilon();
  for (int j = 0; j < solver.colCount(); ++j)
    colRatings[j] = rateByDistance(solver.lowerAt(j), vector[j], solver.upperAt(j), gainScale * objective[j], 0);
  for (int i = 0; i < solver.rowCount(); ++i) {
    const SVectorBase<double>& row = solver.rowVector(i);
    rowRatings[i] = rateByDistance(solver.lhsAt(i), row * vector, solver.rhsAt(i), gainScale * (objective * row),
                                   row.size() * solver.epsilon());
  }
}

}  // namespace dorvan
