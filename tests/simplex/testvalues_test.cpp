#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "tests/support/lpbuilder.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

/// A basic value, its bounds and the test value it had before the step.
struct Position {
  double value;
  double lower;
  double upper;
  double oldTest;
};

/// Above, below, on and within the bounds, each after a test value that was and one that was not a violation; an old
/// value right at the tolerance of 1e-6 is none. Two positions are not moved by the step.
const std::vector<Position> positions{
    {5.0, 0.0, 3.0, -1.0},  {5.0, 0.0, 3.0, 0.5},     {-2.0, -1.0, 4.0, -0.25}, {-2.0, -1.0, 4.0, 2.0},
    {1.0, 0.0, 3.0, -7.0},  {1.0, 0.0, 3.0, 0.0},     {3.0, 3.0, 3.0, -1e-3},   {-1e-7, 0.0, 1.0, -4.0},
    {2.0, 0.0, 1.0, -3.0},  {0.5, -infinity, 1.0, 1}, {9.0, 0.0, 1.0, 6.0},     {3.0, 1.0, 3.0, -2.0},
    {0.5, 0.0, 1.0, -1e-6},
};
constexpr int unmoved[] = {2, 9};

/// A row of its own for each position.
DvnLPBase<double> lpOfPositions() {
  std::vector<Column> columns(positions.size(), Column{.objective = 1, .upper = 10});
  std::vector<Row> rows;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    rows.push_back({.lhs = 1, .coefficients = std::vector<double>(i + 1, 0.0), .rhs = 2});
    rows.back().coefficients[i] = 1;
  }
  return makeLp(SENSE_MIN, columns, rows);
}

/// Each moved position gets its test value from its basic value, and the sum of violations follows; with the lists
/// kept or not.
TEST(TestValuesOfBasicValues, FollowTheMovedPositionsAndTheirViolationSum) {
  for (const bool sparse : {false, true}) {
    TestSolver solver(lpOfPositions(), dualByColumns);
    solver.initialize();
    ASSERT_EQ(solver.dimension(), static_cast<int>(positions.size()));
    const double tol = solver.entertol();
    ASSERT_EQ(tol, 1e-6);
    double expectedSum = 0.25;
    solver.violationSum = expectedSum;
    solver.violationSumValid = true;
    solver.leaveSparsePricing = sparse;
    solver.infeasibleSet.clear();
    solver.Fvec.delta().zeroAll();
    for (int k = 0; k < solver.dimension(); ++k) {
      const Position& p = positions[k];
      solver.Fvec[k] = p.value;
      solver.LBbound[k] = p.lower;
      solver.UBbound[k] = p.upper;
      solver.theCoTest[k] = p.oldTest;
      solver.infeasibleMark[k] = NOT_LISTED;
      if (std::ranges::find(unmoved, k) == std::end(unmoved)) solver.Fvec.delta().setEntry(k, 1.0 + k);
    }

    // The steps list the moved positions in this order, and the sum is taken in the same.
    const std::span<const int> moved = solver.Fvec.delta().indices();
    std::vector<double> expectedTests;
    for (const Position& p : positions) expectedTests.push_back(p.oldTest);
    for (auto k = moved.rbegin(); k != moved.rend(); ++k) {
      const Position& p = positions[*k];
      const double test = p.value > p.upper ? p.upper - p.value : p.value - p.lower;
      if (p.oldTest < -tol) expectedSum += p.oldTest;
      if (test < -tol) expectedSum -= test;
      expectedTests[*k] = test;
    }
    solver.refreshChangedFtests();

    for (int k = 0; k < solver.dimension(); ++k) EXPECT_EQ(solver.theCoTest[k], expectedTests[k]) << "position " << k;
    EXPECT_EQ(solver.violationSum, expectedSum) << "sparse " << sparse;
    for (int k = 0; sparse && k < solver.dimension(); ++k) {
      const bool listed = solver.infeasibleSet.positionOf(k) >= 0;
      EXPECT_EQ(listed, expectedTests[k] < -tol && std::ranges::find(moved, k) != moved.end()) << "position " << k;
    }
  }
}

/// A recomputation lists the violations in position order while they stay within the share of the positions that the
/// solver allows. One more, and the side is priced densely; the values and the sum are complete either way.
TEST(TestValuesOfBasicValues, RecomputedWithTheirListUntilItOverflows) {
  // Six of the thirteen positions are violated: within 0.6 of them, but beyond 0.3, which allows three; a share below
  // 0 allows none.
  for (const auto& [factor, kept] : {std::pair{0.6, 6}, {0.3, 4}, {-1.0, 1}}) {
    TestSolver solver(lpOfPositions(), dualByColumns);
    solver.initialize();
    solver.sparsePricingFactor = factor;
    solver.leaveDenseRounds = 0;
    solver.leaveSparsePricing = false;
    const double tol = solver.entertol();
    std::vector<double> expectedTests;
    std::vector<int> violated;
    double expectedSum = 0;
    for (int k = 0; k < solver.dimension(); ++k) {
      const Position& p = positions[k];
      solver.Fvec[k] = p.value;
      solver.LBbound[k] = p.lower;
      solver.UBbound[k] = p.upper;
      expectedTests.push_back(p.value > p.upper ? p.upper - p.value : p.value - p.lower);
      if (expectedTests[k] < -tol) violated.push_back(k);
      if (expectedTests[k] < -tol) expectedSum -= expectedTests[k];
    }
    ASSERT_EQ(violated.size(), 6U);
    solver.recomputeFtest();

    for (int k = 0; k < solver.dimension(); ++k) EXPECT_EQ(solver.theCoTest[k], expectedTests[k]) << "position " << k;
    EXPECT_EQ(solver.violationSum, expectedSum) << "factor " << factor;
    const bool overflows = kept < 6;
    EXPECT_EQ(solver.leaveSparsePricing, !overflows);
    EXPECT_EQ(solver.leaveDenseRounds, overflows ? 4 : 0);
    // The list keeps what it held when it overflowed: the violations up to the one too many.
    const std::span<const int> listed(solver.infeasibleSet.data(), solver.infeasibleSet.size());
    EXPECT_TRUE(std::ranges::equal(listed, std::span(violated).first(kept)));
    for (int k = 0; k <= listed.back(); ++k) {
      EXPECT_EQ(solver.infeasibleMark[k], expectedTests[k] < -tol ? LISTED : NOT_LISTED) << "position " << k;
    }
  }
}

}  // namespace
}  // namespace dorvan::test
