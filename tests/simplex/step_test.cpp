/*
 * Runs the simplex solver on small random and hand-built programs and judges it in two ways. From
 * outside, answers are checked with isCertified or isOptimal. From inside, AuditedSolver overrides
 * terminate() and compares the solver's vectors with those that copies recompute, so a drift shows
 * at the step where it arises. The two TestValues tests do without solve(): they call
 * initialize(), overwrite statuses, prices or lists by hand and then check single refreshes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "dorvan/pricing/steeppr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/ratiotest/defaultrt.h"
#include "dorvan/support/exceptions.h"
#include "tests/support/certificates.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

// The allowance grows with the fresh vector but never falls below 1e-7: a largest entry of 500
// allows 5e-5, one of 0.01 still 1e-7. Scaling by kept would let a vector that blew up widen its
// own tolerance.
void expectNear(const VectorBase<double>& kept, const VectorBase<double>& fresh, const char* what) {
  EXPECT_LE((kept - fresh).largestMagnitude(), 1e-7 * std::max(1.0, fresh.largestMagnitude())) << what;
}

// Checks one direction only: a value below -tol must be in the list, but a listed position that is
// no longer violated passes. Without sparse pricing nothing is checked.
void expectViolationsListed(const TestSide& side, double tol) {
  for (int i = 0; side.sparse && i < side.values.dimension(); ++i) {
    EXPECT_TRUE(side.values[i] >= -tol || side.infeasible.positionOf(i) >= 0) << "unlisted violation " << i;
  }
}

/// After every step, compares all that the steps update with what a copy of the solver computes from scratch.
class AuditedSolver : public TestSolver {
public:
  using TestSolver::TestSolver;

  // Recomputing on a copy keeps the audit from repairing the solver under test. The order matters:
  // auditSystems leaves a recomputed Pvec in fresh, which auditTests then starts from.
  bool terminate() override {
    DvnSolver fresh(*this);
    auditSystems(fresh);
    auditTests(fresh);
    fresh.invalidateNonbasicValue();
    EXPECT_TRUE(relEqual(value(), fresh.value(), 1e-8)) << value() << " against " << fresh.value();
    return TestSolver::terminate();
  }

private:
  void auditSystems(DvnSolver& fresh) {
    // Compares addresses, not contents: a pointer to an equal vector elsewhere fails.
    for (int k = 0; k < dimension(); ++k) EXPECT_EQ(basisVectors[k], &vectorOf(basisIds[k]));
    // Checks the solutions by their residuals: multiplying back by the basis must give the right
    // side, with no second solve involved. The products are formed on a copy, so Fvec and CoPvec
    // stay as they are.
    DVectorBase<double> product(Fvec);
    expectNear(multiplyByBasis(product), Frhs, "B Fvec");
    product = CoPvec;
    expectNear(multiplyByBasisTransposed(product), CoPrhs, "CoPvec B");
    fresh.recomputePvec();
    expectNear(Pvec, fresh.Pvec, "Pvec");

    // In ROW a recomputation drops the shifts of nonbasic variables that have two bounds.
    if (representation == ROW && !hasTrueBounds()) return;
    // A second copy takes the recomputed right sides, because fresh is still needed by auditTests.
    DvnSolver rebuilt(*this);
    rebuilt.recomputeFrhs();
    expectNear(Frhs, rebuilt.Frhs, "Frhs");
    algorithmType == ENTER ? rebuilt.setupEnterCoPrhs() : rebuilt.setupLeaveCoPrhs();
    expectNear(CoPrhs, rebuilt.CoPrhs, "CoPrhs");
  }

  // Exact equality is intended: a single bound shifted by the smallest amount makes this false.
  bool hasTrueBounds() const {
    DvnSolver unshifted(*this);
    unshifted.rebuildVectors();
    const auto same = [](const auto& a, const auto& b) { return std::ranges::equal(a.values(), b.values()); };
    return same(Ubound, unshifted.Ubound) && same(Lbound, unshifted.Lbound) && same(CoUbound, unshifted.CoUbound) &&
           same(CoLbound, unshifted.CoLbound);
  }

  void auditTests(DvnSolver& fresh) {
    fresh.recomputeTestValues();
    // Only the violated part has to agree. Kept 3 and recomputed 7 both count as 0, while -0.5
    // against 0.2 differs by 0.5 and fails.
    const auto expectSameViolations = [](const VectorBase<double>& kept, const VectorBase<double>& recomputed) {
      for (int i = 0; i < kept.dimension(); ++i)
        EXPECT_NEAR(std::min(kept[i], 0.0), std::min(recomputed[i], 0.0), 1e-6);
    };
    expectSameViolations(theCoTest, fresh.theCoTest);
    // The leaving algorithm has one list to check, against entertol; the entering one has two,
    // against leavetol, and theTest as well.
    if (algorithmType == LEAVE) return expectViolationsListed(positionTests(), entertol());
    expectSameViolations(theTest, fresh.theTest);
    expectViolationsListed(coVectorTests(), leavetol());
    expectViolationsListed(vectorTests(), leavetol());
  }
};

class EveryLoop : public testing::TestWithParam<Loop> {};
INSTANTIATE_TEST_SUITE_P(Steps, EveryLoop, testing::ValuesIn(allLoops));

TEST_P(EveryLoop, ProvesItsAnswerWithTheTextbookRules) {
  int givenUp = 0;
  for (unsigned seed = 0; seed < 3000; ++seed) {
    TestSolver solver(randomLp(seed), GetParam(), DvnDantzigPR(), DvnDefaultRT());
    try {
      solver.solve();
      ASSERT_TRUE(isCertified(solver)) << "seed " << seed;
    } catch (const DvnException&) {
      // This ratio test will pivot on a rounding error where nothing else blocks.
      ASSERT_TRUE(solver.status() == SolverStatus::SINGULAR || solver.status() == SolverStatus::ABORT_CYCLING);
      ++givenUp;
    }
  }
  // Allows 29 of the 3000 seeds to end in an exception, just under one percent.
  EXPECT_LT(givenUp, 30);
}

TEST_P(EveryLoop, KeepsItsVectorsInStepThroughExchangesAndFlips) {
  DvnBoundFlippingRT longSteps;
  longSteps.flipRowBounds = true;
  int flips = 0;
  for (unsigned seed = 0; seed < 40; ++seed) {
    AuditedSolver solver(randomLp(seed, kindOfSeed(seed), {10, 12, 0.3}), GetParam(), DvnSteepExPR(), longSteps);
    solver.solve();
    ASSERT_TRUE(isCertified(solver)) << "seed " << seed;
    // The audits use EXPECT, which records a failure and lets the solve run on. Stopping here ties
    // the messages to the seed that caused them.
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    flips += solver.totalBoundFlips;
  }
  // Without a single flip the test would pass and say nothing about flips.
  EXPECT_GT(flips, 0);
}

TEST_P(EveryLoop, TakesBackItsPerturbations) {
  for (const bool full : {false, true}) {
    int perturbed = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
      TestSolver solver(randomLp(seed, LpKind::DEGENERATE, {15, 15, 0.3}), GetParam());
      solver.maxCycle = -1;
      solver.fullPerturbation = full;
      ASSERT_EQ(solver.solve(), SolverStatus::OPTIMAL) << "seed " << seed;
      ASSERT_TRUE(isCertified(solver)) << "seed " << seed;

      TestSolver plain(solver, GetParam());
      plain.solve();
      // Perturbing draws random numbers, so the two generators are out of step afterwards. A next
      // number that differs from that of the plain solve counts this seed as perturbed.
      perturbed += solver.random.uniform(0, 1) != plain.random.uniform(0, 1);
    }
    EXPECT_GT(perturbed, 10);
  }
}

TEST_P(EveryLoop, CountsEveryBoundThatUnshiftingLeavesMoved) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    TestSolver solver(randomLp(seed), GetParam());
    // Limits of 0, 1 and 2 iterations in turn stop the solve early, while bounds may still be
    // shifted.
    solver.setIterationLimit(static_cast<int>(seed % 3));
    solver.solve();
    solver.unshift();
    // A positive shift admits that bounds are still moved, so there is nothing to prove. Where it
    // reports none, the true bounds must show no violation either.
    if (solver.shift() > 0) continue;
    DvnSolver unshifted(solver);
    unshifted.rebuildVectors();
    EXPECT_TRUE(unshifted.hasNoViolation(1e-5)) << "seed " << seed;
  }
}

TEST_P(EveryLoop, PricesAFreeRowThatIsNonbasic) {
  // The row x <= 1 stops the first solve at 1 and is left nonbasic. Once its right side is
  // infinite, it has to enter the basis again for x to reach its own bound of 5.
  TestSolver solver(makeLp(SENSE_MAX, {{1, 0, 5}}, {{-infinity, {1}, 1}}), GetParam());
  solver.solve();
  solver.setRhsAt(0, infinity);
  ASSERT_EQ(solver.rowVarStatus(0), VarStatus::ZERO);
  solver.setAlgorithmType(GetParam().type);
  EXPECT_EQ(solver.solve(), SolverStatus::OPTIMAL);
  EXPECT_DOUBLE_EQ(solver.value(), 5);
}

TEST(RowObjectives, WeighTheNegatedActivitiesInTheColumnRepresentation) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    // Move part of the objective onto the rows: the optimum stays.
    const auto lp = randomLp(seed, LpKind::SOLVABLE);
    TestSolver solver(lp, seed % 2 ? primalByColumns : dualByColumns, DvnDantzigPR(), DvnBoundFlippingRT());
    DVectorBase<double> objective(lp.colCount());
    lp.objectiveVector(objective);
    for (int i = 0; i < lp.rowCount(); ++i) {
      // The weights run -1, 0, 1 over the rows. A weight w on a row counts as -w times its
      // activity, so adding w times the row to the column objective cancels it.
      solver.setRowObjectiveAt(i, i % 3 - 1.0);
      objective.addScaled(i % 3 - 1.0, lp.rowVector(i));
    }
    solver.setObjective(objective);
    // Half of them polish as well: a row may then enter only where its reduced cost is zero, not its dual value.
    if (seed % 4 < 2) solver.polishingMode = POLISH_MAX_BASIC_SLACK;
    ASSERT_EQ(solver.solve(), SolverStatus::OPTIMAL) << "seed " << seed;

    DVectorBase<double> x(lp.colCount()), y(lp.rowCount());
    solver.collectResults(nullptr, &x, nullptr, &y, nullptr);
    // The duals belong to the changed objective. Taking the row weights off gives multipliers for
    // the original lp, which is what isOptimal is given.
    for (int i = 0; i < lp.rowCount(); ++i) y[i] -= solver.rowObjectiveAt(i);
    EXPECT_TRUE(isOptimal<double>(lp, x, y)) << "seed " << seed;
  }
}

TEST(TestValues, AreTheBitsOfTheFullCaseAnalysisForEveryStatusAndPrice) {
  // The refreshes take test values from a table of limits and signs; the pricers must see exactly what the case
  // analysis gives, down to the sign of a zero, or ties could break another way. Prices lie on each limit and
  // between them.
  using enum VectorStatus;
  const auto lp = makeLp(SENSE_MAX, {{0.5, -1, 2}, {0.25, 0, 3}}, {{-3, {1, 1}, 4}, {-2, {1, -1}, 1}});
  const VectorStatus statuses[] = {PRIMAL_FIXED,  PRIMAL_AT_LOWER, PRIMAL_AT_UPPER, PRIMAL_FREE_AT_ZERO, DUAL_FREE,
                                   DUAL_AT_UPPER, DUAL_AT_LOWER,   DUAL_AT_BOTH,    DUAL_UNDEFINED};
  const double prices[] = {-5, -3, -2, -1, -0.0, 0, 0.25, 0.5, 0.75, 1, 2, 3, 4, 6};
  // Comparing with == would take -0.0 and 0 for equal, so the bits are compared instead.
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  for (const Loop loop : allLoops) {
    TestSolver solver(lp, loop);
    solver.setRowObjectiveAt(0, 0.75);
    solver.initialize();
    for (const VectorStatus status : statuses) {
      for (const double price : prices) {
        std::ranges::fill(solver.descriptor.vectorStatus(), status);
        std::ranges::fill(solver.descriptor.coVectorStatus(), status);
        std::ranges::fill(solver.Pvec.values(), price);
        std::ranges::fill(solver.CoPvec.values(), price);
        solver.recomputeCoTest();
        for (int i = 0; i < solver.Pvec.dimension(); ++i) {
          const double expected = solver.isBasic(status) ? 0.0 : solver.vectorTestValue(i, status);
          EXPECT_EQ(bits(solver.recomputeTestEntry(i)), bits(expected)) << loop << ' ' << status << ' ' << price;
        }
        for (int i = 0; i < solver.CoPvec.dimension(); ++i) {
          const double expected = solver.isBasic(status) ? 0.0 : solver.coVectorTestValue(i, status);
          EXPECT_EQ(bits(solver.theCoTest[i]), bits(expected)) << loop << ' ' << status << ' ' << price;
        }
      }
    }
  }
}

TEST(TestValues, ListEveryViolationThatOneRefreshFindsIntoAFullList) {
  // A refresh makes room for its new violations before it stores any. Here every position that the step moved
  // turns violated, and the list has no room left when the refresh starts.
  std::vector<Row> rows;
  for (int i = 0; i < 40; ++i) rows.push_back({-1, {1.0, i % 3 - 1.0}, 1});
  TestSolver solver(makeLp(SENSE_MAX, {{1, 0, 1}, {1, 0, 1}}, rows), dualByColumns);
  solver.initialize();
  // Position 0 does not move. It serves as the filler that uses up the list's capacity, so the
  // repeated entries never stand for a moved position.
  const int moved = solver.dimension() - 1;
  solver.leaveSparsePricing = true;
  solver.violationSumValid = true;
  solver.violationSum = 0;
  solver.infeasibleSet.clear();
  std::ranges::fill(solver.infeasibleMark, ViolationMark::NOT_LISTED);
  solver.infeasibleMark[0] = ViolationMark::LISTED;
  while (solver.infeasibleSet.size() < solver.infeasibleSet.capacity()) solver.infeasibleSet.appendIndex(0);
  const int listedBefore = solver.infeasibleSet.size();

  SSVectorBase<double>& delta = solver.Fvec.delta();
  delta.zeroAll();
  for (int k = 1; k <= moved; ++k) {
    delta.appendEntry(k, 1.0);
    solver.theCoTest[k] = 0;
    solver.LBbound[k] = 0;
    solver.UBbound[k] = 1;
    // Half a unit below the lower bound of 0 gives a test value of -0.5. The old value was 0, so
    // each position is a new violation that adds 0.5 to the sum: 39 moved positions make 19.5.
    solver.Fvec[k] = -0.5;
  }
  solver.refreshChangedFtests();

  ASSERT_EQ(solver.infeasibleSet.size(), listedBefore + moved);
  for (int k = 1; k <= moved; ++k) {
    // With 39 moved positions, k = 39 sits at listedBefore and k = 1 at listedBefore + 38.
    EXPECT_EQ(solver.infeasibleSet.indexAt(listedBefore + moved - k), k) << "listed from the last moved to the first";
    EXPECT_EQ(solver.infeasibleMark[k], ViolationMark::LISTED);
  }
  EXPECT_DOUBLE_EQ(solver.violationSum, 0.5 * moved);
}

}  // namespace
}  // namespace dorvan::test
