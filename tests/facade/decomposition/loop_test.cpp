// The pieces of the loop, driven by hand: in a whole solve the closing one would make up for any fault of theirs.

#include <gmock/gmock.h>

#include <map>
#include <sstream>

#include "dorvan/facade/decomposition/check.h"
#include "dorvan/facade/decomposition/display.h"
#include "dorvan/facade/decomposition/dualform.h"
#include "dorvan/facade/decomposition/primalform.h"
#include "dorvan/facade/decomposition/rowchoice.h"
#include "tests/facade/decomposition/coveringlp.h"
#include "tests/support/certificates.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// A maximisation problem, and a main solver that has made some dual pivots on it.
struct Workbench {
  // The limit stops the first solve after `pivots` iterations: 0 keeps the starting basis, -1
  // solves to the end. It is lifted again at once because the tests go on solving with the same
  // solver. The multipliers belong to the basis reached here and are not refreshed by later
  // solves.
  Workbench(const DvnLPBase<double>& problem, int pivots)
      : lp(problem), solver(lp, dualByRows), multipliers(lp.colCount()) {
    solver.setIterationLimit(pivots);
    solver.solve();
    solver.setIterationLimit(-1);
    solver.solveDense(multipliers, lp.maxObjectiveVector());
  }

  DVectorBase<double> primal() const {
    DVectorBase<double> values(lp.colCount());
    solver.primalSolution(values);
    return values;
  }

  // The order of the members matters: `solver` is constructed from `lp`, and `context` last of all
  // from the five members it ties together.
  DvnLPBase<double> lp;
  TestSolver solver;
  DVectorBase<double> multipliers;
  SettingValues settings;
  RunStatistics stats;
  DvnOut messages;
  // Tests change `settings` and `stats` after construction and expect the code under test to
  // notice, so the context has to refer to these members themselves.
  DecompContext context{lp, solver, settings, stats, messages};
};

/// The same with the reduced problem built and solved.
struct Decomposed : Workbench {
  // From here on `solver` holds the reduced problem while `lp` stays the original, so the row
  // numbers of the two must not be mixed. The checks are EXPECT because ASSERT cannot return from
  // a constructor.
  Decomposed(const DvnLPBase<double>& problem, int pivots) : Workbench(problem, pivots), reduced(context) {
    EXPECT_TRUE(reduced.buildReducedProblem(multipliers));
    EXPECT_EQ(solver.solve(), DvnSolver::OPTIMAL);
  }
  explicit Decomposed(unsigned seed) : Decomposed(coveringLp(seed, SENSE_MAX, true), 8) {}

  /// The original rows behind the reduced ones from `first` on. Of several copies only the last is named, the others
  /// -1.
  std::vector<int> rowsFrom(int first) const {
    // Every place starts as -1 and is overwritten by the original row that points to it. An
    // earlier copy keeps its -1 since `reducedRowOf` gives one place per original row.
    std::vector<int> rows(solver.rowCount() - first, -1);
    for (int i = 0; i < lp.rowCount(); ++i)
      if (reduced.reducedRowOf(i) >= first) rows[reduced.reducedRowOf(i) - first] = i;
    return rows;
  }

  ReducedProblem reduced;
};

/// The largest margin s by which the rows outside can be met on the face of the reduced optimum, from an LP that is
/// written down afresh. Without `dualForm` the margin is capped at 0 and loose bounds are left out.
double bestMargin(const Decomposed& bench, bool dualForm) {
  const DvnLPBase<double>& lp = bench.lp;
  const ReducedProblem& reduced = bench.reduced;
  DvnLPBase<double> face;
  for (int j = 0; j < lp.colCount(); ++j) {
    // The bounds of a column are addressed like a row, with an index of their own that
    // `tightSide`, `reducedRowOf` and `contains` accept as well.
    const int bounds = reduced.boundsOf(j);
    Side side = reduced.tightSide(bounds, GapTest::ABSOLUTE);
    // In the primal form a tight bound with a dual status does not fix its column. The column then
    // becomes free, as its loose bounds are dropped too.
    if (!dualForm && side != Side::NONE && isDualStatus(reduced.statusOf(reduced.reducedRowOf(bounds))))
      side = Side::NONE;
    if (side != Side::NONE)
      face.appendCol({.upper = limitAt(lp.colSet(), j, side), .lower = limitAt(lp.colSet(), j, side)});
    else
      face.appendCol({.upper = dualForm ? lp.upperAt(j) : infinity, .lower = dualForm ? lp.lowerAt(j) : -infinity});
  }
  // The margin s is the last column, with index `lp.colCount()`, and the only one with an
  // objective. So the value of this LP is s itself.
  face.appendCol({.upper = dualForm ? infinity : 0.0, .lower = -infinity, .objective = 1.0});

  for (int i = 0; i < lp.rowCount(); ++i) {
    // A margin of 0 leaves s out of the row, which is what the equations of the face need.
    const auto add = [&](double lhs, double margin, double rhs) {
      DSVectorBase<double> row(lp.rowVector(i));
      if (margin != 0.0) row.appendEntry(lp.colCount(), margin);
      face.appendRowFromParts(lhs, row, rhs);
    };
    const Side side = reduced.tightSide(i, GapTest::ABSOLUTE);
    // A side that is tight at the reduced optimum becomes an equation, and these equations keep
    // the LP on the optimal face.
    if (side != Side::NONE) add(limitAt(lp.rowSet(), i, side), 0.0, limitAt(lp.rowSet(), i, side));
    if (reduced.contains(i)) continue;
    // The two rows say activity - s >= lhs and activity + s <= rhs, so s is at most the slack of
    // either side. With lhs 1 and activity 0.6, s is at most -0.4. An infinite side does not
    // restrict s.
    add(lp.lhsAt(i), -1.0, infinity);
    add(-infinity, 1.0, lp.rhsAt(i));
  }
  TestSolver solver(face, primalByColumns);
  EXPECT_EQ(solver.solve(), DvnSolver::OPTIMAL);
  return solver.objValue();
}

/// The primal form states x, and each row outside has the slack of its nearer side there, lhs or rhs.
void expectSlacksAt(const DvnLPBase<double>& lp, const DvnSolver& solver, const std::map<int, double>& slackOfRow) {
  DVectorBase<double> x(solver.colCount());
  solver.primalSolution(x);
  for (const auto& [row, slack] : slackOfRow) {
    const double activity = lp.rowVector(row) * x;
    // A negative slack is a violation: with lhs 1, no rhs and activity 0.6 the minimum of infinity
    // and -0.4 is -0.4. The infinite side drops out by itself.
    EXPECT_NEAR(slack, std::min(lp.rhsAt(row) - activity, activity - lp.lhsAt(row)), 1e-7) << "row " << row;
  }
}

/// The basis that the reduced optimum stands for is regular, dual feasible, and has the same value.
void expectSoundOriginalBasis(Decomposed& bench) {
  Array<VarStatus> rows, cols;
  bench.reduced.toOriginalBasis(rows, cols);
  // No pivots are wanted here, as this workbench only receives the translated basis. Its
  // multipliers still belong to the starting basis, so they are solved for again after the import.
  Workbench original(bench.lp, 0);
  original.solver.importBasis(rows.data(), cols.data());
  original.solver.initialize();
  original.solver.solveDense(original.multipliers, bench.lp.maxObjectiveVector());
  // The right signs show dual feasibility. Primal feasibility is not asked for, since rows outside
  // may still be violated while the loop runs.
  EXPECT_TRUE(checkMultiplierSigns(original.context, original.multipliers));
  EXPECT_NEAR(objectiveValueOf(bench.lp, original.primal()), bench.solver.objValue(), 1e-7);
}

TEST(ReducedProblem, IsTheOriginalInOtherCoordinatesLessTheIncompatibleRows) {
  Workbench bench(coveringLp(1, SENSE_MAX, true), 12);
  const DvnLPBase<double>& lp = bench.lp;
  ReducedProblem reduced(bench.context);
  ASSERT_TRUE(reduced.buildReducedProblem(bench.multipliers));

  DVectorBase<double> point(lp.colCount());
  // The coordinates are arbitrary, as the change of coordinates has to hold at infeasible points
  // too. All end in .5, so none is 0 and no term can vanish unnoticed.
  for (int j = 0; j < lp.colCount(); ++j) point[j] = (j * j) % 17 - 8.5;
  const DVectorBase<double> x = reduced.toOriginalPrimal(point);
  EXPECT_NEAR(bench.solver.maxObjectiveVector() * point, lp.maxObjectiveVector() * x, 1e-9);

  int kept = 0;
  for (int i = 0; i < lp.rowCount(); ++i) {
    EXPECT_NEAR(reduced.expressedVector(i) * point, lp.rowVector(i) * x, 1e-9);
    bool compatible = true;
    // A row is compatible if, written in the new coordinates, it has no entry where the multiplier
    // is 0 up to 1e-6. Equations are kept even when they are not.
    for (const auto& entry : reduced.expressedVector(i)) compatible &= std::abs(bench.multipliers[entry.index]) > 1e-6;
    EXPECT_EQ(reduced.contains(i), compatible || lp.rowKindAt(i) == EQUATION) << "row " << i;
    kept += reduced.contains(i);
  }
  EXPECT_EQ(reduced.decompReducedRowCount, kept);
  // More than ten rows must have been left out, or the test would say little about the choice.
  EXPECT_LT(kept, lp.rowCount() - 10);

  EXPECT_FALSE(reduced.contains(reduced.boundsOf(0))) << "a free column";
  for (int j = 1; j < lp.colCount(); ++j) {
    // Bounds of columns that are not free become ordinary rows of the reduced problem, with the
    // old limits. They are not part of `decompReducedRowCount`, which matches the kept original
    // rows alone.
    const int row = reduced.reducedRowOf(reduced.boundsOf(j));
    EXPECT_NEAR(bench.solver.rowVector(row) * point, x[j], 1e-9);
    EXPECT_EQ(std::pair(bench.solver.lhsAt(row), bench.solver.rhsAt(row)), std::pair(lp.lowerAt(j), lp.upperAt(j)));
  }
}

TEST(ReducedProblem, IsNotBuiltOnceTheTimeIsUp) {
  Workbench bench(coveringLp(1, SENSE_MAX, false), 5);
  // The limit is set after the workbench has made its pivots, so that only the building runs into
  // it.
  bench.settings[RealSetting::TIMELIMIT] = 0.0;
  EXPECT_FALSE(ReducedProblem(bench.context).buildReducedProblem(bench.multipliers));
  EXPECT_EQ(bench.solver.status(), DvnSolver::ABORT_TIME);
}

TEST(ComplementaryProblem, FollowsTheReducedOptimumInBothFormsUntilThatIsOptimal) {
  for (unsigned run = 0; run < 8; ++run) {
    // Runs 2k and 2k + 1 share the seed k, so each of the four problems goes through both forms.
    const bool dualForm = run % 2;
    SCOPED_TRACE(testing::Message() << "run " << run);
    Decomposed bench(run / 2);
    bench.settings[BoolSetting::USECOMPDUAL] = dualForm;
    // It starts with the original LP, and `second` is what gets solved as the complementary
    // problem in the loop below.
    TestSolver second(bench.lp, dualByRows);
    const auto complementary = buildComplementaryProblem(bench.context, bench.reduced, second);

    int passes = 0;
    // `update` comes after the body, hence after the reduced problem has been extended and solved
    // again; it must not see the optimum before that. The bound on the passes turns an endless
    // loop into a failure.
    for (;; complementary->update()) {
      ASSERT_LT(++passes, bench.lp.rowCount());
      ASSERT_EQ(second.solve(), DvnSolver::OPTIMAL);
      const double margin = second.objValue();
      ASSERT_NEAR(margin, bestMargin(bench, dualForm), 1e-7);
      expectSoundOriginalBasis(bench);
      // With a margin of 0 some point of the optimal face meets all rows outside, so the reduced
      // optimum is optimal for the original problem too.
      if (margin > -1e-9) break;

      double leastSlack = infinity;
      std::map<int, double> slackOfRow;
      for (const RowValue& slack : complementary->outsideSlacks(margin)) {
        leastSlack = std::min(leastSlack, slack.value);
        // A row may be listed more than once, for instance once per side, and its least slack
        // counts.
        const auto [at, fresh] = slackOfRow.try_emplace(slack.row, infinity);
        at->second = std::min(at->second, slack.value);
      }
      EXPECT_NEAR(leastSlack, margin, 1e-7);
      if (!dualForm) expectSlacksAt(bench.lp, second, slackOfRow);
      double weight = 0.0;
      // The column s has cost 1 and coefficients of size 1 in the rows outside. Its own limit is
      // not reached while the margin is negative, so the multipliers of these rows have to add up
      // to 1 in size.
      for (const auto& [row, value] : complementary->complementaryValues())
        if (!bench.reduced.contains(row)) weight += std::abs(value);
      EXPECT_NEAR(weight, 1.0, 1e-7);

      updateReducedProblem(bench.context, bench.reduced, *complementary, margin);
      ASSERT_EQ(bench.solver.solve(), DvnSolver::OPTIMAL);
    }
    // Fewer passes would mean that the updates were hardly exercised.
    EXPECT_GE(passes, 5);
    EXPECT_NEAR(bench.solver.objValue(), Workbench(bench.lp, -1).solver.objValue(), 1e-7);
  }
}

TEST(ComplementaryProblem, GivesTheReducedValueOnceItHasTheOriginalObjective) {
  // The objective is constant on the face, and with all rows in the reduced problem nothing else constrains it.
  Decomposed bench(coveringLp(2, SENSE_MAX, true), 0);
  // Row by row, all that is still outside is appended, so the reduced problem has the original's
  // optimal value afterwards.
  for (int i = 0; i < bench.lp.rowCount(); ++i)
    if (!bench.reduced.contains(i)) bench.reduced.appendRows(std::array{i});
  ASSERT_EQ(bench.solver.solve(), DvnSolver::OPTIMAL);

  TestSolver primal(bench.lp, dualByRows), dual(bench.lp, dualByRows);
  // The complementary objects are temporaries; what they build and restore stays in `primal` and
  // `dual`, which are solved afterwards.
  PrimalComplementary(bench.context, bench.reduced, primal).restoreComplementaryPrimalObjective();
  DualComplementary(bench.context, bench.reduced, dual).restoreComplementaryDualSides();
  for (TestSolver* solver : {&primal, &dual}) {
    ASSERT_EQ(solver->solve(), DvnSolver::OPTIMAL);
    EXPECT_NEAR(solver->objValue(), bench.solver.objValue(), 1e-7);
  }
  // Index 2 finds -3, index 0 finds -1 and index 1 finds 4. The two with negative entries are
  // expected, in the order of the first array and not sorted.
  EXPECT_THAT(collectFlaggedIndices(std::array{2, 0, 1}, std::array{-1, 4, -3}), ElementsAre(2, 0));
}

/// A complementary optimum made to measure.
struct GivenOptimum final : ComplementaryProblem {
  // The reduced solver also stands in as the complementary one, since nothing is solved here. In
  // the initialisers the inner names are the parameters, which are moved from.
  GivenOptimum(Decomposed& bench, Array<RowValue> values, Array<RowValue> slacks)
      : ComplementaryProblem(bench.context, bench.reduced, bench.solver, GapTest::SIGNED),
        values(std::move(values)),
        slacks(std::move(slacks)) {}
  void update() override {}
  void fixAtSide(const Entry&, double) override {}
  Array<RowValue> complementaryValues() const override { return values; }
  // The margin is ignored, so a test has to pass one that fits its slacks.
  Array<RowValue> outsideSlacks(double) const override { return slacks; }

  Array<RowValue> values, slacks;
};

/// Column 1 costs nothing, so the rows 1 to 6 are outside. Row 0 is tight with the multiplier -1/2. Row 6 is ranged.
DvnLPBase<double> lpWithSixRowsOutside() {
  // Row 0 demands 2 x0 >= 1, so x0 is 1/2 and the reduced optimum has the value -1/2. The
  // multiplier is the cost -1 divided by the coefficient 2.
  const Row atLeast{1, {1, 1}};
  return makeLp(SENSE_MAX, {{-1}, {0}},
                {{1, {2}}, atLeast, {1, {1, 3}}, {1, {1, 2}}, {1, {1, 4}}, {-infinity, {1, 5}, 9}, {1, {1, 6}, 9}});
}

TEST(RowChoice, TakesTheRowsWithAMultiplierOfTheRightSignOrElseTheViolatedOnes) {
  // Rows bounded below need a negative multiplier, row 5 a positive one, and the ranged row 6
  // takes either. With the limit 3 row 1 is taken as the first, then rows 3 and 5, as 1 and 2 are
  // smaller in size than 7 and 8. In the fourth case row 0 allows a step of only about 0.5 / 1e9,
  // which drops row 1.
  const struct {
    const char* what;
    int limit;
    Array<RowValue> values;
    std::vector<int> expected;
  } cases[] = {
      {"all, in order", 5, {{1, -9}, {2, -7}, {3, -1}, {4, -8}, {5, 2}}, {1, 2, 3, 4, 5}},
      {"the first and the smallest", 3, {{1, -9}, {2, -7}, {3, -1}, {4, -8}, {5, 2}}, {1, 3, 5}},
      {"wrong signs", 5, {{1, 9}, {2, -7}, {5, -2}, {6, 1}}, {2, 6}},
      {"a short step spares only a ranged row", 5, {{0, -1e9}, {1, -1}, {6, -1}}, {6}},
      {"no ratio for a multiplier that grows", 5, {{0, 1e9}, {1, -1}}, {1}},
      {"none, so by slack", 5, {{1, 0}, {2, 1}}, {4}},
  };
  for (const auto& c : cases) {
    // Each case needs a bench of its own because the update appends rows to it.
    Decomposed bench(lpWithSixRowsOutside(), 0);
    bench.settings[IntSetting::DECOMP_MAXADDEDROWS] = c.limit;
    const int before = bench.solver.rowCount();
    // The slacks matter only if no multiplier qualifies. Then row 4 with -1 is taken, while -1e-7
    // is too little for row 3 to count as violated. The margin -1 is the least of these slacks.
    updateReducedProblem(bench.context, bench.reduced, GivenOptimum(bench, c.values, {{3, -1e-7}, {4, -1}}), -1.0);
    EXPECT_THAT(bench.rowsFrom(before), ElementsAreArray(c.expected)) << c.what;
  }
}

TEST(RowChoice, AmongViolatedRowsPrefersCompatibleOnesAndRepeatsTheBest) {
  const auto added = [](std::vector<int> violated, int limit) {
    Decomposed bench(lpWithSixRowsOutside(), 0);
    bench.settings[IntSetting::DECOMP_MAXADDEDROWS] = limit;
    const int before = bench.solver.rowCount();
    updateReducedProblemViolations(bench.context, bench.reduced, violated);
    return bench.rowsFrom(before);
  };
  // The limit 3 counts different rows, so the repeated one comes on top and four are appended.
  EXPECT_THAT(added({2, 3, 4, 1}, 3), ElementsAre(2, -1, 4, 3));
  // Row 0 is already in the reduced problem and is still appended, twice, whereas rows 2 and 1 are
  // passed over.
  EXPECT_THAT(added({2, 0, 1}, 3), ElementsAre(-1, 0));
  EXPECT_THAT(added({}, 3), ElementsAre());
}

TEST(OriginalCheck, ListsTheWorstViolationFirstAndSumsEvenTheNegligible) {
  Workbench bench(
      makeLp(SENSE_MAX, {{-1}, {-1, 0, 1}}, {{4, {0, 1}}, {-infinity, {0, 1}, -4}, {3, {0, 1}}, {0, {0, 1}}}), 0);
  DVectorBase<double> x(2);
  x[0] = -5e-7;
  x[1] = 1.0;
  const LimitViolations rows = originalRowViolations(bench.context, x);
  // The activity is 1 in every row, so rows 0, 1 and 2 are violated by 3, 5 and 2 and row 3 is
  // met. Only the first place goes by size: row 2 precedes row 0 although it is violated less.
  EXPECT_THAT(rows.violated, ElementsAre(1, 2, 0));
  EXPECT_EQ(std::pair(rows.max, rows.sum), std::pair(5.0, 10.0));
  const LimitViolations bounds = originalBoundViolations(bench.context, x);
  EXPECT_THAT(bounds.violated, ElementsAre());
  // The lower bound 0 is missed by 5e-7, too little to be listed but still part of the sum.
  EXPECT_EQ(bounds.sum, 5e-7);
}

TEST(OriginalCheck, AcceptsOnlyMultipliersOfTheSignThatTheirStatusAllows) {
  // A lower bound alone allows negative multipliers, an upper bound alone positive ones, a fixed
  // column both and a free column neither. A size of 1e-6 still passes as 0 everywhere.
  const struct {
    Column column;
    bool positive, negative;
  } cases[] = {
      {{0, 0}, false, true}, {{0, -infinity, 0}, true, false}, {{0, 1, 1}, true, true}, {{0, -infinity}, false, false}};
  for (const auto& c : cases) {
    Workbench bench(makeLp(SENSE_MAX, {c.column}, {{-5, {1}}}), 0);
    for (const auto& [value, allowed] : {std::pair{1.0, c.positive}, {-1.0, c.negative}, {1e-6, true}, {-1e-6, true}}) {
      bench.multipliers[0] = value;
      EXPECT_EQ(checkMultiplierSigns(bench.context, bench.multipliers), allowed) << value;
    }
  }
}

TEST(DecompDisplay, WritesAtItsFrequencyAndAtTheUsersVerbosity) {
  Decomposed bench(lpWithSixRowsOutside(), 0);
  std::ostringstream text;
  bench.messages.setLevelStream(DvnOut::NORMAL, text);
  // Even with both flags set nothing is written, as the messages are not yet at NORMAL and the
  // display takes its verbosity when it is constructed.
  DecompDisplay(bench.context).printDecompDisplayLine(7, true, true);
  EXPECT_EQ(text.str(), "");

  bench.settings[IntSetting::DECOMP_DISPLAYFREQ] = 2;
  bench.stats.iterationCount = 12;
  bench.messages.setLevel(DvnOut::NORMAL);
  DecompDisplay display(bench.context);
  // Lowering the level now must not silence the display, which was constructed at NORMAL.
  bench.messages.setLevel(DvnOut::ERROR);
  // At frequency 2 the calls 0, 2, ..., 60 write 31 lines. The header is repeated after 30 of
  // them, so the last line stands under a second header.
  for (int call = 0; call <= 60; ++call) display.printDecompDisplayLine(7, false, false);

  const std::string header =
      "type |   time |   iters | red iter | alg iter |     rows |     cols |  shift   |    value\n";
  const std::string line =
      "  L  |    0.0 |      12 |        0 |        0 |        7 |        2 | 0.00e+00 | -5.00000000e-01\n";
  std::string expected = header;
  for (int count = 0; count < 30; ++count) expected += line;
  EXPECT_EQ(text.str(), expected + header + line);
}

}  // namespace
}  // namespace dorvan::test
