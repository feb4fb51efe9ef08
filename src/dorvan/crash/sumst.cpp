/*
 * Finds a point by a fixed number of projection moves, each clipped to the column bounds, and
 * passes it to the rating code of DvnVectorST.
 */
#include "dorvan/crash/sumst.h"

#include <algorithm>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

constexpr int moveCount = 13;

DVectorBase<double> sumOfProjections(const DvnLPBase<double>& lp, const VectorBase<double>& point) {
  DVectorBase<double> sum(lp.colCount());
  for (int i = lp.rowCount() - 1; i >= 0; --i) {
    const SVectorBase<double>& row = lp.rowVector(i);
    const double activity = row * point;
    const double target = activity < lp.lhsAt(i) ? lp.lhsAt(i) : std::min(activity, lp.rhsAt(i));
    if (target == activity) continue;
    // Row (1, 1) with left-hand side 2 and activity 0 gets the factor 2 / 2 = 1, which moves both
    // entries to 1. A row without nonzeros would divide by zero.
    if (const double squaredNorm = row.squaredNorm(); squaredNorm > 0)
      sum.addScaled((target - activity) / squaredNorm, row);
  }
  return sum;
}

}  // namespace

void DvnSumST::computeWeights(const DvnSolver& solver) {
  vector = DVectorBase<double>(solver.colCount());
  for (int move = 0; move < moveCount; ++move) {
    vector += sumOfProjections(solver, vector);
    for (int j = 0; j < solver.colCount(); ++j)
      vector[j] = std::max(std::min(vector[j], solver.upperAt(j)), solver.lowerAt(j));
  }
  mode = Mode::PRIMAL_POINT;
  // The base class uses the point only in this mode.
  DvnVectorST::computeWeights(solver);
}

}  // namespace dorvan
