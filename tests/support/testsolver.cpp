/*
 * Sets up a simplex solver for one LP and checks that the answer it claims is proved by the
 * vectors it hands out. isCertified picks the proof by status: a ray for an unbounded LP, a Farkas
 * vector for an infeasible one. For an optimum it checks the objective value, then the places of
 * the nonbasic rows and columns, then optimality itself, and returns the first failure.
 */
#include "tests/support/testsolver.h"

#include <cmath>
#include <ostream>

#include "dorvan/lu/slufactor.h"
#include "tests/support/certificates.h"

namespace dorvan::test {
namespace {

/// Each row and column that is not basic sits at the value that its status names.
testing::AssertionResult holdsTheNamedValues(const DvnSolver& solver, const VectorBase<double>& primal,
                                             const VectorBase<double>& activities, double tolerance) {
  // Shared by columns and rows: a column is judged by its primal value and bounds, a row by its
  // activity and sides.
  const auto check = [&](const char* kind, int index, VarStatus status, double value, double lower,
                         double upper) -> testing::AssertionResult {
    double named = 0;
    switch (status) {
      case VarStatus::BASIC: return testing::AssertionSuccess();
      case VarStatus::ON_LOWER: named = lower; break;
      case VarStatus::ON_UPPER: named = upper; break;
      case VarStatus::FIXED:
        // FIXED names one value only if both limits are exactly equal; no tolerance applies here.
        if (lower != upper) return testing::AssertionFailure() << kind << ' ' << index << " is FIXED on two limits";
        named = lower;
        break;
      case VarStatus::ZERO: named = 0; break;
      default: return testing::AssertionFailure() << kind << ' ' << index << " has status " << status;
    }
    // A status may not name an infinite limit. A column that is ON_LOWER without a finite lower
    // bound fails whatever its value.
    if (std::abs(named) < infinity && relEqual(value, named, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << kind << ' ' << index << " is " << status << " at " << value;
  };
  for (int j = 0; j < solver.colCount(); ++j) {
    const auto held = check("column", j, solver.columnVarStatus(j), primal[j], solver.lowerAt(j), solver.upperAt(j));
    if (!held) return held;
  }
  for (int i = 0; i < solver.rowCount(); ++i) {
    const auto held = check("row", i, solver.rowVarStatus(i), activities[i], solver.lhsAt(i), solver.rhsAt(i));
    if (!held) return held;
  }
  return testing::AssertionSuccess();
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Loop& loop) {
  return stream << loop.representation << '/' << loop.type;
}

TestSolver::TestSolver(const DvnLPBase<double>& lp, Loop loop, const DvnPricer& rule, const DvnRatioTester& tester)
    : DvnSolver(loop.type, loop.representation) {
  attachLinearSolver(new SLUFactor, true);
  // Duplicates are attached because the default rule and tester are temporaries that die once the
  // constructor call is over.
  attachPricer(rule.duplicate(), true);
  attachRatioTester(tester.duplicate(), true);
  loadProblem(lp);
}

testing::AssertionResult isCertified(DvnSolver& solver, double tolerance) {
  // The LP is read through the solver's own base class, so the proof refers to the problem as the
  // solver holds it.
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
  // Recomputed from the primal vector, so a value that drifted away from its solution is caught.
  if (const double truth = objectiveValueOf<double>(lp, primal); !relEqual(value, truth, tolerance))
    return testing::AssertionFailure() << "the objective value is " << truth << ", not " << value;
  if (auto held = holdsTheNamedValues(solver, primal, activities, tolerance); !held) return held;
  return isOptimal<double>(lp, primal, activities, dual, reducedCosts, tolerance);
}

}  // namespace dorvan::test
