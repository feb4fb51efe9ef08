// A column that costs nothing and can move without limit in a direction that only helps its rows satisfies them all,
// whatever the other columns do. It leaves the LP together with those rows.

#include <algorithm>

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::FreeZeroObjVariablePS final : public CopyableStep<FreeZeroObjVariablePS> {
public:
  /// `column` holds the entries of column j by ascending row.
  FreeZeroObjVariablePS(const LP& lp, int j, bool unboundedBelow, const Entries& column)
      : CopyableStep("FreeZeroObjVariable", lp),
        col(j),
        unboundedBelow(unboundedBelow),
        bound(unboundedBelow ? lp.upperAt(j) : lp.lowerAt(j)) {
    rows.reserve(column.size());
    for (const Entry& entry : column) {
      const int i = entry.index;
      const double side = isLimitedByLhs(entry.value) ? lp.lhsAt(i) : lp.rhsAt(i);
      rows.push_back({i, entry.value, side, copyEntries(lp.rowVector(i), j)});
    }
  }

  /// The column moves from its bound just as far as the most demanding row needs.
  void undo(PostsolveSolution& sol) const override {
    sol.restoreCol(col, lastCol());
    int last = rowCount - static_cast<int>(rows.size());
    for (const Row& row : rows) sol.restoreRow(row.index, last++);
    for (const Row& row : rows) sol.setSlackRow(row.index, dot(row.rest, sol.x));

    const Row* binding = nullptr;
    double value = unboundedBelow ? infinity : -infinity;
    for (const Row& row : rows) {
      const double needed = gap(row.side, sol.s[row.index]) / row.coefficient;
      if (isFurther(needed, value)) {
        value = needed;
        binding = &row;
      }
    }

    if (binding != nullptr && !isFurther(bound, value)) {
      sol.colStatus[col] = VarStatus::BASIC;
      sol.rowStatus[binding->index] = onLowerIf(isLimitedByLhs(binding->coefficient));
    } else {
      value = bound;
      sol.colStatus[col] = onLowerIf(!unboundedBelow);
    }
    sol.x[col] = value;
    sol.r[col] = 0.0;
    for (const Row& row : rows) sol.s[row.index] += row.coefficient * value;
  }

private:
  struct Row {
    int index;
    double coefficient;
    double side;   ///< the only finite one
    Entries rest;  ///< the entries of the other columns
  };

  bool isLimitedByLhs(double coefficient) const { return (coefficient > 0.0) != unboundedBelow; }
  /// Whether a lies beyond b in the column's unbounded direction.
  bool isFurther(double a, double b) const { return unboundedBelow ? a < b : a > b; }

  int col;
  bool unboundedBelow;
  double bound;  ///< in the other direction
  Array<Row> rows;
};

void DvnMainSM::removeFreeZeroObjCol(LP& lp, int j, bool unboundedBelow, Counts& counts) {
  Entries column = copyEntries(lp.colVector(j));
  std::sort(column.begin(), column.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
  history.record<FreeZeroObjVariablePS>(lp, j, unboundedBelow, column);

  // Highest row first, so that the rows still to go keep their indices.
  for (auto entry = column.rbegin(); entry != column.rend(); ++entry) {
    ++counts.removedRows;
    counts.removedNonzeros += lp.rowVector(entry->index).size();
    removeRow(lp, entry->index);
  }
  removeCol(lp, j);
  ++counts.removedCols;
  ++stepCounts[FREE_ZERO_OBJ_COLUMNS];
}

}  // namespace dorvan
