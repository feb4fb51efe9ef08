#include <gtest/gtest.h>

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

/// Each moved position gets its test value from its basic value, and the sum of violations follows; with the lists
/// kept or not.
TEST(TestValuesOfBasicValues, FollowTheMovedPositionsAndTheirViolationSum) {
  std::vector<Column> columns(positions.size(), Column{.objective = 1, .upper = 10});
  std::vector<Row> rows;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    rows.push_back({.lhs = 1, .coefficients = std::vector<double>(i + 1, 0.0), .rhs = 2});
    rows.back().coefficients[i] = 1;
  }
  for (const bool sparse : {false, true}) {
    TestSolver solver(makeLp(SENSE_MIN, columns, rows), dualByColumns);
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

}  // namespace
}  // namespace dorvan::test
