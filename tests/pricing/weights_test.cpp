// A wrong weight still leads to the optimum, only slowly, so the weights are compared with their definitions.

#include <gtest/gtest.h>

#include <vector>

#include "dorvan/pricing/autopr.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

/// Opens the weights of a pricer to the test.
struct WeightsOf : DvnPricer {
  // Naming the member through the derived struct grants access to it, yet the pointer applies to
  // any DvnPricer, so no cast and no WeightsOf object is needed. The result refers to the pricer's
  // own vector and shows later updates.
  static const VectorBase<double>& vectors(const DvnSolver& s) { return s.pricer.get()->*&WeightsOf::vectorWeights; }
  static const VectorBase<double>& coVectors(const DvnSolver& s) {
    return s.pricer.get()->*&WeightsOf::coVectorWeights;
  }
};

double inverseRowNorm(DvnSolver& solver, int position) {
  SSVectorBase<double> row(solver.dimension());
  // Solving with the transposed basis for a unit vector yields that row of the inverse.
  solver.solveTransposed(row, solver.unitVectors[position]);
  return row.squaredNorm();
}

/// B^-1 v
DVectorBase<double> inBasisCoordinates(DvnSolver& solver, const SVectorBase<double>& v) {
  DVectorBase<double> dense(solver.dimension()), result(solver.dimension());
  dense = v;
  solver.solveDense(result, dense);
  return result;
}

/// One iteration as the solver's loop makes it. False when there is nothing to choose.
bool iterate(DvnSolver& solver) {
  // The order is fixed: clear the last step's updates, choose, make the step, then let the pricer
  // update its weights from what the step recorded.
  solver.clearUpdateVectors();
  if (solver.algorithmType == AlgorithmType::LEAVE) {
    const int position = solver.pricer->chooseLeaving();
    if (position < 0) return false;
    solver.leave(position);
    solver.pricer->afterLeave(solver.lastPosition, solver.lastLeftId);
  } else {
    const DvnId id = solver.pricer->chooseEntering();
    if (!id.isValid()) return false;
    solver.enter(id);
    solver.pricer->afterEnter(solver.lastEnteredId, solver.lastPosition);
  }
  // True means that something was chosen, not that the basis changed: lastPosition can be negative
  // after a step.
  return true;
}

void beginPass(DvnSolver& solver) {
  solver.initialize();
  solver.pricer->prepareForType(solver.algorithmType);
  solver.pricer->setTolerance(1e-6);
}

/// Entries of at most 5/64 keep the rows of the inverse long, and so the weights clear of their floor.
DvnLPBase<double> withSmallEntries(DvnLPBase<double> lp) {
  for (int i = 0; i < lp.rowCount(); ++i) {
    // Loops over a copy of the row, because setElementAt() changes the row itself.
    for (const auto& [value, j] : DSVectorBase<double>(lp.rowVector(i))) lp.setElementAt(i, j, value / 64);
    // The sides shrink with the entries, so 2x <= 4 becomes x/32 <= 1/16 and the solutions stay
    // the same. Infinite sides are left alone, as dividing could turn them into finite ones.
    const auto scaled = [](double side) { return std::abs(side) < infinity ? side / 64 : side; };
    lp.setSidesAt(i, scaled(lp.lhsAt(i)), scaled(lp.rhsAt(i)));
  }
  return lp;
}

TEST(SteepestEdge, LeavingWeightsStayTheSquaredRowNormsOfTheInverse) {
  for (const Loop loop : {dualByColumns, primalByRows}) {
    int compared = 0;
    for (unsigned seed = 0; seed < 5; ++seed) {
      TestSolver solver(withSmallEntries(randomLp(seed, LpKind::SOLVABLE, {25, 30, 0.3})), loop, DvnSteepExPR());
      solver.setIterationLimit(4);
      solver.solve();
      beginPass(solver);  // computes the weights of a basis that is not the slack basis
      solver.iterationCount = 1000;

      // Marks positions whose weight may have been lifted to the floor. Later updates build on the
      // lifted value, so the comparison pauses until the position is pivoted on and gets a new
      // weight.
      std::vector<bool> wasRaised(solver.dimension());
      for (int step = 0; step < 20 && iterate(solver); ++step) {
        if (solver.lastPosition >= 0) wasRaised[solver.lastPosition] = false;
        for (int i = 0; i < solver.dimension(); ++i) {
          const double exact = inverseRowNorm(solver, i);
          if (exact < 0.102) wasRaised[i] = true;
          if (wasRaised[i]) continue;
          // The quotient makes this a relative error, whatever the size of the weight.
          ASSERT_NEAR(WeightsOf::coVectors(solver)[i] / exact, 1, 1e-6) << loop << ", seed " << seed;
          ++compared;
        }
      }
    }
    // Guards against a test that skips nearly everything. For dualByColumns, 5 seeds, 20 steps and
    // 25 rows allow at most 2500 comparisons.
    EXPECT_GT(compared, 1000) << loop;
  }
}

TEST(SteepestEdge, EnteringWeightsStayTheSquaredEdgeLengths) {
  for (const Loop loop : {primalByColumns, dualByRows}) {
    int compared = 0;
    for (unsigned seed = 0; seed < 5; ++seed) {
      TestSolver solver(randomLp(seed, LpKind::SOLVABLE, {25, 30, 0.3}), loop, DvnSteepExPR());
      beginPass(solver);
      solver.iterationCount = 1000;

      // A weight is exact until it meets the floor, as it does in the basis.
      std::vector<bool> wasRaised(solver.coDimension());
      for (int step = 0; step < 15 && iterate(solver); ++step) {
        for (int j = 0; j < solver.coDimension(); ++j) {
          const auto edge = inBasisCoordinates(solver, solver.vectorSet().memberAt(j));
          // For a vector in the basis the edge is a unit vector, so the value is 1 + 1 = 2 and
          // falls under the limit below. Unlike for the leaving weights, a mark set here stays for
          // the rest of the run.
          const double exact = 1 + edge * edge;
          if (exact < 2.002) wasRaised[j] = true;
          if (wasRaised[j]) continue;
          ASSERT_NEAR(WeightsOf::vectors(solver)[j] / exact, 1, 1e-6) << loop << ", seed " << seed;
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 1000) << loop;
  }
}

TEST(Devex, LeavingWeightsGrowWithThePivotColumn) {
  // The first row leaves for x, with the pivot column (2, 1).
  TestSolver solver(makeLp(SENSE_MIN, {{1}}, {{4, {2}}, {1, {1}}}), dualByColumns, DvnDevexPR());
  beginPass(solver);
  ASSERT_TRUE(iterate(solver));
  // The weights start at 1. The pivot row gets 1 / 2^2 = 0.25, the other row 1 + (1 / 2)^2 = 1.25.
  EXPECT_EQ(WeightsOf::coVectors(solver)[0], 0.25);
  EXPECT_EQ(WeightsOf::coVectors(solver)[1], 1.25);
}

TEST(Devex, EnteringWeightsGrowWithThePivotRowUntilTheyStartOver) {
  const auto weightAfterPivot = [](double entry) {
    TestSolver solver(makeLp(SENSE_MAX, {{1}, {0}}, {{-infinity, {2, entry}, 1}}), primalByColumns, DvnDevexPR());
    solver.setHyperPricing(false);
    beginPass(solver);
    EXPECT_TRUE(iterate(solver));
    return WeightsOf::vectors(solver)[1];
  };
  // The starting weight is 2 and the pivot row is (2, 6), so the ratio is 6 / 2 = 3.
  EXPECT_EQ(weightAfterPivot(6), 2 + 3 * 3 * 2);
  // A ratio of 3000 would give 2 + 3000 * 3000 * 2 = 18000002, which is too large to keep, so the
  // weight is back at its start.
  EXPECT_EQ(weightAfterPivot(6000), 2);
}

TEST(WeightExchange, ServesTheDualLoopsAndChecksItsCounts) {
  const auto lp = randomLp(0, LpKind::SOLVABLE, {2, 3});
  const std::vector<double> given{5, 6, 7, 8, 9};
  for (const Loop loop : allLoops) {
    SCOPED_TRACE(loop);
    TestSolver solver(lp, loop, DvnSteepPR());
    beginPass(solver);
    int first = -1, second = -1;
    solver.edgeWeightCounts(first, second);
    // The LP has 2 rows and 3 columns. A leaving dual loop exchanges 2 weights, an entering one 2
    // + 3, which uses up all five given, and the primal loops none.
    EXPECT_EQ(first, solver.isDualLoop() ? 2 : 0);
    EXPECT_EQ(second, solver.isDualLoop() && loop.type == AlgorithmType::ENTER ? 3 : 0);
    EXPECT_FALSE(solver.loadEdgeWeights(first + 1, second, given.data()));
    EXPECT_FALSE(solver.loadEdgeWeights(-1, second, given.data()));
    // In a primal loop even the matching counts of 0 and 0 are refused.
    EXPECT_EQ(solver.loadEdgeWeights(first, second, given.data()), solver.isDualLoop());

    beginPass(solver);  // the quick start keeps what was loaded
    std::vector<double> copied(first + second);
    EXPECT_EQ(solver.copyEdgeWeights(first, second, copied.data()), solver.isDualLoop());
    EXPECT_EQ(copied, std::vector(given.begin(), given.begin() + first + second));
  }

  // The automatic pricer turns weights down although the counts fit a dual loop.
  TestSolver automatic(lp, dualByColumns, DvnAutoPR());
  beginPass(automatic);
  EXPECT_FALSE(automatic.loadEdgeWeights(2, 0, given.data()));
}

TEST(SteepestEdge, WeightsFollowTheirRowsThroughChangesOfTheLp) {
  TestSolver solver(randomLp(0, LpKind::SOLVABLE, {5, 2}), dualByColumns, DvnSteepPR());
  beginPass(solver);
  const double given[] = {10, 11, 12, 13, 14};
  ASSERT_TRUE(solver.loadEdgeWeights(5, 0, given));

  // The last row moves into the gap, so the weights become 14, 11, 12, 13. The LP changes first
  // here and the pricer is told afterwards, as in the steps below.
  solver.eraseRow(0);
  solver.pricer->coVectorRemoved(0);
  // A negative entry marks a row for removal, here the one with weight 11. The others keep their
  // order, and the row added afterwards starts with weight 1.
  int perm[] = {0, -1, 0, 0};
  solver.eraseMarkedRows(perm);
  solver.pricer->coVectorsRemoved(perm);
  solver.appendRowFromParts(0, DSVectorBase<double>(), 1);
  solver.pricer->coVectorsAdded(1);

  const VectorBase<double>& weights = WeightsOf::coVectors(solver);
  EXPECT_EQ(std::vector(weights.begin(), weights.end()), (std::vector<double>{14, 12, 13, 1}));
}

}  // namespace
}  // namespace dorvan::test
