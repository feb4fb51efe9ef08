/*
 * Appends all columns without entries before the first row, so that each row can refer to existing
 * columns by position. Zero coefficients are left out of the row rather than stored as entries.
 */
#include "tests/support/lpbuilder.h"

namespace dorvan::test {

DvnLPBase<double> makeLp(ObjSense sense, const std::vector<Column>& columns, const std::vector<Row>& rows) {
  DvnLPBase<double> lp;
  lp.setSense(sense);
  const DSVectorBase<double> noEntries;
  for (const Column& column : columns) lp.appendColFromParts(column.objective, column.lower, noEntries, column.upper);
  for (const Row& row : rows) {
    DSVectorBase<double> entries;
    for (int j = 0; j < std::ssize(row.coefficients); ++j)
      if (row.coefficients[j] != 0) entries.appendEntry(j, row.coefficients[j]);
    lp.appendRowFromParts(row.lhs, entries, row.rhs);
  }
  return lp;
}

}  // namespace dorvan::test
