/*
 * Checks buildDualProblem on LPs small enough to judge by hand or by search. One test finds the
 * optimum of primal and dual by trying integer points, both in maximisation form, and expects
 * values of opposite sign. The other follows the ids and counts that the call hands back and
 * checks which dual column or row each primal one led to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "dorvan/lp/lp.h"
#include "tests/support/lpbuilder.h"

namespace dorvan {
namespace {

using LP = DvnLPBase<double>;
using test::makeLp;

/// The best value, in maximisation form, over the integer points within `radius` of an LP with one row of ones.
double bestOnGrid(const LP& lp, int radius, int j = 0, double activity = 0) {
  // All columns have values here, so the point counts if the row's activity lies within its sides.
  // The -infinity of a bad point survives the sums on the way up and loses every max.
  if (j == lp.colCount()) return lp.lhsAt(0) <= activity && activity <= lp.rhsAt(0) ? 0 : -infinity;
  double best = -infinity;
  for (int x = -radius; x <= radius; ++x)
    if (lp.lowerAt(j) <= x && x <= lp.upperAt(j))
      best =
          std::max(best, lp.maxObjectiveAt(j) * x + bestOnGrid(lp, radius, j + 1, activity + lp.colVector(j)[0] * x));
  return best;
}

/// The vertices of such an LP are small integer points, so only an unbounded one gains from a wider grid.
double maximum(const LP& lp) {
  // Maximising x over x >= 0 with a free row gives 4 and then 5, hence infinity. An infeasible LP
  // gives -infinity both times and keeps it.
  const double best = bestOnGrid(lp, 4);
  return bestOnGrid(lp, 5) > best ? infinity : best;
}

TEST(Dual, HasThePrimalsValueForEveryKindOfRowAndColumn) {
  const std::pair<double, double> limits[] = {{-infinity, infinity},
                                              {-infinity, 0},
                                              {-infinity, 2},
                                              {0, infinity},
                                              {1, infinity},
                                              {0, 3},
                                              {-2, 0},
                                              {-3, -1},
                                              {2, 2},
                                              {0, 0}};
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX})
    for (const double objective : {-1, 0, 1})
      for (const auto& [lower, upper] : limits)
        for (const auto& [lhs, rhs] : limits) {
          const LP primal = makeLp(sense, {{objective, lower, upper}}, {{lhs, {1}, rhs}});
          LP dual;
          primal.buildDualProblem(dual);
          ASSERT_EQ(dual.sense(), -sense);
          // An infeasible primal, at -infinity, has to meet an unbounded dual, at infinity.
          ASSERT_EQ(maximum(primal), -maximum(dual)) << "sense " << sense << ", objective " << objective << ", bounds "
                                                     << lower << ' ' << upper << ", sides " << lhs << ' ' << rhs;
        }
}

TEST(Dual, PairsRowsWithColumnsByIds) {
  LP primal = makeLp(SENSE_MAX, {{1, 2, 5}, {4}}, {{0, {1}}, {1, {6, 7}, 4}, {-infinity, {8}, infinity}});
  primal.eraseRow(0);  // so that slots and indices differ: the free row now comes first
  LP dual;
  LPRowId primalRows[4], dualRows[2];
  LPColId primalCols[2], dualCols[4];
  std::vector<int> n(4);
  primal.buildDualProblem(dual, primalRows, primalCols, dualRows, dualCols, &n[0], &n[1], &n[2], &n[3]);

  // A ranged row or a boxed column leads to two dual columns, one for each limit, and the free row
  // to one.
  ASSERT_EQ(n, (std::vector{3, 2, 2, 3}));
  ASSERT_EQ(dual.colCount(), 5);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(primal.indexOf(primalRows[k]), k == 0 ? 0 : 1);
    EXPECT_EQ(dual.indexOf(dualCols[k]), 2 + k);
  }
  EXPECT_EQ(primal.indexOf(primalCols[1]), 1);
  EXPECT_EQ(dual.lhsAt(dual.indexOf(dualRows[1])), 4);
  EXPECT_EQ(dual.colVector(4)[1], 7);
  // The order is bounds 2 and 5 of the first column, 0 for the free row, then sides 1 and 4 of the
  // ranged row.
  const double objectives[] = {2, 5, 0, 1, 4};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(dual.objectiveAt(j), objectives[j]);
}

}  // namespace
}  // namespace dorvan
