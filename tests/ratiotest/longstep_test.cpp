/*
 * Checks the long step of the bound flipping ratio tester, which passes breakpoints by flipping
 * variables to their opposite bounds and so does the work of several dual iterations in one.
 * Knapsacks with a known number of flips pin down when the long step is taken, and planted deltas
 * show when it pauses. The last test solves random boxed LPs with a pricer that audits the solver:
 * before each pivot it rebuilds a copy from the same basis and compares the vectors, so an update
 * missed after a flip shows up at the next choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "dorvan/ratiotest/boundflippingrt.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

// The row representation takes long steps only with this flag set, so the tests that run both dual
// loops use this tester.
DvnBoundFlippingRT flippingRows() {
  DvnBoundFlippingRT tester;
  tester.flipRowBounds = true;
  return tester;
}

/// Fills a demand from items of size 1, whose costs are a shuffle of 1 to 50.
DvnLPBase<double> knapsack(double demand) {
  std::vector<Column> items;
  // `j * 7 % 50` is evaluated as (j * 7) % 50. As 7 and 50 share no factor, it takes each value
  // from 0 to 49 once, so the costs are distinct; j = 8 gives 56 % 50 = 6 and cost 7.
  for (int j = 0; j < 50; ++j) items.push_back({1.0 + j * 7 % 50, 0, 1});
  return makeLp(SENSE_MIN, items, {{demand, std::vector<double>(items.size(), 1)}});
}

TEST(LongStep, SolvesAKnapsackInOneIteration) {
  for (const Loop loop : {dualByColumns, dualByRows}) {
    for (const int whole : {0, 2, 30}) {
      // For a demand of 30.5, the 30 cheapest items flip to their upper bound 1 and the next one
      // enters at 0.5. The half keeps the entering item strictly between its bounds.
      TestSolver solver(knapsack(whole + 0.5), loop, DvnDantzigPR(), flippingRows());
      solver.solve();
      EXPECT_TRUE(isCertified(solver)) << loop;
      EXPECT_EQ(solver.iterations(), 1) << loop;
      EXPECT_EQ(solver.totalBoundFlips, whole) << loop;
    }
  }
}

TEST(LongStep, IsNotTakenByRowsUnlessAskedNorPastTheLastBreakpoint) {
  TestSolver byRows(knapsack(30.5), dualByRows, DvnDantzigPR(), DvnBoundFlippingRT());
  // The 50 items can supply 50 at most, so flipping each of them would still not meet a demand of
  // 60. The tester must then leave the bounds alone and let infeasibility be found.
  TestSolver infeasible(knapsack(60), dualByColumns, DvnDantzigPR(), DvnBoundFlippingRT());
  for (DvnSolver* solver : {&byRows, &infeasible}) {
    solver->solve();
    EXPECT_TRUE(isCertified(*solver));
    EXPECT_EQ(solver->totalBoundFlips, 0);
  }
}

TEST(LongStep, PausesAfterFruitlessAttemptsUntilTheNextHundredthIteration) {
  // Only the long step looks beyond the first blocker to the larger pivot.
  TestSolver solver(makeLp(SENSE_MAX, {{0}, {-1.5e-6}}, {{1}}), dualByColumns, DvnDantzigPR(), flippingRows());
  solver.initialize();
  // Column 0 has cost 0 and blocks at once, while column 1 is reached at 1.5e-6 / 1. Getting
  // column 1 back therefore proves that a long step was tried.
  solver.Pvec.delta().appendEntry(0, -0.5);
  solver.Pvec.delta().appendEntry(1, -1);
  const auto stepsLong = [&](int iteration) {
    // The iteration counter is set by hand, because the tester's pause depends on it and no pivot
    // is carried out here.
    solver.leaveIterations = iteration;
    double val = infinity;
    return solver.ratioTester->findEntering(val, 0, false) == solver.colId(1);
  };
  for (int iteration = 0; iteration < 10; ++iteration) EXPECT_TRUE(stepsLong(iteration));
  stepsLong(10);  // ten tenths of the allowance leave a rounding error
  EXPECT_FALSE(stepsLong(11));
  // Iteration 100 ends the pause, although nothing has succeeded in between.
  EXPECT_TRUE(stepsLong(100));
}

TEST(LongStep, WarnsOfAPassedVariableThatIsAtNeitherBound) {
  TestSolver solver(knapsack(2.5), dualByColumns, DvnDantzigPR(), flippingRows());
  std::ostringstream warnings;
  DvnOut out;
  out.setLevel(DvnOut::WARNING);
  out.setLevelStream(DvnOut::WARNING, warnings);
  solver.messageOut = &out;
  solver.initialize();
  // Item 0 costs 1, the least of all, so it is the first to be passed. With this status it has no
  // opposite bound to flip to, so only one of the two passed items counts as flipped.
  solver.descriptor.colStatus[0] = VectorStatus::PRIMAL_FREE_AT_ZERO;
  // Runs a single dual iteration on the only row, without the pricer.
  solver.leave(0);
  EXPECT_EQ(solver.lastBoundFlips, 1);
  EXPECT_EQ(warnings.str(), "PVEC unexpected status: F index: 0 val: 0 upd: 1 lower: 0 upper: 1 bp.val: 1\n");
}

/// Gives every row and column two finite limits, so that the slack basis is dual feasible and nothing is shifted.
DvnLPBase<double> boxed(DvnLPBase<double> lp) {
  // Limits already inside the box are kept: a range from 0 to infinity becomes 0 to 6.
  for (int j = 0; j < lp.colCount(); ++j)
    lp.setBoundsAt(j, std::max(lp.lowerAt(j), -6.0), std::min(lp.upperAt(j), 6.0));
  for (int i = 0; i < lp.rowCount(); ++i) lp.setSidesAt(i, std::max(lp.lhsAt(i), -500.0), std::min(lp.rhsAt(i), 500.0));
  return lp;
}

void expectNear(const VectorBase<double>& updated, const VectorBase<double>& fresh, const char* name) {
  // A fatal failure leaves only this helper, so the audit goes on to its other comparisons. The
  // seed loop stops by asking `HasFailure()`.
  for (int i = 0; i < fresh.dimension(); ++i) ASSERT_NEAR(updated[i], fresh[i], 1e-7) << name << '[' << i << ']';
}

// Entries that are not violated become 0, so two solvers agree when their violations do, whatever
// the size of their positive tests. The argument is a copy, and the solver's own vector stays
// intact.
DVectorBase<double> violations(DVectorBase<double> tests) {
  for (double& test : tests) test = std::min(test, 0.0);
  return tests;
}

/// Before each choice, compares the solver's updated state with that of a copy which has computed it afresh.
class Auditor : public DvnPricer {
public:
  Auditor() : DvnPricer("Auditor") {}
  Auditor* duplicate() const override { return new Auditor(*this); }

  int chooseLeaving() override { return audited().chooseLeaving(); }
  DvnId chooseEntering() override { return audited().chooseEntering(); }

private:
  DvnPricer& audited() {
    // The audit works on a copy, since recomputing in place would repair the very errors it looks
    // for. Uninitializing first forces `initialize()` to build the vectors anew from the copied
    // basis.
    DvnSolver fresh(*solver);
    fresh.uninitialize();
    fresh.initialize();
    // The boxed LP needs no shift as long as each nonbasic variable sits at the bound that suits
    // its reduced cost. A shift in the copy thus reveals a wrong flip.
    EXPECT_EQ(fresh.shift(), 0) << "the step has lost dual feasibility";
    EXPECT_NEAR(solver->value(), fresh.value(), 1e-7);
    expectNear(solver->Fvec, fresh.Fvec, "Fvec");
    expectNear(solver->CoPvec, fresh.CoPvec, "CoPvec");
    expectNear(solver->Pvec, fresh.Pvec, "Pvec");
    expectNear(violations(solver->theCoTest), violations(fresh.theCoTest), "theCoTest");
    if (solver->algorithmType == AlgorithmType::ENTER)
      expectNear(violations(solver->theTest), violations(fresh.theTest), "theTest");

    // The actual choice is left to this inner pricer, which needs the solver and the current
    // tolerance before each call.
    rule.attachSolver(solver);
    rule.setTolerance(pricingTolerance);
    return rule;
  }

  DvnDantzigPR rule;
};

TEST(LongStep, LeavesTheSolverAsARecomputationWould) {
  for (const Loop loop : {dualByColumns, dualByRows}) {
    int flips = 0;
    for (unsigned seed = 0; seed < 30 && !HasFailure(); ++seed) {
      SCOPED_TRACE(testing::Message() << loop << ", seed " << seed);
      auto lp = boxed(randomLp(seed, LpKind::SOLVABLE, {10, 14, 0.25}));
      // Whole-number costs become odd multiples of a half, which keeps them away from zero.
      for (int j = 0; j < lp.colCount(); ++j) lp.setObjectiveAt(j, lp.objectiveAt(j) + 0.5);
      // Small row objectives keep the signs of those reduced costs. The running value ignores that of an equation.
      for (int i = 0; i < lp.rowCount() && loop.representation == Representation::COLUMN; ++i)
        if (lp.lhsAt(i) < lp.rhsAt(i)) lp.setRowObjectiveAt(i, (i % 3 - 1) / 128.0);
      TestSolver solver(lp, loop, Auditor(), flippingRows());
      EXPECT_EQ(solver.solve(), SolverStatus::OPTIMAL);
      flips += solver.totalBoundFlips;
    }
    // Guards against a vacuous pass, since the audit says nothing about flips if hardly any occur.
    EXPECT_GT(flips, 50) << loop;
  }
}

}  // namespace
}  // namespace dorvan::test
