#include <gtest/gtest.h>

#include "dorvan/support/exceptions.h"
#include "tests/support/components.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

bool givesUp(DvnSolver& solver) {
  try {
    solver.solve();
  } catch (const DvnStatusException&) {
    // The status says the same.
  }
  return solver.status() == SolverStatus::SINGULAR || solver.status() == SolverStatus::ABORT_CYCLING;
}

class EveryLoop : public testing::TestWithParam<Loop> {};
INSTANTIATE_TEST_SUITE_P(, EveryLoop, testing::ValuesIn(allLoops));

TEST_P(EveryLoop, EveryPricerAndTesterProveTheirAnswer) {
  const auto pricers = allPricers();
  const auto testers = allRatioTesters();
  int failures = 0;
  for (unsigned seed = 0; seed < 50; ++seed) {
    const auto lp = seed < 40 ? randomLp(seed) : randomLp(seed, kindOfSeed(seed), {18, 24, 0.2});
    for (const auto& pricer : pricers) {
      for (const auto& tester : testers) {
        TestSolver solver(lp, GetParam(), *pricer, *tester);
        solver.setHyperPricing(seed % 2 == 0);
        SCOPED_TRACE(testing::Message() << pricer->name() << ", " << tester->name() << ", seed " << seed);
        if (givesUp(solver)) {
          ASSERT_EQ(dynamic_cast<DvnFastRT*>(tester.get()), nullptr) << solver.status();
          ++failures;
        } else {
          ASSERT_TRUE(isCertified(solver));
        }
      }
    }
  }
  // The textbook and Harris tests take rounding noise for a pivot when nothing else blocks, which is rare.
  EXPECT_LE(failures, 24);
}

// Such a pivot ruins the updated vectors, and a refactorization does not recompute all of them.
TEST_P(EveryLoop, RuinedPricingValuesDoNotReachTheSolution) {
  for (unsigned seed = 0; seed < 10; ++seed) {
    TestSolver solver(randomLp(seed, LpKind::SOLVABLE, {6, 8}), GetParam());
    solver.solve();
    solver.setAlgorithmType(GetParam().type);
    solver.initialize();
    for (int j = 0; j < solver.coDimension(); ++j)
      if (solver.isInBasis(solver.vectorId(j))) solver.Pvec[j] += 3;
    solver.solve();
    EXPECT_TRUE(isCertified(solver)) << "seed " << seed;
  }
}

// Steepest edge has already solved for its candidate when the limit stops the step.
TEST_P(EveryLoop, AnyPricerResumesAnInterruptedSolve) {
  for (unsigned seed = 0; seed < 4; ++seed) {
    const auto lp = randomLp(seed, LpKind::SOLVABLE, {15, 20, 0.3});
    for (const auto& first : allPricers()) {
      TestSolver interrupted(lp, GetParam(), *first);
      interrupted.setIterationLimit(3);
      ASSERT_EQ(interrupted.solve(), SolverStatus::ABORT_ITER);
      interrupted.setIterationLimit(-1);

      DvnSolver copy(interrupted);
      copy.solve();
      EXPECT_TRUE(isCertified(copy)) << "a copy of " << first->name() << ", seed " << seed;

      interrupted.attachPricer(new DvnDantzigPR, true);
      interrupted.solve();
      EXPECT_TRUE(isCertified(interrupted)) << "after " << first->name() << ", seed " << seed;
    }
  }
}

// The shortlists and buffers of the first problem hold indices that the second does not have.
TEST_P(EveryLoop, APricerForgetsAnEarlierLargerProblem) {
  for (const auto& pricer : allPricers()) {
    TestSolver solver(randomLp(1, LpKind::SOLVABLE, {60, 80, 0.05}), GetParam(), *pricer);
    solver.setIterationLimit(5);
    solver.solve();
    solver.setIterationLimit(-1);
    solver.loadProblem(randomLp(2, LpKind::SOLVABLE, {8, 8, 0.5}));
    solver.solve();
    EXPECT_TRUE(isCertified(solver)) << pricer->name();
  }
}

}  // namespace
}  // namespace dorvan::test
