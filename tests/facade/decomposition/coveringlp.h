#pragma once

#include <random>

#include "tests/support/lpbuilder.h"

namespace dorvan::test {

/// A problem that reaches the decomposition's loop: rows are to be covered at unit cost, so the slack basis is dual
/// feasible and pivots soon make multipliers 0. With `mixed` there are also rows bounded above, equations, ranged and
/// free rows, and boxed, fixed and free columns. The point (1/2, ..., 1/2) is feasible.
inline DvnLPBase<double> coveringLp(unsigned seed, ObjSense sense, bool mixed, int rowCount = 60, int colCount = 40) {
  std::mt19937 random(seed);
  std::vector<Column> columns(colCount, {sense == SENSE_MIN ? 1.0 : -1.0});
  std::vector<Row> rows(rowCount, {1, std::vector<double>(colCount)});
  for (int i = 0; i < rowCount; ++i) {
    Row& row = rows[i];
    const double sign = mixed && i % 5 == 1 ? -1 : 1;
    for (int count = 0; count < 4;) count += std::exchange(row.coefficients[random() % colCount], sign) == 0;
    if (sign < 0) row = {-infinity, row.coefficients, -1};
    if (mixed && i % 5 == 2) row.rhs = 2;
    if (mixed && i % 20 == 3) row.lhs = row.rhs = 2;
    if (mixed && i == 4) row.lhs = -infinity;
  }
  if (mixed) {
    for (int j = 2; j < colCount; j += 4) columns[j].upper = 0.75;
    columns[0] = {0, -infinity};
    columns[1].lower = columns[1].upper = 0.5;
  }
  return makeLp(sense, columns, rows);
}

}  // namespace dorvan::test
