#include "tests/support/testsolver.h"

#include <ostream>

#include "dorvan/lu/slufactor.h"
#include "tests/support/certificates.h"

namespace dorvan::test {

std::ostream& operator<<(std::ostream& stream, const Loop& loop) {
  return stream << loop.representation << '/' << loop.type;
}

TestSolver::TestSolver(const DvnLPBase<double>& lp, Loop loop, const DvnPricer& rule, const DvnRatioTester& tester)
    : DvnSolver(loop.type, loop.representation) {
  attachLinearSolver(new SLUFactor, true);
  attachPricer(rule.duplicate(), true);
  attachRatioTester(tester.duplicate(), true);
  loadProblem(lp);
}

testing::AssertionResult isCertified(DvnSolver& solver, double tolerance) {
  const DvnLPBase<double>& lp = solver;
  DVectorBase<double> primal(lp.colCount()), dual(lp.rowCount());
  switch (solver.status()) {
    case SolverStatus::UNBOUNDED: solver.primalRay(primal); return isImprovingRay<double>(lp, primal, tolerance);
    case SolverStatus::INFEASIBLE: solver.dualFarkasRay(dual); return isFarkasProof<double>(lp, dual, tolerance);
    case SolverStatus::OPTIMAL: break;
    default: return testing::AssertionFailure() << "the status is " << solver.status();
  }

  double value = 0;
  DVectorBase<double> reducedCosts(lp.colCount()), activities(lp.rowCount());
  solver.collectResults(&value, &primal, &activities, &dual, &reducedCosts);
  if (const double truth = objectiveValueOf<double>(lp, primal); !relEqual(value, truth, tolerance))
    return testing::AssertionFailure() << "the objective value is " << truth << ", not " << value;
  return isOptimal<double>(lp, primal, activities, dual, reducedCosts, tolerance);
}

}  // namespace dorvan::test
