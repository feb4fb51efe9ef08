// How far the current solution is from being feasible and optimal.

#include <algorithm>
#include <cmath>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

// At most one side is positive while lower <= upper: for the bounds 0 and 3, a value of 5 gives 2,
// -1 gives 1 and 2 gives 0.
double excess(double value, double lower, double upper) { return std::max({0.0, value - upper, lower - value}); }

double largestExcess(const VectorBase<double>& values, const VectorBase<double>& lower,
                     const VectorBase<double>& upper) {
  double largest = 0.0;
  for (int i = 0; i < values.dimension(); ++i) largest = std::max(largest, excess(values[i], lower[i], upper[i]));
  return largest;
}

/// Over the bounds that the running algorithm maintains.
double largestBreach(const DvnSolver& solver) {
  // ENTER keeps the basic values within their bounds, LEAVE the pricing values. These are the
  // working bounds, which shifting moves, so a shifted bound hides the original violation here.
  if (solver.algorithmType == AlgorithmType::ENTER) return largestExcess(solver.Fvec, solver.LBbound, solver.UBbound);
  return std::max(largestExcess(solver.CoPvec, solver.CoLbound, solver.CoUbound),
                  largestExcess(solver.Pvec, solver.Lbound, solver.Ubound));
}

// Resets both results itself, so a count of 0 yields 0 for both. The maximum starts at 0, so
// violationAt must not return negative values.
template <class ViolationAt>
void measure(int count, double& maxViol, double& sumViol, ViolationAt violationAt) {
  maxViol = sumViol = 0.0;
  for (int i = 0; i < count; ++i) {
    const double violation = violationAt(i);
    maxViol = std::max(maxViol, violation);
    sumViol += violation;
  }
}

// Passes on the exception that primalSolution throws for an uninitialized solver.
DVectorBase<double> primalSolutionOf(const DvnSolver& solver) {
  DVectorBase<double> x(solver.colCount());
  solver.primalSolution(x);
  return x;
}

}  // namespace

void DvnSolver::constraintViolation(double& maxViol, double& sumViol) const {
  const DVectorBase<double> x = primalSolutionOf(*this);
  // The activity is recomputed from x instead of taken from the simplex vectors, so numerical
  // drift in those shows up as a violation.
  measure(rowCount(), maxViol, sumViol, [&](int i) { return excess(rowVector(i) * x, lhsAt(i), rhsAt(i)); });
}

void DvnSolver::boundViolation(double& maxViol, double& sumViol) const {
  const DVectorBase<double> x = primalSolutionOf(*this);
  measure(colCount(), maxViol, sumViol, [&](int j) { return excess(x[j], lowerAt(j), upperAt(j)); });
}

void DvnSolver::slackViolation(double& maxViol, double& sumViol) const {
  const DVectorBase<double> x = primalSolutionOf(*this);
  DVectorBase<double> activity(rowCount());
  rowActivities(activity);
  // Compares two routes to the same activity, the product with x and the value the simplex holds,
  // so the difference is pure numerical error.
  measure(rowCount(), maxViol, sumViol, [&](int i) { return std::abs(rowVector(i) * x - activity[i]); });
}

double DvnSolver::redCostViolation(double& maxViol, double& sumViol) const {
  const int coTests = theCoTest.dimension();
  const int tests = algorithmType == ENTER ? theTest.dimension() : 0;
  // A negative test value is a violation: -0.5 counts as 0.5. The index runs through both vectors
  // in turn, so with 3 co-tests, i = 3 reads theTest[0].
  measure(coTests + tests, maxViol, sumViol,
          [&](int i) { return std::max(0.0, -(i < coTests ? theCoTest[i] : theTest[i - coTests])); });
  return maxViol;
}

double DvnSolver::maxInfeas() const {
  double priced = violationSumValid ? violationSum : 0.0;
  // ENTER prices two sets of candidates, so one outdated sum makes the total unusable and it
  // counts as 0. The result then rests on the bound breaches alone.
  if (algorithmType == ENTER) priced = violationSumValid && vecViolationSumValid ? priced + vecViolationSum : 0.0;
  return std::max(priced, largestBreach(*this));
}

bool DvnSolver::hasNoViolation(double tol) const { return largestBreach(*this) <= tol; }

bool DvnSolver::checkPrecision(double& newPricerTol) const {
  double maxRedCost = 0.0, maxBounds = 0.0, maxSides = 0.0;
  double sumRedCost = 0.0, sumBounds = 0.0, sumSides = 0.0;
  redCostViolation(maxRedCost, sumRedCost);
  boundViolation(maxBounds, sumBounds);
  constraintViolation(maxSides, sumSides);
  // newPricerTol is written only on failure. The pricer itself keeps its tolerance, so the caller
  // has to apply the proposed one, for instance 1e-7 after 1e-6.
  if (maxRedCost < opttol() && maxBounds < feastol() && maxSides < feastol()) return true;

  newPricerTol = pricer->tolerance() / 10.0;
  log(messageOut, DvnOut::FULL, "Precision not reached: Pricer tolerance = ", pricer->tolerance(),
      " new tolerance = ", newPricerTol, "\n maxViolRedCost= ", maxRedCost, " maxViolBounds= ", maxBounds,
      " maxViolConst= ", maxSides, "\n sumViolRedCost= ", sumRedCost, " sumViolBounds= ", sumBounds,
      " sumViolConst= ", sumSides, '\n');
  return false;
}

}  // namespace dorvan
