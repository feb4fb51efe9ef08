/*
 * Checks that a solver carries on correctly after its LP, its components or its own storage
 * change. The central test keeps two equal LPs, one inside a warm solver and one plain. Twin
 * editors with one seed change both alike, and a fresh solver built on the plain LP gives the
 * answer the warm one must match. The other tests look at single events, such as one change to a
 * solved LP, a copy or a failed read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

#include "dorvan/pricing/steeppr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/scaling/equilisc.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

/// Changes an LP at random, through every kind of change there is. Two editors with one seed do the same.
class Editor {
public:
  explicit Editor(unsigned seed) : generator(seed) {}

  // Twins stay in step only while their LPs have equal dimensions, since these set the range of
  // the draws and how many entries are drawn.
  void edit(DvnLPBase<double>& lp) {
    const int i = below(lp.rowCount());
    const int j = below(lp.colCount());
    const auto [lower, upper] = limits();
    const double number = below(7) - 3;
    // With one row or one column left, just the two append cases can come up, so an erasure cannot
    // empty the LP.
    switch (below(lp.rowCount() > 1 && lp.colCount() > 1 ? 16 : 2)) {
      case 0: return lp.appendRowFromParts(lower, entries(lp.colCount() + below(2)), upper);
      case 1: return lp.appendColFromParts(number, lower, entries(lp.rowCount() + below(2)), upper);
      case 2: return lp.eraseRow(i);
      case 3: return lp.eraseCol(j);
      case 4: return lp.eraseRowSpan(i / 2, i / 2);
      case 5: return lp.eraseColSpan(j / 2, j / 2);
      case 6: return lp.setBoundsAt(j, lower, upper);
      case 7: return lp.setSidesAt(i, lower, upper);
      // Between the two calls the new rhs may lie below the old lhs, so the sides can be crossed
      // for a moment.
      case 8: lp.setRhsAt(i, upper); return lp.setLhsAt(i, lower);
      case 9: return lp.setBounds(with(lp.lowerVector(), j, lower), with(lp.upperVector(), j, upper));
      case 10: return lp.setSides(with(lp.lhsVector(), i, lower), with(lp.rhsVector(), i, upper));
      case 11: return lp.setObjectiveAt(j, number);
      case 12: return lp.setSense(below(2) ? SENSE_MIN : SENSE_MAX);
      case 13: return lp.setElementAt(i, j, number);
      case 14: return replaceRow(lp, i, lower, upper);
      default: return lp.setObjective(with(lp.maxObjectiveVector(), j, number));
    }
  }

private:
  // A modulus on raw mt19937 output gives the same numbers with any standard library, which the
  // standard distributions do not promise.
  int below(int n) { return n > 0 ? static_cast<int>(generator() % n) : 0; }

  // The lower limit is -3 to 1 and the upper one 0, 2, 4 or 6 above it, so the pair may be equal
  // but is never crossed. Each then has one chance in four of becoming infinite.
  std::pair<double, double> limits() {
    const double lower = below(5) - 3;
    const double upper = lower + 2 * below(4);
    return {below(4) ? lower : -infinity, below(4) ? upper : infinity};
  }

  DSVectorBase<double> entries(int dimension) {
    DSVectorBase<double> vector;
    for (int k = 0; k < dimension; ++k) {
      if (const int value = below(5) - 2; value != 0) vector.appendEntry(k, value);
    }
    return vector;
  }

  static DVectorBase<double> with(const VectorBase<double>& values, int index, double value) {
    DVectorBase<double> changed(values);
    changed[index] = value;
    return changed;
  }

  void replaceRow(DvnLPBase<double>& lp, int i, double lhs, double rhs) {
    LPRowRecord<double> row;
    row.lhs = lhs;
    row.rhs = rhs;
    row.rowVector = entries(lp.colCount());
    lp.replaceRowAt(i, row);
  }

  std::mt19937 generator;
};

class Changing : public testing::TestWithParam<Loop> {};
INSTANTIATE_TEST_SUITE_P(EveryLoop, Changing, testing::ValuesIn(allLoops));

TEST_P(Changing, LeavesAWarmStartThatAgreesWithAFreshSolve) {
  int warmIterations = 0;
  int freshIterations = 0;
  for (unsigned seed = 0; seed < 60; ++seed) {
    auto lp = randomLp(seed, LpKind::SOLVABLE, {7, 7, 0.5});
    TestSolver warm(lp, GetParam(), DvnSteepPR("Steep", DvnSteepPR::QUICK), DvnBoundFlippingRT());
    Editor editor(seed);
    Editor twin(seed);
    for (int round = 0; round < 15; ++round) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
      // A solve may end in the other algorithm, so the one under test is set again each round.
      warm.setAlgorithmType(GetParam().type);
      TestSolver fresh(lp, GetParam());
      const bool solvable = fresh.solve() == SolverStatus::OPTIMAL;
      ASSERT_EQ(warm.solve() == SolverStatus::OPTIMAL, solvable);
      ASSERT_TRUE(isCertified(warm));
      ASSERT_TRUE(!solvable || relEqual(warm.value(), fresh.value(), 1e-8));
      warmIterations += warm.iterations();
      freshIterations += fresh.iterations();

      // One, two or three edits in turn, so a change also meets a basis that an earlier edit
      // altered and no solve has repaired.
      for (int k = 0; k <= round % 3; ++k) {
        editor.edit(warm);
        twin.edit(lp);
        ASSERT_TRUE(warm.basis().status == BasisStatus::NO_PROBLEM || warm.validateDescriptor(warm.descriptor));
      }
    }
  }
  // Compared as a sum, because a single round may cost more warm than fresh. With 1000 fresh
  // iterations, the warm solves must take fewer than 800.
  EXPECT_LT(warmIterations, 0.8 * freshIterations);
}

TEST_P(Changing, KeepsWhatIsStillKnownOfTheBasis) {
  // The optimum has x and the second row basic.
  const auto lp = makeLp(SENSE_MAX, {{2}, {1}}, {{-infinity, {1, 1}, 4}, {-infinity, {1}, 9}});
  const DSVectorBase<double> empty;
  const auto statusAfter = [&](auto change) {
    TestSolver solver(lp, GetParam());
    solver.solve();
    change(solver);
    return solver.basis().status;
  };
  // The empty row has activity 0, outside its sides 1 and 2, so only dual feasibility survives.
  // The empty column could improve the objective, so only primal feasibility does.
  EXPECT_EQ(statusAfter([&](DvnSolver& s) { s.appendRowFromParts(1, empty, 2); }), BasisStatus::DUAL);
  EXPECT_EQ(statusAfter([&](DvnSolver& s) { s.appendColFromParts(1, 0, empty, 2); }), BasisStatus::PRIMAL);
  // A basic row or a nonbasic column can go and leave as many basic variables as rows. The other
  // way round, the count no longer fits and the basis is dropped.
  EXPECT_EQ(statusAfter([](DvnSolver& s) { s.eraseRow(1); }), BasisStatus::PRIMAL);
  EXPECT_EQ(statusAfter([](DvnSolver& s) { s.eraseCol(1); }), BasisStatus::DUAL);
  EXPECT_EQ(statusAfter([](DvnSolver& s) { s.eraseRow(0); }), BasisStatus::NO_PROBLEM);
  EXPECT_EQ(statusAfter([](DvnSolver& s) { s.eraseCol(0); }), BasisStatus::NO_PROBLEM);
  EXPECT_EQ(statusAfter([](DvnSolver& s) { s.setElementAt(0, 0, 3); }), BasisStatus::REGULAR);
}

TEST(ScaledLp, TakesAStoredLimitThatEqualsTheUnscaledOne) {
  // The scaler scales the column of the first LP and the row of the second.
  const auto scaledColumn = makeLp(SENSE_MAX, {{1, 1, 2}, {1}}, {{-infinity, {4, 1}, 99}, {-infinity, {4, 1}, 99}});
  const auto scaledRow = makeLp(SENSE_MAX, {{1, 0, 2}}, {{16, {64}, 1024}});
  using Setter = void (DvnSolver::*)(int, const double&, bool);
  using Getter = double (*)(const DvnSolver&);
  const struct {
    const DvnLPBase<double>& lp;
    Setter set;
    Getter stored;
    Getter unscaled;
  } limits[] = {
      {scaledColumn, &DvnSolver::setLowerAt, [](const DvnSolver& s) { return s.lowerAt(0); },
       [](const DvnSolver& s) { return s.unscaledLowerAt(0); }},
      {scaledColumn, &DvnSolver::setUpperAt, [](const DvnSolver& s) { return s.upperAt(0); },
       [](const DvnSolver& s) { return s.unscaledUpperAt(0); }},
      {scaledRow, &DvnSolver::setLhsAt, [](const DvnSolver& s) { return s.lhsAt(0); },
       [](const DvnSolver& s) { return s.unscaledLhsAt(0); }},
      {scaledRow, &DvnSolver::setRhsAt, [](const DvnSolver& s) { return s.rhsAt(0); },
       [](const DvnSolver& s) { return s.unscaledRhsAt(0); }},
  };
  for (const auto& [lp, set, stored, unscaled] : limits) {
    DvnEquiliSC scaler;
    TestSolver solver(lp, dualByColumns);
    scaler.scaleProblem(solver, true);
    solver.solve();
    const double value = unscaled(solver);
    // Without a real difference between stored and unscaled limit, the two calls below could not
    // be told apart.
    ASSERT_NE(stored(solver), value);

    (solver.*set)(0, value, true);
    // Given in unscaled terms the value is no change, so the solver stays initialized. Taken as a
    // stored value, the same number is a change.
    EXPECT_TRUE(solver.initialized);
    (solver.*set)(0, value, false);
    EXPECT_EQ(stored(solver), value);
    EXPECT_FALSE(solver.initialized);

    // The stored limit now stands for another one in the user's terms, which may leave the LP infeasible.
    solver.unscaleAndReinitialize();
    solver.solve();
    EXPECT_TRUE(isCertified(solver));
  }
}

TEST_P(Changing, ACopyGoesOnAfterItsSourceHasDied) {
  const auto lp = randomLp(2, LpKind::SOLVABLE, {20, 25, 0.3});
  auto source = std::make_unique<TestSolver>(lp, GetParam());
  source->setIterationLimit(5);
  ASSERT_EQ(source->solve(), SolverStatus::ABORT_ITER);
  DvnSolver copied(*source);
  TestSolver assigned(randomLp(7), dualByRows);
  assigned.solve();
  // The cast selects the assignment of DvnSolver, here onto a solver that already holds another LP
  // and representation.
  static_cast<DvnSolver&>(assigned) = *source;
  // Any pointer still leading into the source would dangle from here on.
  source.reset();

  for (DvnSolver* solver : std::initializer_list<DvnSolver*>{&copied, &assigned}) {
    solver->setIterationLimit(-1);
    EXPECT_EQ(solver->solve(), SolverStatus::OPTIMAL);
    EXPECT_TRUE(isCertified(*solver));
  }
  assigned.DvnSolver::operator=(DvnSolver());
  EXPECT_EQ(assigned.linearSolver, nullptr);
}

TEST(Components, CanBeAttachedAgainToChangeTheirOwner) {
  TestSolver solver(randomLp(1), dualByColumns);
  const std::unique_ptr<DvnPricer> pricer(solver.pricer);
  solver.attachPricer(pricer.get(), false);
  // The same object is passed in again, so it must not be freed as the old one on the way.
  solver.attachLinearSolver(solver.linearSolver, true);
  EXPECT_EQ(solver.solve(), SolverStatus::OPTIMAL);
  EXPECT_EQ(pricer->attachedSolver(), &solver);
  solver.attachPricer(new DvnDantzigPR, true);
  // The unique_ptr has kept the replaced pricer alive, so it can be asked whether it let go of the
  // solver.
  EXPECT_EQ(pricer->attachedSolver(), nullptr);
}

TEST(Reading, LeavesASolverThatCanBeUsedWhateverTheOutcome) {
  TestSolver solver(randomLp(1), dualByColumns);
  solver.solve();
  std::istringstream broken("NAME\nNONSENSE\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(solver.readAnyFormat(broken));
  testing::internal::GetCapturedStderr();
  solver.setRepresentation(Representation::ROW);

  std::istringstream sound("Maximize\n obj: 3 x\nSubject To\n c: 2 x <= 4\nEnd\n");
  ASSERT_TRUE(solver.readAnyFormat(sound));
  EXPECT_EQ(solver.solve(), SolverStatus::OPTIMAL);
  EXPECT_DOUBLE_EQ(solver.value(), 6);
}

}  // namespace
}  // namespace dorvan::test
