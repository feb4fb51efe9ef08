/*
 * Chooses by the most negative test value, reading the listed violations where a side is sparse
 * and all its values otherwise. Nothing is kept between choices.
 */
#include "dorvan/pricing/dantzigpr.h"

#include "dorvan/pricing/scans.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

MostNegative largestViolation(const TestSide& side, double tolerance) {
  MostNegative best(tolerance);
  if (side.sparse)
    visitListedViolations(side, tolerance, [&](int i, double test) { best.offer(i, test); });
  else
    best.offerAllDescending(side.values);
  return best;
}

}  // namespace

int DvnDantzigPR::chooseLeaving() { return largestViolation(solver->positionTests(), pricingTolerance).index; }

DvnId DvnDantzigPR::chooseEntering() {
  const MostNegative coVector = largestViolation(solver->coVectorTests(), pricingTolerance);
  const MostNegative vector = largestViolation(solver->vectorTests(), pricingTolerance);
  // Both values are negative here, so a larger factor favours vectors: with a preference of 2 and
  // a vector at -2, a co-vector at -5 wins (-5 < -4) but one at -3 does not.
  if (coVector.found() && (!vector.found() || coVector.test < coVectorPreference * vector.test))
    return solver->coVectorId(coVector.index);
  return vector.found() ? solver->vectorId(vector.index) : DvnId();
}

}  // namespace dorvan
