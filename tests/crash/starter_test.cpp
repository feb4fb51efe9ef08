/*
 * Checks the bases that three starters leave in a TestSolver, on generated and on hand-made LPs.
 * The starter writes its choice into the statuses of a solver that already holds the LP, and the
 * tests read them back from there. For the hand-made LPs startBasis condenses them into a short
 * string to compare, while the random LPs are also factorized and solved to the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "dorvan/crash/sumst.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

/// The status letters of the columns and, after a blank, of the rows.
std::string startBasis(DvnStarter&& starter, const DvnLPBase<double>& lp, Loop loop) {
  TestSolver solver(lp, loop);
  starter.buildStartBasis(solver);
  std::string letters;
  // The letter is picked by the numeric value of the status, so the string must stay in step with
  // the order of the VarStatus enumerators.
  for (int j = 0; j < lp.colCount(); ++j) letters += "ULXZB"[static_cast<int>(solver.columnVarStatus(j))];
  letters += ' ';
  for (int i = 0; i < lp.rowCount(); ++i) letters += "ULXZB"[static_cast<int>(solver.rowVarStatus(i))];
  return letters;
}

TEST(Starters, BuildARegularBasisFromWhichTheSolveSucceeds) {
  DvnWeightST weight;
  DvnVectorST vector;
  DvnSumST sum;
  for (DvnStarter* starter : std::initializer_list<DvnStarter*>{&weight, &vector, &sum}) {
    for (const Loop loop : allLoops) {
      int basicColumns = 0;
      for (unsigned seed = 0; seed < 100; ++seed) {
        SCOPED_TRACE(testing::Message() << starter->name() << ", " << loop << ", seed " << seed);
        TestSolver solver(seed < 90 ? randomLp(seed) : randomLp(seed, kindOfSeed(seed), {30, 40, 0.1}), loop);
        starter->buildStartBasis(solver);
        ASSERT_TRUE(solver.validateDescriptor(solver.descriptor));
        if (solver.dimension() > 0) {
          ASSERT_NO_THROW(solver.DvnBasis::factorize());
        }
        for (int i = 0; i < solver.rowCount(); ++i) ASSERT_NE(solver.rowVarStatus(i), VarStatus::ZERO);
        for (int j = 0; j < solver.colCount(); ++j) basicColumns += solver.columnVarStatus(j) == VarStatus::BASIC;

        solver.attachStarter(starter);
        solver.solve();
        ASSERT_TRUE(isCertified(solver));
      }
      // Counts over all 100 seeds. Without it a starter that always returned the slack basis would
      // pass every check above.
      EXPECT_GT(basicColumns, 50) << "little but slack bases from " << starter->name() << ", " << loop;
    }
  }
}

TEST(WeightStarter, PrefersFreeColumnsToEquationsAndPlacesTheRestByTheLoop) {
  // The boxed column is pulled up by the objective, but its lower bound is nearer to 0.
  const auto lp =
      makeLp(SENSE_MAX, {{1, -infinity}, {1, 1, 9}, {0, 2, 2}}, {{3, {1, 1, 1}, 3}, {-infinity, {0, 1, 1}, 20}});
  // Two rows need two basic entries. The free column replaces the equation, which becomes X, and
  // the row limited by 20 stays basic.
  EXPECT_EQ(startBasis(DvnWeightST(), lp, primalByColumns), "BUX XB");
  EXPECT_EQ(startBasis(DvnWeightST(), lp, dualByColumns), "BLX XB");
  EXPECT_EQ(startBasis(DvnVectorST(), lp, primalByColumns), "BUX XB");
}

TEST(WeightStarter, TakesNoTinyEntryAsPivot) {
  const auto basisWith = [](double entry) {
    const auto lp = makeLp(SENSE_MAX, {{0, -infinity}}, {{-infinity, {1}, infinity}, {1, {entry}, 1}});
    return startBasis(DvnWeightST(), lp, primalByColumns);
  };
  // At 0.01 the free column replaces the equation; at 0.0001 it stays nonbasic and both rows stay
  // basic. Its entry 1 lies in the free row, which is no row to leave the basis.
  EXPECT_EQ(basisWith(0.01), "B BX");
  EXPECT_EQ(basisWith(0.0001), "Z BB");
}

TEST(SumStarter, MakesBasicWhatItsPointLeavesBetweenTheBounds) {
  // The projections push x to its upper bound and y to 9, where the first row is tight.
  const auto lp = makeLp(SENSE_MAX, {{0, 0, 1}, {0, 0, 100}}, {{10, {1, 1}, 50}, {-infinity, {1}, 5}, {-1, {}, 1}});
  // With x = 1 and y = 9 the first row is at its lower side 10. Strictly between their limits lie
  // y, the second row at 1 and the empty row at 0: three basics for three rows.
  EXPECT_EQ(startBasis(DvnSumST(), lp, primalByColumns), "UB LBB");
}

TEST(SumStarter, KeepsAFreeRowBasicThoughAFreeColumnTiesWithIt) {
  // Both rows hold the same entry, but only the first limits x, so the optimum is 5.
  const auto lp = makeLp(SENSE_MAX, {{1, -infinity}}, {{-infinity, {1}, 5}, {-infinity, {1}, infinity}});
  for (const Loop loop : allLoops) {
    EXPECT_EQ(startBasis(DvnSumST(), lp, loop).back(), 'B') << loop;
    // A free row held nonbasic is never priced, and the start would pass for optimal.
    TestSolver solver(lp, loop);
    DvnSumST starter;
    solver.attachStarter(&starter);
    ASSERT_EQ(solver.solve(), SolverStatus::OPTIMAL) << loop;
    EXPECT_NEAR(solver.value(), 5, 1e-9) << loop;
  }
}

}  // namespace
}  // namespace dorvan::test
