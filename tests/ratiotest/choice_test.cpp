// The choices of the ratio testers, on deltas planted in a solver.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/ratiotest/defaultrt.h"
#include "dorvan/ratiotest/harrisrt.h"
#include "tests/support/components.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

/// A value that moves at the speed `pivot` towards a bound `gap` ahead.
struct Entry {
  double pivot;
  double gap;
};

// Result of one call: `index` is the planted entry that was chosen, or -1 for none. `length` is
// measured along the direction of the step, so a forward step counts as positive for both signs,
// and `shift` is how far the solver's bounds were moved.
struct Outcome {
  int index;
  double length;
  double shift = 0;
};

// `direction` is the sign of the step and `maxLength` the longest step that the caller allows.
// `cycleCount` is planted in the solver before the call.
struct Setting {
  AlgorithmType type;
  double direction;
  double maxLength = infinity;
  int cycleCount = 0;
};

/// Plants the entries in `Fvec` (ENTER) or `Pvec` (LEAVE), rising and falling in turn, and runs the tester.
Outcome run(const DvnRatioTester& tester, const std::vector<Entry>& entries, const Setting& setting) {
  const bool isEnter = setting.type == AlgorithmType::ENTER;
  // There is one row and one column for each entry, so `Fvec` and `Pvec` both have a slot for
  // every index.
  TestSolver solver(makeLp(SENSE_MAX, std::vector<Column>(entries.size()), std::vector<Row>(entries.size(), {0})),
                    Representation::COLUMN, setting.type, DvnDantzigPR(), tester);
  solver.initialize();
  solver.cycleCount = setting.cycleCount;
  solver.theCoTest[0] = -1;
  for (int i = 0; i < std::ssize(entries); ++i) {
    // Even entries head for an upper bound and odd ones for a lower bound, with the opposite bound
    // infinite, so that just one side can block. With direction -1, entry 1 of pivot 2 and gap 6
    // gets delta -1 * -1 * 2 = 2, and a step of -3 brings it to its bound at -6.
    const bool rises = i % 2 == 0;
    (isEnter ? solver.Fvec : solver.Pvec)
        .delta()
        .appendEntry(i, (rises ? 1 : -1) * setting.direction * entries[i].pivot);
    (isEnter ? solver.UBbound : solver.Ubound)[i] = rises ? entries[i].gap : infinity;
    (isEnter ? solver.LBbound : solver.Lbound)[i] = rises ? -infinity : -entries[i].gap;
  }

  // `val` goes in as the signed limit and comes back as the signed step. Multiplying by the
  // direction again turns it into a length.
  double val = setting.direction * setting.maxLength;
  if (isEnter) {
    const int position = solver.ratioTester->findLeaving(val, -1, false);
    return {position, val * setting.direction, solver.shift()};
  }
  // The leaving search yields a position, but this one yields an id, which is mapped to an index.
  // An invalid id means that nothing was chosen.
  const DvnId id = solver.ratioTester->findEntering(val, 0, false);
  return {id.isValid() ? solver.indexOf(id) : -1, val * setting.direction, solver.shift()};
}

void expectOutcome(const DvnRatioTester& tester, const std::vector<Entry>& entries, const Outcome& expected,
                   const Setting& setting) {
  SCOPED_TRACE(testing::Message() << tester.name() << ' ' << setting.type << ' ' << setting.direction);
  const Outcome outcome = run(tester, entries, setting);
  EXPECT_EQ(outcome.index, expected.index);
  EXPECT_NEAR(outcome.length, expected.length, 1e-12);
  EXPECT_NEAR(outcome.shift, expected.shift, 1e-12);
}

void expectBothWays(const DvnRatioTester& tester, const std::vector<Entry>& entries, const Outcome& expected,
                    AlgorithmType type) {
  for (const double direction : {1, -1}) expectOutcome(tester, entries, expected, {type, direction});
}

void expectAlways(const DvnRatioTester& tester, const std::vector<Entry>& entries, const Outcome& expected) {
  for (const auto type : {AlgorithmType::ENTER, AlgorithmType::LEAVE}) expectBothWays(tester, entries, expected, type);
}

TEST(RatioTesters, StopAtTheFirstFiniteBoundOrLeaveTheStepAlone) {
  for (const auto& tester : allRatioTesters()) {
    // The ratios gap / pivot are 5, 3, 4 and infinity, so entry 1 blocks at 3.
    expectAlways(*tester, {{1, 5}, {2, 6}, {4, 16}, {8, infinity}}, {1, 3});
    expectAlways(*tester, {{2, infinity}, {3, infinity}}, {-1, infinity});
    // The ratio 5 lies beyond the allowed length 4, so nothing is chosen and the limit comes back
    // unchanged.
    expectOutcome(*tester, {{1, 5}}, {-1, 4}, {AlgorithmType::ENTER, -1, 4});
  }
}

TEST(RatioTesters, DifferInTheirRegardForThePivot) {
  // Entry 1 is reached at 2e-5, where entry 0 has passed its bound by only 0.01 * 2e-5 = 2e-7.
  // That small violation buys a pivot a hundred times larger.
  const std::vector<Entry> smallFirst{{0.01, 0}, {1, 2e-5}, {0.5, 0.5}};
  expectAlways(DvnDefaultRT(), smallFirst, {1, 2e-5});
  // Stepping to entry 1 takes entry 0 past its bound by 0.5 * 1.5e-6 = 7.5e-7. The testers differ
  // in whether a pivot twice as large is worth that.
  const std::vector<Entry> modestFirst{{0.5, 0}, {1, 1.5e-6}};
  expectAlways(DvnDefaultRT(), modestFirst, {0, 0});
  expectAlways(DvnFastRT(), modestFirst, {0, 0});
  expectBothWays(DvnHarrisRT(), modestFirst, {1, 1.5e-6}, AlgorithmType::ENTER);
  expectBothWays(DvnHarrisRT(), modestFirst, {1, 1.5e-6}, AlgorithmType::LEAVE);
  expectOutcome(DvnBoundFlippingRT(), modestFirst, {1, 1.5e-6}, {AlgorithmType::LEAVE, 1});

  // At the step 1 - 1e-7, entry 0 is just under 1e-6 past its bound, so the fast tester can still
  // trade the pivot 1e-6 for the pivot 1.
  const std::vector<Entry> tinyFirst{{1e-6, 0}, {1, 1 - 1e-7}};
  expectAlways(DvnDefaultRT(), tinyFirst, {0, 0});
  expectAlways(DvnFastRT(), tinyFirst, {1, 1 - 1e-7});
}

TEST(RatioTesters, NeverStepFarBackToAViolatedBound) {
  // Entry 1 falls and is already 0.25 beyond its lower bound, so its ratio is -0.25. Where a shift
  // of 0.25 is expected, the bound is moved to the value instead of the value going back to the
  // bound.
  const std::vector<Entry> violated{{1, 5}, {1, -0.25}};
  expectBothWays(DvnDefaultRT(), violated, {1, 0}, AlgorithmType::ENTER);
  expectAlways(DvnFastRT(), violated, {1, 0, 0.25});
  expectAlways(DvnBoundFlippingRT(), violated, {1, 0, 0.25});
  expectBothWays(DvnHarrisRT(), violated, {1, 0, 0.25}, AlgorithmType::ENTER);
  expectOutcome(DvnHarrisRT(), violated, {1, 0, 0.25}, {AlgorithmType::LEAVE, -1});
  // Here the tester does step back, but by 1e-6 only. Step and shift together still make up the
  // violation of 0.25.
  expectOutcome(DvnHarrisRT(), violated, {1, -1e-6, 0.25 - 1e-6}, {AlgorithmType::LEAVE, 1});

  // A violation of 1e-7 is small enough to be undone by a step back, without a shift.
  expectAlways(DvnFastRT(), {{1, -1e-7}}, {0, -1e-7});
}

TEST(HarrisTest, ShiftsEveryViolationButNoSoundBoundWhileCycling) {
  for (const int cycleCount : {100, 300}) {
    // The violated bound is moved by 1e-7 to permit a step of zero. The bound in the next case
    // lies 1e-7 ahead, so it is reached by a plain step and must stay where it is.
    expectOutcome(DvnHarrisRT(), {{1, -1e-7}}, {0, 0, 1e-7}, {AlgorithmType::ENTER, 1, infinity, cycleCount});
    expectOutcome(DvnHarrisRT(), {{1, 1e-7}}, {0, 1e-7}, {AlgorithmType::ENTER, 1, infinity, cycleCount});
  }
}

// The bound is shifted to 1 - 1e-6, and 1 exceeds that by a little more than 1e-6.
TEST(HarrisTest, TakesABlockerWhoseShiftedBoundStillLooksViolated) {
  TestSolver solver(makeLp(SENSE_MAX, {{}}, {{0, {1}, 1}}), primalByRows, DvnDantzigPR(), DvnHarrisRT());
  solver.initialize();
  solver.CoPvec[0] = 1;
  // This agrees with the row's coefficient 1 times the `CoPvec` value 1 set above.
  solver.Pvec[0] = 1;
  solver.Ubound[0] = 0.5;
  solver.Pvec.delta().appendEntry(0, 1);
  double val = infinity;
  EXPECT_EQ(solver.ratioTester->findEntering(val, 0, false), solver.rowId(0));
}

// In the first case, entry 0 blocks at 0.5, within the allowed 1, but its pivot 1 is tiny beside
// the 1e7 of entry 1. An index of -1 with the step set to 0 tells a refusal from a free step,
// which leaves the limit alone.
TEST(FastTest, ReportsAnUnstablePivotByChangingTheStep) {
  // The step that the caller allows equals the refused pivot, and must not come back as if nothing blocked.
  expectOutcome(DvnFastRT(), {{1, 0.5}, {1e7, 1e8}}, {-1, 0}, {AlgorithmType::ENTER, 1, 1});
  // Going on to the good pivot at 1e4 would take entry 0 past its bound by about 1e-7 * 1e4 =
  // 1e-3, so there is no acceptable blocker.
  expectAlways(DvnFastRT(), {{1e-7, 1e-7}, {1, 1e4}}, {-1, 0});
  expectBothWays(DvnBoundFlippingRT(), {{1e-7, 1e-7}, {1, 1e4}}, {-1, 0}, AlgorithmType::LEAVE);

  // ENTER asks a hundred times more of a pivot.
  const std::vector<Entry> small{{1e-4, 1e-4}, {100, 1e4}};
  // The ratios are 1 and 100. The same pivot of 1e-4 is accepted here and refused in the next
  // check.
  expectBothWays(DvnFastRT(), small, {0, 1}, AlgorithmType::LEAVE);
  expectBothWays(DvnFastRT(), small, {-1, 0}, AlgorithmType::ENTER);
}

TEST(FastTest, TakesAnyPivotOnARetryAndThenTightensAgain) {
  TestSolver solver(makeLp(SENSE_MAX, {{}}, {{-1, {}, 0}, {-1e4, {}, 0}}), primalByColumns);
  solver.initialize();
  solver.Fvec.delta().appendEntry(0, 1e-7);
  solver.Fvec.delta().appendEntry(1, -1);
  // Row 1 falls, so without a lower bound it cannot block. That leaves row 0 with its pivot of
  // 1e-7 as the only candidate.
  solver.LBbound[1] = -infinity;
  const auto leaving = [&] {
    // The step is reset for each call, so the two calls differ only in what the tester remembers
    // and in `instableEnter`.
    double val = infinity;
    return solver.ratioTester->findLeaving(val, -1, false);
  };
  EXPECT_EQ(leaving(), -1);
  EXPECT_DOUBLE_EQ(solver.ratioTester->tolerance(), 1e-6 + 3e-5);
  // This flag marks the next call as a retry, which accepts the pivot just refused and takes 1e-5
  // off the loosened tolerance.
  solver.instableEnter = true;
  EXPECT_EQ(leaving(), 0);
  EXPECT_DOUBLE_EQ(solver.ratioTester->tolerance(), 1e-6 + 2e-5);
}

TEST(FastTest, ChoosesAlikeFromALongListInOrder) {
  // Listed densely and in ascending order, the entries are scanned a block at a time: of equal ratios the first in
  // order still wins, and an entry in the last, shorter block still counts.
  std::vector<Entry> entries(150, {1, 10});
  // These two tie at ratio 2 against 10 for the rest, and index 70 must win. Entry 149, the last
  // of the list, later beats both with 3 / 2 = 1.5.
  entries[70] = entries[140] = {1, 2};
  expectAlways(DvnFastRT(), entries, {70, 2});
  entries[149] = {2, 3};
  expectAlways(DvnFastRT(), entries, {149, 1.5});
}

TEST(RatioTesters, NeverLetABasicVariableEnter) {
  for (const auto& tester : allRatioTesters()) {
    TestSolver solver(makeLp(SENSE_MAX, {{-1}}, {{1, {1}}}), dualByColumns, DvnDantzigPR(), *tester);
    solver.initialize();
    // The row is basic in the starting slack basis, so its larger delta must be ignored. The
    // column has a reduced cost of size 1 and moves at speed 1, which gives the step 1.
    solver.CoPvec.delta().appendEntry(0, 2);
    solver.Pvec.delta().appendEntry(0, -1);
    double val = infinity;
    EXPECT_EQ(solver.ratioTester->findEntering(val, 0, false), solver.colId(0)) << tester->name();
    EXPECT_EQ(val, 1) << tester->name();
  }
}

TEST(RatioTesters, NeverPolishWithANoisePivot) {
  for (const auto& tester : allRatioTesters()) {
    TestSolver solver(makeLp(SENSE_MAX, {{}}, {{0}}), primalByColumns, DvnDantzigPR(), *tester);
    solver.polishingMode = POLISH_MIN_BASIC_SLACK;
    solver.initialize();
    // A delta of 1e-15 is on the scale of rounding error, and pivoting on it would wreck the basis
    // matrix.
    solver.Fvec.delta().appendEntry(0, 1e-15);
    double val = infinity;
    EXPECT_EQ(solver.ratioTester->findLeaving(val, 0, true), -1) << tester->name();
  }
}

// Unfiltered, each pivot could undo the one before. With both columns continuous, neither is wanted in the basis.
TEST(RatioTesters, RefuseAPolishingPivotThatGainsNothing) {
  const int continuous[] = {0, 0};
  for (const auto& tester : allRatioTesters()) {
    for (const Loop loop : {primalByColumns, primalByRows}) {
      // Passing no flags and passing flags that are all 0 must lead to the same refusal.
      for (const bool flagged : {false, true}) {
        TestSolver solver(makeLp(SENSE_MAX, {{}, {}}, {{1, {1, 1}, 1}}), loop, DvnDantzigPR(), *tester);
        if (flagged) solver.setIntegralityFlags(2, continuous);
        solver.polishingMode = POLISH_MIN_BASIC_SLACK;
        solver.solve();
        EXPECT_EQ(solver.polishIterations, 0) << tester->name() << ' ' << loop << (flagged ? " with flags" : "");
        EXPECT_TRUE(isCertified(solver));
      }
    }
  }
}

}  // namespace
}  // namespace dorvan::test
