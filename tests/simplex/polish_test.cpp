/*
 * Checks the polishing that follows an optimal solve, where pivots move between optimal bases to
 * get more or fewer slacks basic. The tests solve random degenerate LPs and small handmade ones
 * with polishing on, then check that the result is still certified, that the pivots went the way
 * the mode asks, and that they come to an end. Two tests solve first with polishing off and then
 * again, so that the second solve can be compared with the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "dorvan/pricing/parmultpr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/ratiotest/defaultrt.h"
#include "dorvan/ratiotest/harrisrt.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

/// The basic columns that are integer; without flags, all basic columns.
int basicIntegers(const DvnSolver& solver) {
  int count = 0;
  for (int j = 0; j < solver.colCount(); ++j) {
    count += solver.columnVarStatus(j) == VarStatus::BASIC &&
             (solver.integralityFlags.empty() || solver.integralityFlags[j] == 1);
  }
  return count;
}

TEST(Polishing, MovesToAnotherOptimumInTheDirectionAsked) {
  for (const Loop loop : allLoops) {
    for (const PolishingMode mode : {POLISH_MAX_BASIC_SLACK, POLISH_MIN_BASIC_SLACK}) {
      int pivots = 0;
      for (unsigned seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(testing::Message() << loop << ", mode " << static_cast<int>(mode) << ", seed " << seed);
        TestSolver solver(randomLp(seed, LpKind::DEGENERATE, {8, 8, 0.4}), loop, DvnParMultPR());
        const int flags[] = {1, 0, 1, 1, 0, 0, 1, 0};
        // Odd seeds count just the flagged columns, even seeds all of them.
        if (seed % 2) solver.setIntegralityFlags(8, flags);
        solver.solve();
        const int before = basicIntegers(solver);

        solver.polishingMode = mode;
        ASSERT_EQ(solver.solve(), SolverStatus::OPTIMAL);
        ASSERT_TRUE(isCertified(solver));
        const int gain = mode == POLISH_MIN_BASIC_SLACK ? 1 : -1;
        // Each polishing pivot must change the count by exactly one. From 3 basic integers, two
        // pivots lead to 5 when slacks are to leave the basis and to 1 when they are to enter it.
        EXPECT_EQ(basicIntegers(solver), before + gain * solver.polishIterations);
        pivots += solver.polishIterations;
      }
      // Without this, the test would also pass if polishing did nothing.
      EXPECT_GT(pivots, 0);
    }
  }
}

TEST(Polishing, EndsAtTheSameOptimumWithEveryRatioTest) {
  const DvnDefaultRT textbook;
  const DvnHarrisRT harris;
  const DvnFastRT fast;
  const DvnBoundFlippingRT longSteps;
  for (const DvnRatioTester* tester :
       std::initializer_list<const DvnRatioTester*>{&textbook, &harris, &fast, &longSteps}) {
    int pivots = 0;
    for (const Loop loop : allLoops) {
      for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(testing::Message() << tester->name() << ", " << loop << ", seed " << seed);
        TestSolver solver(randomLp(seed, LpKind::DEGENERATE, {8, 8, 0.4}), loop, DvnDantzigPR(), *tester);
        solver.setIterationLimit(10000);
        // Seeds that a ratio test cannot solve within the limit are left out, since the subject
        // here is what polishing does to an optimum.
        if (solver.solve() != SolverStatus::OPTIMAL) continue;
        const double optimum = solver.value();
        solver.polishingMode = seed % 2 ? POLISH_MAX_BASIC_SLACK : POLISH_MIN_BASIC_SLACK;
        ASSERT_EQ(solver.solve(), SolverStatus::OPTIMAL);
        ASSERT_TRUE(isCertified(solver));
        // The tolerance grows with the value: 1e-7 for an optimum of 0.5, but 2e-5 for one of 200.
        EXPECT_NEAR(solver.value(), optimum, 1e-7 * std::max(1.0, std::abs(optimum)));
        pivots += solver.polishIterations;
      }
    }
    EXPECT_GT(pivots, 0) << tester->name();
  }
}

TEST(Polishing, HoldsAFreeColumnThatIsNotBasicAtZero) {
  // Any point on x + y = 5 is optimal, so polishing may pivot; a column reported ZERO must then be 0.
  const auto lp = makeLp(SENSE_MAX, {{1, -infinity}, {1, -infinity}}, {{-infinity, {1, 1}, 5}});
  for (const Loop loop : allLoops) {
    for (const PolishingMode mode : {POLISH_OFF, POLISH_MAX_BASIC_SLACK, POLISH_MIN_BASIC_SLACK}) {
      TestSolver solver(lp, loop);
      solver.polishingMode = mode;
      EXPECT_EQ(solver.solve(), SolverStatus::OPTIMAL);
      EXPECT_TRUE(isCertified(solver)) << loop << ", mode " << static_cast<int>(mode);
    }
  }
}

TEST(Polishing, EndsWhereTwoVariablesCouldSwapForEver) {
  /// Hides from the ratio test that it is polishing.
  struct Unfiltered : DvnFastRT {
    // Without this override a duplicate would be a plain DvnFastRT, and the polish flag would get
    // through again.
    Unfiltered* duplicate() const override { return new Unfiltered(*this); }
    int findLeaving(double& val, double test, bool) override { return DvnFastRT::findLeaving(val, test, false); }
    DvnId findEntering(double& val, int position, bool) override {
      return DvnFastRT::findEntering(val, position, false);
    }
  };
  for (const Loop loop : allLoops) {
    // The objective is 0, so all of 1 <= x <= 2 is optimal. With x basic, one of the two rows is
    // basic too, and exchanging one row for the other gains no slack, so such pivots could go on
    // without end.
    TestSolver solver(makeLp(SENSE_MIN, {{0, -infinity}}, {{1, {1}}, {-infinity, {1}, 2}}), loop, DvnDantzigPR(),
                      Unfiltered());
    solver.polishingMode = POLISH_MAX_BASIC_SLACK;
    // Turns an endless exchange into a failed status check instead of a test that hangs.
    solver.setIterationLimit(100);
    EXPECT_EQ(solver.solve(), SolverStatus::OPTIMAL);
    EXPECT_LE(solver.polishIterations, 2) << loop;
    EXPECT_TRUE(isCertified(solver));
  }
}

}  // namespace
}  // namespace dorvan::test
