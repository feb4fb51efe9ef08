/*
 * Checks the verdicts of the solver and how it recovers when a part of it fails. The parameterized
 * tests run on each loop of allLoops, and many pass the result to isCertified, so that a status is
 * not just taken at its word. Trouble is brought in from outside: a factorization that fails on
 * request, a ratio tester that finds nothing stable, and solver subclasses that distort the
 * iteration count or the value. Further tests cover limits that interrupt a solve, loaded
 * solutions, tolerances, missing components and the progress display.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

#include "dorvan/lu/slufactor.h"
#include "dorvan/pricing/steeppr.h"
#include "dorvan/ratiotest/defaultrt.h"
#include "dorvan/support/exceptions.h"
#include "tests/support/certificates.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

using enum SolverStatus;

// Large enough that seed 1 takes more than ten iterations on each loop, which the tests that
// interrupt a solve build on.
DvnLPBase<double> mediumLp(unsigned seed = 1) { return randomLp(seed, LpKind::SOLVABLE, {25, 30, 0.25}); }

// Also serves to swallow a DvnException where a test accepts giving up and looks at the status
// afterwards. Other exceptions pass through.
template <class Action>
std::string failureOf(Action action) {
  try {
    action();
  } catch (const DvnException& failure) {
    return failure.message();
  }
  return "no failure";
}

/// Fails one update, and reports as singular the factorizations whose numbers lie in a range.
class FlakyLU : public SLUFactor {
public:
  // Counts down with each update, and the call that finds 0 throws. Set to 5, it lets five updates
  // pass, fails the sixth and is then -1; a negative value just goes on falling. So a value below
  // 0 afterwards shows that the failure took place.
  int failingUpdate = -1;
  // Factorizations are numbered from 1, so the default range from -1 to -1 holds none of them.
  int firstSingular = -1;
  int lastSingular = -1;
  int loads = 0;

  FactorStatus replaceColumn(int position, const SVectorBase<double>& column,
                             const SSVectorBase<double>* eta) override {
    // Thrown before the base class is called, so the factors still belong to the basis before the
    // exchange.
    if (failingUpdate-- == 0) throw DvnStatusException("update failed");
    return SLUFactor::replaceColumn(position, column, eta);
  }

  FactorStatus loadMatrix(const SVectorBase<double>* const* columns, int dim) override {
    // The matrix is really factored even when the answer is then replaced by FACTOR_SINGULAR.
    const FactorStatus result = SLUFactor::loadMatrix(columns, dim);
    ++loads;
    return loads >= firstSingular && loads <= lastSingular ? FACTOR_SINGULAR : result;
  }
};

/// Sees only unstable pivots: up to the first retry or its hundredth test, or for ever.
class HesitantTester : public DvnFastRT {
public:
  explicit HesitantTester(bool forever) : forever(forever) {}
  // Keeps the derived type and its state when a tester is copied; the inherited version would lose
  // the hesitation.
  HesitantTester* duplicate() const override { return new HesitantTester(*this); }

  // The answer -1, like the empty DvnId below, means no candidate. The solver's own flag for an
  // unstable pivot tells that this call is the retry.
  int findLeaving(double& val, double enterTest, bool polish) override {
    return hesitates(val, solver->instableEnter) ? -1 : DvnFastRT::findLeaving(val, enterTest, polish);
  }
  DvnId findEntering(double& val, int leavePos, bool polish) override {
    return hesitates(val, solver->instableLeave) ? DvnId() : DvnFastRT::findEntering(val, leavePos, polish);
  }

private:
  bool hesitates(double& val, bool isRetry) {
    // Once set, relented stays set, and the short circuit then stops the counting. A tester that
    // is not meant to hesitate for ever thus behaves like DvnFastRT from that call on.
    relented = relented || isRetry || ++tests == 100;
    if (relented && !forever) return false;
    // A step of 0 without a candidate differs from an unlimited step, which would be the sign of a
    // ray.
    val = 0;
    return true;
  }

  bool forever;
  bool relented = false;
  int tests = 0;
};

class Solving : public testing::TestWithParam<Loop> {};
INSTANTIATE_TEST_SUITE_P(EveryLoop, Solving, testing::ValuesIn(allLoops));

// The limits contradict each other before any pivot: a column between 0 and -1, a row between 2
// and 1, and a row with an infinite lhs. No combination of rows is needed to show it, so the
// Farkas ray is zero.
TEST_P(Solving, FindsCrossedLimitsInfeasible) {
  for (const auto& lp :
       {makeLp(SENSE_MIN, {{1, 0, -1}, {0}}, {{0, {1, 1}}}), makeLp(SENSE_MIN, {{1}, {0}}, {{2, {1, 1}, 1}}),
        makeLp(SENSE_MIN, {{1}}, {{infinity, {1}}})}) {
    TestSolver solver(lp, GetParam());
    EXPECT_EQ(solver.solve(), INFEASIBLE);
    EXPECT_TRUE(isCertified(solver));
    DVectorBase<double> ray(lp.rowCount());
    solver.dualFarkasRay(ray);
    EXPECT_TRUE(std::ranges::all_of(ray, [](double y) { return y == 0; }));
  }
}

TEST_P(Solving, CallsAnLpInfeasibleThatAlsoHasAnImprovingRay) {
  for (unsigned seed = 0; seed < 50; ++seed) {
    // A column that is in no row and pays without limit: a ray at every point, and there is no point.
    auto lp = randomLp(seed, LpKind::INFEASIBLE);
    LPColRecord<double> ray;
    // The factor from the sense gives the objective the sign that improves, whether the LP is
    // minimized or maximized.
    ray.objective = static_cast<int>(lp.sense()) * 1000.0;
    lp.appendCol(ray);
    TestSolver solver(lp, GetParam());
    EXPECT_EQ(solver.solve(), INFEASIBLE) << "seed " << seed;
    EXPECT_TRUE(isCertified(solver)) << "seed " << seed;
  }
}

// An improving ray alone proves nothing. In the fourth case, x - y >= 2 with both columns at least
// 0, the slack basis sits at (0, 0) with activity 0 and violates the row, yet (2, 0) is feasible
// and (1, 1) improves for ever. In the first, x + y would have to be at least 2 and at most 1.
TEST_P(Solving, ClaimsUnboundednessOnlyFromAFeasiblePoint) {
  struct Case {
    DvnLPBase<double> lp;
    SolverStatus truth;
  };
  // Each has an improving ray, and a slack basis that violates a row; only the unbounded ones have a feasible point.
  const Case cases[] = {
      {makeLp(SENSE_MAX, {{1}, {0, -infinity}}, {{2, {1, 1}}, {-infinity, {1, 1}, 1}}), INFEASIBLE},
      {makeLp(SENSE_MAX, {{1}, {0}}, {{3, {1, -1}}, {-infinity, {1, -1}, 1}}), INFEASIBLE},
      {makeLp(SENSE_MIN, {{1, -infinity, 0}, {0, -infinity}}, {{1, {-1, 1}}, {-infinity, {-1, 1}, 0}}), INFEASIBLE},
      {makeLp(SENSE_MAX, {{1}, {1}}, {{2, {1, -1}}}), UNBOUNDED},
      {makeLp(SENSE_MIN, {{1, -infinity, 0}, {0}}, {{1, {-1, 1}}, {-infinity, {1, 1}, 5}}), UNBOUNDED},
  };
  for (int k = 0; k < std::ssize(cases); ++k) {
    TestSolver solver(cases[k].lp, GetParam());
    EXPECT_EQ(solver.solve(), cases[k].truth) << "case " << k;
    EXPECT_TRUE(isCertified(solver)) << "case " << k;
  }

  for (unsigned seed = 0; seed < 200; ++seed) {
    const auto lp = randomLp(seed, LpKind::ANY, {6, 6, 0.5});
    TestSolver solver(lp, GetParam());
    if (solver.solve() != UNBOUNDED) continue;
    DvnLPBase<double> withoutObjective = lp;
    // With a zero objective any feasible point is optimal, so this second solve answers just
    // whether a feasible point exists.
    withoutObjective.setMaxObjective(DVectorBase<double>(lp.colCount()));
    EXPECT_EQ(TestSolver(withoutObjective, dualByColumns).solve(), OPTIMAL) << "seed " << seed;
  }
}

// Without columns each row has activity 0, which lies between -1 and 1 but not above 0.5.
TEST_P(Solving, HandlesAnLpWithoutColumns) {
  TestSolver solver(makeLp(SENSE_MAX, {}, {{-1, {}, 1}}), GetParam());
  EXPECT_EQ(solver.solve(), OPTIMAL);
  solver.setLhsAt(0, 0.5);
  EXPECT_EQ(solver.solve(), INFEASIBLE);
  EXPECT_TRUE(isCertified(solver));
}

// Each solve makes one pivot and returns, so basis and factorization have to carry over. The new
// pricer finds a basis that it did not build up itself and must set up its own data for it.
TEST_P(Solving, ResumesAfterEachIterationEvenWithAnotherPricer) {
  TestSolver solver(mediumLp(), GetParam());
  DvnDantzigPR dantzig;
  DvnSteepExPR steepest;
  solver.setIterationLimit(1);
  int solves = 0;
  for (; solver.solve() == ABORT_ITER; ++solves) {
    ASSERT_EQ(solver.iterations(), 1);
    // Bounds the loop, in case resuming makes no progress.
    ASSERT_LT(solves, 1000);
    solver.attachPricer(solves % 2 ? static_cast<DvnPricer*>(&dantzig) : &steepest);
  }
  // Makes sure that the solve was really interrupted many times.
  EXPECT_GT(solves, 10);
  EXPECT_EQ(solver.status(), OPTIMAL);
  EXPECT_TRUE(isCertified(solver));
}

TEST_P(Solving, ResumesAfterTheTimeLimit) {
  TestSolver solver(mediumLp(), GetParam());
  solver.setTimeLimit(-1);
  EXPECT_EQ(solver.solve(), ABORT_TIME);
  // The limit is tested before the first pivot, so an exhausted one leaves the basis as it was.
  EXPECT_EQ(solver.iterations(), 0);
  solver.setTimeLimit(100);
  EXPECT_EQ(solver.solve(), OPTIMAL);
  EXPECT_TRUE(isCertified(solver));
}

TEST_P(Solving, AnExhaustedTimeLimitStopsBeforeTheFirstStepHoweverLongTheSolvesBefore) {
  auto lp = mediumLp();
  for (int j = 0; j < lp.colCount(); ++j)
    lp.setBoundsAt(j, std::max(lp.lowerAt(j), -99.0), std::min(lp.upperAt(j), 99.0));
  TestSolver solver(lp, GetParam());
  // Solves under a generous limit teach the time test how long a step takes, and it comes to read the clock only now
  // and then.
  for (int round = 0; round < 100; ++round) {
    const int j = round % lp.colCount();
    // Changes one objective entry a round, so that the generous solve can have work to do. The
    // entry is computed from the untouched lp: with a coefficient of 3, round 0 gives 5, round 1
    // gives 6 and round 2 gives 7.
    solver.setObjectiveAt(j, 2 * lp.objectiveAt(j) + (round % 3) - 1);
    solver.setTimeLimit(0);
    ASSERT_EQ(solver.solve(), ABORT_TIME) << "round " << round;
    // However rarely the clock is read by now, the first test of a new solve has to read it.
    ASSERT_EQ(solver.iterations(), 0) << "round " << round;
    solver.setTimeLimit(1000);
    ASSERT_EQ(solver.solve(), OPTIMAL) << "round " << round;
  }
}

TEST_P(Solving, StopsAtAnObjectiveLimitOnlyIfTheOptimumIsWorse) {
  int stops = 0;
  for (unsigned seed = 0; seed < 15; ++seed) {
    auto lp = mediumLp(seed);
    // Between finite bounds the slack basis is dual feasible, so the dual simplex bounds the optimum from the start.
    for (int j = 0; j < lp.colCount(); ++j)
      lp.setBoundsAt(j, std::max(lp.lowerAt(j), -99.0), std::min(lp.upperAt(j), 99.0));
    TestSolver plain(lp, GetParam());
    plain.solve();
    // Positive or negative according to the sense, so that adding it gives a better value and
    // subtracting it a worse one. For a maximum of 5 the two limits are 5.01 and 4.99.
    const double better = static_cast<int>(lp.sense()) * 0.01;

    TestSolver solver(lp, GetParam());
    solver.setObjectiveLimit(plain.value() + better);
    // The solver may reach the optimum before its bound passes the limit, so a stop is counted
    // here and not demanded of each seed.
    stops += solver.solve() == ABORT_VALUE;
    solver.setObjectiveLimit(plain.value() - better);
    // The optimum is better than this limit, so stopping would be wrong. The solver also goes on
    // here from wherever the first limit left it.
    ASSERT_EQ(solver.solve(), OPTIMAL) << "seed " << seed;
    EXPECT_NEAR(solver.value(), plain.value(), 1e-7);
  }
  EXPECT_GT(stops, 0);
}

TEST_P(Solving, OutlivesAFailedUpdateAndOneSingularBasis) {
  for (const bool singular : {false, true}) {
    TestSolver solver(mediumLp(), GetParam());
    FlakyLU lu;
    lu.failingUpdate = 5;
    // The first factorization is the one at the start; the second is reported singular, so one
    // recovery runs into another.
    if (singular) lu.firstSingular = lu.lastSingular = 2;
    solver.attachLinearSolver(&lu);
    solver.setDelta(1e-7);
    EXPECT_EQ(solver.solve(), OPTIMAL);
    EXPECT_TRUE(isCertified(solver));
    // Shows that the failing update was reached.
    EXPECT_LT(lu.failingUpdate, 0);
    // The refactorization takes the new column in, so the failed update is the only call not counted as an update.
    EXPECT_EQ(solver.luUpdateTotal, 4 - lu.failingUpdate);
    // Whatever the recovery did on its way, both tolerances must again have the values set above.
    EXPECT_EQ(solver.feastol(), 1e-7);
    EXPECT_EQ(solver.opttol(), 1e-7);
  }
}

// The exchange has already been made in the basis when the update of the factors fails. Factoring
// the basis as it was before would go unnoticed until a later solve, so this test stops shortly
// after the failure and tries out the factors directly.
TEST_P(Solving, FactorsTheExchangedBasisAfterAFailedUpdate) {
  for (int failing = 0; failing < 6; ++failing) {
    TestSolver solver(mediumLp(), GetParam());
    FlakyLU lu;
    lu.setUpdateKind(failing % 2 ? SLUFactor::ETA_UPDATE : SLUFactor::FORREST_TOMLIN_UPDATE);
    lu.failingUpdate = failing;
    solver.attachLinearSolver(&lu);
    // Leaves room for the failing exchange and little more, so that later refactorizations do not
    // hide a wrong one.
    solver.setIterationLimit(failing + 2);
    ASSERT_EQ(solver.solve(), ABORT_ITER);
    ASSERT_LT(lu.failingUpdate, 0);

    DVectorBase<double> b(solver.dimension()), x(solver.dimension());
    for (int k = 0; k < b.dimension(); ++k) b[k] = k % 3 - 1.0;
    solver.solveDense(x, b);
    // Solving with the factors and multiplying by the basis must give b back; factors of another
    // basis would leave a residual.
    EXPECT_LE((solver.multiplyByBasis(x) - b).largestMagnitude(), 1e-9) << "update " << failing;
  }
}

TEST_P(Solving, GivesUpOnBasesThatStaySingular) {
  TestSolver solver(mediumLp(), GetParam());
  FlakyLU lu;
  lu.firstSingular = 2;
  lu.lastSingular = 100;
  solver.attachLinearSolver(&lu);
  // Forces a refactorization after a few updates, so that the singular range is soon reached.
  solver.maxUpdates = 3;
  EXPECT_THROW(solver.solve(), DvnException);
  EXPECT_EQ(solver.status(), SINGULAR);
  EXPECT_EQ(solver.feastol(), 1e-6);
  EXPECT_EQ(solver.opttol(), 1e-6);
  // The verdict persists: solving again reports it without an exception, and even a sound
  // factorization helps only once the basis has been discarded.
  EXPECT_EQ(solver.solve(), SINGULAR);

  // Makes the range from 2 to 0, which is empty, so factorizations succeed again.
  lu.lastSingular = 0;
  solver.discardBasis();
  EXPECT_EQ(solver.solve(), OPTIMAL);
}

TEST_P(Solving, RetriesAnUnstableCandidateAndNeverTakesItForAProof) {
  const auto lp = randomLp(3, LpKind::SOLVABLE, {6, 6, 0.6});
  TestSolver solver(lp, GetParam(), DvnDantzigPR(), HesitantTester(false));
  EXPECT_EQ(solver.solve(), OPTIMAL);
  EXPECT_TRUE(isCertified(solver));

  TestSolver stuck(lp, GetParam(), DvnDantzigPR(), HesitantTester(true));
  // Whether the solver throws or returns is left open. What counts is that it reports neither
  // infeasibility nor unboundedness.
  failureOf([&] { stuck.solve(); });
  EXPECT_EQ(stuck.status(), ABORT_CYCLING);
}

TEST_P(Solving, StaysRightAcrossThePeriodicRecomputation) {
  /// Makes every fifth iteration look like the thousandth.
  struct Hasty : TestSolver {
    using TestSolver::TestSolver;
    bool terminate() override {
      // Jumps from 5 to 1000, and from 1005 to 2000, so work that is due at every thousandth
      // iteration comes up within a short solve.
      if (iterationCount % 1000 == 5) iterationCount += 995;
      return TestSolver::terminate();
    }
  };
  for (unsigned seed = 0; seed < 50; ++seed) {
    Hasty solver(randomLp(seed, kindOfSeed(seed), {15, 15, 0.3}), GetParam());
    solver.solve();
    ASSERT_TRUE(isCertified(solver)) << "seed " << seed;
  }
}

TEST_P(Solving, MeasuresTheViolationsOfALoadedSolution) {
  // max x + y with x <= 3 and x + 2y <= 7; the optimum is (3, 2).
  TestSolver solver(makeLp(SENSE_MAX, {{1, 0, 3}, {1}}, {{-infinity, {1, 2}, 7}}), GetParam());
  solver.solve();
  DVectorBase<double> x(2);
  solver.primalSolution(x);
  // Moves x to (3, -1), which is 1 below the lower bound of the second column.
  x[1] = -1;
  solver.loadPrimalValues(x);
  double largest = 0, sum = 0;
  solver.boundViolation(largest, sum);
  EXPECT_EQ(largest, 1);
  solver.slackViolation(largest, sum);
  // The slack value is still the 7 of the optimum, while the loaded point has activity 3 - 2 = 1.
  // The difference is 6.
  EXPECT_EQ(sum, 6);
  x[1] = 4;
  solver.loadPrimalValues(x);
  solver.constraintViolation(largest, sum);
  // At (3, 4) the row has activity 11, which is 4 more than its rhs.
  EXPECT_EQ(largest, 4);
  double finer = 0;
  // With a violation this large the precision does not suffice, and the tolerance proposed is a
  // tenth of the pricer's.
  EXPECT_FALSE(solver.checkPrecision(finer));
  EXPECT_DOUBLE_EQ(finer, solver.pricer->tolerance() / 10);
}

TEST_P(Solving, TakesBackTheSolutionThatItHandedOut) {
  TestSolver solver(randomLp(2, LpKind::SOLVABLE, {8, 10}), GetParam());
  ASSERT_EQ(solver.solve(), OPTIMAL);
  // A snapshot of activities, duals and reduced costs. Values are compared exactly, because
  // loading and reading back must not round.
  struct Reading {
    explicit Reading(const DvnSolver& solver) : s(solver.rowCount()), y(solver.rowCount()), d(solver.colCount()) {
      solver.rowActivities(s);
      solver.dualSolution(y);
      solver.reducedCosts(d);
    }
    bool operator==(const Reading& other) const { return values() == other.values(); }
    std::vector<double> values() const {
      std::vector<double> all(s.begin(), s.end());
      all.insert(all.end(), y.begin(), y.end());
      all.insert(all.end(), d.begin(), d.end());
      return all;
    }
    DVectorBase<double> s, y, d;
  };
  const Reading solved(solver);
  const DVectorBase<double> noRows(solver.rowCount()), noCols(solver.colCount());
  solver.loadSlackValues(noRows);
  solver.loadDualValues(noRows);
  solver.loadReducedCosts(noCols);
  // Shows that the loaded values are what is read; otherwise the last check would pass even if
  // loading did nothing.
  EXPECT_NE(Reading(solver), solved);
  solver.loadSlackValues(solved.s);
  solver.loadDualValues(solved.y);
  solver.loadReducedCosts(solved.d);
  EXPECT_EQ(Reading(solver), solved);
}

// The parts are checked in a fixed order: problem, linear solver, pricer, ratio tester. Each step
// supplies the part just named, so that the next message appears.
TEST(Solve, NamesWhatIsMissing) {
  DvnSolver solver;
  SLUFactor lu;
  DvnDantzigPR pricer;
  DVectorBase<double> values(1);
  const auto solve = [&] { solver.solve(); };
  EXPECT_EQ(solver.primalSolution(values), NO_PROBLEM);
  EXPECT_EQ(failureOf(solve), "XSOLVE01 No Problem loaded");
  solver.loadProblem(makeLp(SENSE_MIN, {{1}}, {}));
  EXPECT_EQ(failureOf(solve), "XSOLVE02 No Solver loaded");
  solver.attachLinearSolver(&lu);
  EXPECT_EQ(failureOf(solve), "XSOLVE03 No Pricer loaded");
  solver.attachPricer(&pricer);
  EXPECT_EQ(failureOf(solve), "XSOLVE04 No RatioTester loaded");
  EXPECT_EQ(solver.status(), NO_RATIOTESTER);
  // Once a problem is loaded, asking for a solution before a solve throws, whereas without a
  // problem the same call returned a status.
  EXPECT_EQ(failureOf([&] { solver.primalSolution(values); }), "XSOLVE06 Not Initialized");
  EXPECT_EQ(solver.value(), infinity);
}

TEST(Solve, ReportsAnErrorAfterAComponentThrows) {
  struct Broken : DvnFastRT {
    DvnId findEntering(double&, int, bool) override { throw DvnInternalCodeException("broken"); }
  } broken;
  TestSolver solver(mediumLp(), dualByColumns);
  solver.attachRatioTester(&broken);
  // The message of the component must reach the caller unchanged, and the status must not keep
  // looking like a solve in progress.
  EXPECT_EQ(failureOf([&] { solver.solve(); }), "broken");
  EXPECT_EQ(solver.status(), ERROR);
}

TEST(Solve, SwitchesAlgorithmsWhenStalledAndGivesUpInTheEnd) {
  /// Each step looks like ten thousand that got nowhere. The shift keeps every pass from being the last.
  struct Stalled : TestSolver {
    using TestSolver::TestSolver;
    // A value that stands still hides all progress from the solver.
    double value() override { return 0; }
    double shift() const override { return 1; }
    bool terminate() override {
      iterationCount += 10000;
      return TestSolver::terminate();
    }
  } solver(mediumLp(), dualByColumns);
  EXPECT_EQ(solver.solve(), ABORT_CYCLING);
  // The solve begins with the leaving algorithm, so entering pivots show that it switched.
  EXPECT_GT(solver.enterIterations, 0);
  // At ten thousand counted iterations a step, eleven pivots stand for about 110000.
  EXPECT_LE(solver.enterIterations + solver.leaveIterations, 11);
}

TEST(Solve, TakesNoRoundingAtATightToleranceForAProof) {
  // Both are optimal, and the tolerance lies below the rounding of their values. In the first, x0 and x1 are parallel
  // with proportional costs: their ray costs nothing, but the price of x1 came out 32 units in the last place off its
  // cost. In the second, a basic value lay one unit in the last place outside its bound, and its row of the inverse
  // showed nothing to bring it back. Either was taken for a proof. Giving up is honest; a wrong verdict is not.
  const double inf = infinity;
  const struct {
    DvnLPBase<double> lp;
    double tolerance;
  } cases[] = {
      {makeLp(SENSE_MIN, {{0.125, 16}, {-512, 0.00390625}, {-3.90625, -inf}},
              {{-1024.001024, {32, -131072, -8}, -1024}, {383.999104, {2, -8192, 1}, 384}}),
       1e-12},
      {makeLp(SENSE_MIN,
              {{-31.25, 63.999968, 64},
               {0, -128, 256},
               {64, -0.15625, -0.0625},
               {0.9765625, -1024.002048, -1024},
               {0, -inf, 12},
               {-64, -0.0625, 0}},
              {{0.046875, {0.000244140625, 0.0001220703125, 0.25, -0.000030517578125, -0.00390625}, 0.078125},
               {512, {8, 4, 8192, -1, -128}, 1536},
               {-64, {-0.5, 0, 0, 0.0625, -4}, -63.999872},
               {-128, {-1, -0.25, 0, 0, 8}, -127.999999872}}),
       1e-13},
  };
  for (int k = 0; k < std::ssize(cases); ++k) {
    TestSolver solver(cases[k].lp, dualByColumns);
    solver.setFeastol(cases[k].tolerance);
    solver.setOpttol(cases[k].tolerance);
    // An exception is acceptable here, so it is swallowed and the status alone is judged.
    failureOf([&] { solver.solve(); });
    EXPECT_NE(solver.status(), UNBOUNDED) << "case " << k;
    EXPECT_NE(solver.status(), INFEASIBLE) << "case " << k;
    if (solver.status() == OPTIMAL) {
      EXPECT_TRUE(isCertified(solver)) << "case " << k;
    }
  }
}

TEST(Solve, StallsAPassThatGoesRoundAndRound) {
  // Every column is at least 0 and only the objective -x5 is not 0. The textbook test steps back as well as forward
  // here, so that after a hundred-odd pivots the dual simplex is where it was, while the value moves all the while.
  const std::vector<Column> columns(15, Column{});
  std::vector<Column> objective = columns;
  objective[5].objective = -1;
  const DvnLPBase<double> lp = makeLp(SENSE_MIN, objective,
                                      {
                                          {0, {0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 8, -4, 2}},
                                          {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -10, 8, -1, 3, -2}},
                                          {0, {0, -490, -1, 0, 500, 0, -98, 98, -100, 1}},
                                          {0, {0, 980, 3, 0, -400, 0, 98, -98, 100, -1}},
                                          {0, {0, 0, 0, -45, 30, 0, 0, 0, -3, 1, 0, 0, -3, 3, -1}},
                                          {0, {-16, 8}},
                                          {0, {-28, 24, 0, 0, 0, 0, -4, 2, 0, 0, 10, -8, 1, -3, 2}},
                                          {0, {0, 0, 0, 0, 0, 0, 0, -3, 0, 1}},
                                          {0, {0, 0, 0, 0, 0, 0, 0, 9, 0, -3, 0, -6, 3, 0, -1}},
                                          {0, {0, 0, 0, 0, 0, -3, 0, 0, 0, 0, -1, 1}},
                                          {0, {0, 0, 0, 0, 0, 15, -3, 0, 0, 0, 5, -3, -1, 1}},
                                          {0, {0, 0, 0, 0, 0, 15, -3, 3, -3, 0, 5, -5}},
                                          {0, {0, 0, -3, 0, 0, 0, -9, -6, 0, 3, 5, 2, -1}},
                                          {0, {0, 1000, 0, 0, 0, 0, -200, 200, -198}},
                                          {0, {0, -40, 0, 0, 0, 0, 12, -6, 0, 0, 0, -4, 2, -4, 2}},
                                          {48, {36, 0, 0, 7, -7, 4, 0, 0, 0, 0, -1, 1}},
                                      });
  TestSolver solver(lp, dualByColumns, DvnDantzigPR(), DvnDefaultRT());
  // If the round went unnoticed, the solve would end here with ABORT_ITER and not with a verdict.
  solver.setIterationLimit(20000);
  EXPECT_EQ(solver.solve(), INFEASIBLE);
  EXPECT_TRUE(isCertified(solver));
  EXPECT_GT(solver.enterIterations, 0);  // the entering algorithm took over

  // On a badly conditioned basis the value at one vertex comes out a little different each time.
  struct Blurred : TestSolver {
    using TestSolver::TestSolver;
    // Adds 1e-6, 2e-6 and 0 in turn, so the same vertex seldom shows the same value twice running.
    // Noise of this size must not pass for progress.
    double value() override { return TestSolver::value() + 1e-6 * (++reads % 3); }
    int reads = 0;
  } blurred(lp, dualByColumns, DvnDantzigPR(), DvnDefaultRT());
  blurred.setIterationLimit(20000);
  EXPECT_NE(blurred.solve(), ABORT_ITER);
}

// A tolerance belongs to feasibility or optimality, not to entering or leaving. After the change
// to ROW, the entering tolerance is the 1e-9 that was set for optimality under COLUMN.
TEST(Solve, KeepsEachToleranceAcrossRepresentations) {
  DvnSolver solver(DvnSolver::LEAVE, DvnSolver::COLUMN);
  solver.setOpttol(1e-9);
  solver.setRepresentation(DvnSolver::ROW);
  EXPECT_THROW(solver.setFeastol(0), DvnInterfaceException);
  // The rejected 0 has left the earlier value in place.
  EXPECT_EQ(solver.feastol(), 1e-6);
  EXPECT_EQ(solver.opttol(), 1e-9);
  EXPECT_EQ(solver.entertol(), 1e-9);
}

TEST(Solve, EndsTheSearchForAStartingBasis) {
  TestSolver solver(mediumLp(), dualByColumns);
  solver.setStartBasisSearch(0);
  solver.startBasisIterationLimit = 3;
  EXPECT_EQ(solver.solve(), ABORT_DECOMP_ITER);
  // The limit has to be exceeded and not just reached, so with 3 the search stops at the fourth
  // iteration.
  EXPECT_EQ(solver.iterations(), 4);

  // After the first pivot, two of the four duals are zero.
  TestSolver degenerate(makeLp(SENSE_MIN, {{1}, {2}, {0}, {0}}, {{1, {1, 1}}, {1, {0, 1}}}), dualByRows);
  degenerate.setStartBasisSearch(0);
  // High enough that the degeneracy, and not the iteration limit, ends the search.
  degenerate.startBasisIterationLimit = 100;
  EXPECT_EQ(degenerate.solve(), ABORT_DEGENERACY);
  // Two zeros among four entries give 2 / 4 = 0.5.
  EXPECT_EQ(degenerate.degeneracyLevel(degenerate.Fvec), 0.5);
}

TEST(Solve, DisplaysItsProgress) {
  std::ostringstream text;
  DvnOut out;
  out.setLevel(DvnOut::NORMAL);
  out.setLevelStream(DvnOut::NORMAL, text);
  TestSolver solver(makeLp(SENSE_MIN, {{3}}, {{2, {1}}}), dualByColumns);
  solver.messageOut = &out;
  // Without timing the time column reads 0.0, so the whole text can be compared.
  solver.setTimerKind(Timer::NO_TIMING);
  solver.solve();
  // At the start x is 0, so the row 2 <= x is violated by 2 and the value is 0. One pivot brings x
  // to 2 and the value to 3 * 2 = 6.
  EXPECT_EQ(text.str(), "type |   time |   iters | facts |  shift   |violation |    value\n"
                        "  L  |    0.0 |       0 |     1 | 0.00e+00 | 2.00e+00 | 0.00000000e+00\n"
                        "  L  |    0.0 |       1 |     2 | 0.00e+00 | 0.00e+00 | 6.00000000e+00\n");
}

}  // namespace
}  // namespace dorvan::test
