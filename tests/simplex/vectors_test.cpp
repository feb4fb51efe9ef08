#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dorvan/support/exceptions.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

using enum VectorStatus;

/// Columns whose lower and upper bounds differ and are not 0, so that taking one for the other shows, with a few at a
/// zero bound among them. There are more than fit in one block of the gathering pass.
DvnLPBase<double> manyColumns(int count) {
  std::vector<Column> columns;
  std::vector<Row> rows(7, Row{.lhs = 1, .rhs = 4});
  for (int j = 0; j < count; ++j) {
    const double lower = j % 9 == 0 ? 0.0 : -1.0 - j % 11 / 4.0;
    columns.push_back({.objective = 1, .lower = lower, .upper = j % 13 == 0 ? 0.0 : 2.0 + j % 5 / 8.0});
    for (int i = j % 7; i < 7; i += 3) {
      rows[i].coefficients.resize(count);
      rows[i].coefficients[j] = (j % 2 == 0 ? 1.0 : -0.75) * (1 + i);
    }
  }
  return makeLp(SENSE_MIN, columns, rows);
}

/// In the COLUMN representation a basic column has a dual status. Each status in turn, so that every block holds all.
constexpr std::array statusCycle{PRIMAL_AT_LOWER,     DUAL_AT_BOTH,  PRIMAL_AT_UPPER, PRIMAL_FIXED,
                                 PRIMAL_FREE_AT_ZERO, DUAL_AT_LOWER, PRIMAL_AT_LOWER};

TEST(RightSideOfBasicValues, TakesEachNonbasicColumnAtTheBoundItsStatusNames) {
  constexpr int count = 601;
  TestSolver solver(manyColumns(count), dualByColumns);
  solver.initialize();
  for (int i = 0; i < solver.rowCount(); ++i) solver.descriptor.rowStatus[i] = DUAL_AT_BOTH;
  for (int j = 0; j < count; ++j) solver.descriptor.colStatus[j] = statusCycle[(j * 5 + j / 7) % statusCycle.size()];

  std::vector<double> expected(static_cast<std::size_t>(solver.rowCount()), 0.0);
  for (int j = 0; j < count; ++j) {
    const VectorStatus status = solver.descriptor.colStatus[j];
    if (solver.isBasic(status) || status == PRIMAL_FREE_AT_ZERO) continue;
    const double x = status == PRIMAL_AT_LOWER ? solver.lowerAt(j) : solver.upperAt(j);
    const SVectorBase<double>& column = solver.colVector(j);
    for (int k = column.size() - 1; k >= 0; --k) expected[column.indexAt(k)] -= x * column.valueAt(k);
  }
  solver.recomputeFrhs();
  for (int i = 0; i < solver.rowCount(); ++i) EXPECT_EQ(solver.Frhs[i], expected[i]) << "row " << i;

  // A status that a nonbasic column cannot have, in a later block.
  solver.descriptor.colStatus[300] = static_cast<VectorStatus>(-3);
  EXPECT_THROW(solver.recomputeFrhs(), DvnInternalCodeException);
}

}  // namespace
}  // namespace dorvan::test
