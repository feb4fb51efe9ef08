// Gaussian elimination of the nucleus, which is what the singletons leave. A pivot in a row of length r and a column of
// length c can cause (r - 1)(c - 1) new nonzeros: its Markowitz cost. The search goes through the shortest rows and
// columns, which rings keep at hand, for a few cheap pivots that are not small within their rows.

#include <algorithm>

#include "dorvan/lu/clufactor.h"

namespace dorvan {

using namespace lu;

namespace {

constexpr int candidatesPerSearch = 4;

}  // namespace

/// Also makes the state of the rows that only the nucleus needs: most bases of a simplex have none, and the memory is
/// new at each factorization.
template <class R>
void CLUFactorBase<R>::buildCountRings() {
  resizeExactly(data.row, dimension);
  resizeExactly(data.boundIsKnown, dimension);
  const int remaining = dimension - data.stage;
  data.candidates = remaining + 1;
  data.rowCountRing.reset(dimension, remaining + 2);
  data.colCountRing.reset(dimension, remaining + 1);
  for (int i = 0; i < dimension; ++i) {
    if (positionOfRow[i] == vacant) {
      assert(u.row.length(i) <= remaining);
      data.rowCountRing.pushFront(u.row.length(i), i);
      data.boundIsKnown[i] = false;
    }
    if (positionOfCol[i] == vacant) {
      assert(data.activeCount[i] <= remaining);
      data.colCountRing.pushFront(data.activeCount[i], i);
      data.mark[i] = vacant;
    }
  }
}

/// Their memory stays, for the next factorization.
template <class R>
void CLUFactorBase<R>::releaseCountRings() {
  data.rowCountRing.reset(dimension, 0);
  data.colCountRing.reset(dimension, 0);
}

template <class R>
void CLUFactorBase<R>::eliminateActiveSubmatrix(double eps, const R& threshold) {
  Rings& rows = data.rowCountRing;
  Rings& cols = data.colCountRing;
  while (rows.isEmpty(0) && cols.isEmpty(0)) {
    if (data.stage == dimension) return;
    if (data.stage == dimension - 1) return removeRowSingletons();

    if (timeLimitHit()) return;
    if (!rows.isEmpty(1)) {
      removeRowSingletons();
    } else if (!cols.isEmpty(1)) {
      removeColumnSingletons();
    } else {
      if (!chooseMarkowitzPivots(threshold)) break;
      // A candidate whose row an earlier one changes goes back to its count ring, so none is ever out of date.
      while (!rows.isEmpty(data.candidates)) {
        if (timeLimitHit()) return;
        const int row = rows.front(data.candidates);
        rows.remove(row);
        eliminateWithPivot(row, data.row[row].offset, eps);
      }
    }
  }
  status = FACTOR_SINGULAR;
}

template <class R>
void CLUFactorBase<R>::noteRowChange(int row) {
  data.rowCountRing.moveToFront(u.row.length(row), row);
  data.boundIsKnown[row] = false;
}

template <class R>
void CLUFactorBase<R>::removeRowSingletons() {
  while (!data.rowCountRing.isEmpty(1)) {
    const int row = data.rowCountRing.back(1);
    data.rowCountRing.remove(row);
    data.colCountRing.remove(*u.row.indices(row));
    const int first = pivotOnRowSingleton(row);
    for (int k = first, end = l.entryCount(); k < end; ++k) noteRowChange(l.idx[k]);
  }
}

template <class R>
void CLUFactorBase<R>::removeColumnSingletons() {
  while (!data.colCountRing.isEmpty(1)) {
    const int col = data.colCountRing.back(1);
    const int row = *activeRows(col);
    data.colCountRing.remove(col);
    data.rowCountRing.remove(row);
    --u.col.stretch[col].length;

    const Line<R> line = u.row.line(row);
    int offset = 0;
    for (int j = line.length - 1; j >= 0; --j) {
      if (line.idx[j] == col) {
        offset = j;
      } else {
        data.colCountRing.moveToFront(retireFromColumn(line.idx[j], row), line.idx[j]);
      }
    }
    recordPivot(col, row, line.val[offset]);
    u.row.removeAt(row, offset);
  }
}

/// Fills the ring of candidates. False if the numbers admit no pivot, which takes an infinity or a NaN.
template <class R>
bool CLUFactorBase<R>::chooseMarkowitzPivots(const R& threshold) {
  const int remaining = dimension - data.stage;
  int wanted = std::min(candidatesPerSearch, remaining - 1);
  for (int count = 2; count <= remaining;) {
    Pivot pivot;
    if (!data.rowCountRing.isEmpty(count)) {
      pivot = searchRow(data.rowCountRing.front(count), threshold);
      if (pivot.row == vacant) return false;
    } else if (!data.colCountRing.isEmpty(count)) {
      pivot = searchColumn(data.colCountRing.front(count), threshold);
    } else {
      ++count;
      continue;
    }
    // With or without a pivot, the column is not searched again until an elimination has changed it.
    data.colCountRing.remove(pivot.col);
    if (pivot.row == vacant) continue;
    addCandidate(pivot, count);
    if (--wanted == 0) return true;
  }
  return false;
}

template <class R>
const R& CLUFactorBase<R>::pivotBound(int row, const R& threshold) {
  R& bound = data.row[row].bound;
  if (!data.boundIsKnown[row]) {
    const Line<R> line = u.row.line(row);
    R largest = 0;
    for (int j = 0; j < line.length; ++j) raiseToMagnitude(largest, line.val[j]);
    setProduct(bound, threshold, largest);
    data.boundIsKnown[row] = true;
  }
  return bound;
}

/// The acceptable entry of a row in the shortest column. No column is shorter than the row, or it had come first.
template <class R>
auto CLUFactorBase<R>::searchRow(int row, const R& threshold) -> Pivot {
  Operand bound = pivotBound(row, threshold);
  const Line<R> line = u.row.line(row);
  Pivot best{.partner = dimension + 1};
  for (int j = line.length - 1; j >= 0 && best.partner > line.length; --j) {
    const int count = data.activeCount[line.idx[j]];
    if (count < best.partner && magnitudeAbove(line.val[j], bound)) best = {row, line.idx[j], j, count};
  }
  return best;
}

/// The acceptable entry of a column in the shortest row. Every row is longer than the column, or it had come first.
template <class R>
auto CLUFactorBase<R>::searchColumn(int col, const R& threshold) -> Pivot {
  const int count = data.activeCount[col];
  const int* active = activeRows(col);
  Pivot best{.col = col, .partner = dimension + 1};
  for (int j = count - 1; j >= 0; --j) {
    const int row = active[j];
    const int length = u.row.length(row);
    if (length >= best.partner) continue;
    const int offset = u.row.find(row, col);
    if (!magnitudeAbove(u.row.values(row)[offset], pivotBound(row, threshold))) continue;
    best = {row, col, offset, length};
    if (length <= count + 1) break;
  }
  return best;
}

/// Candidates stand in the order of their costs, the newest first among equals. A row is a candidate only once.
template <class R>
void CLUFactorBase<R>::addCandidate(const Pivot& pivot, int count) {
  const std::int64_t cost = std::int64_t{pivot.partner - 1} * (count - 1);
  data.row[pivot.row].offset = pivot.offset;
  data.row[pivot.row].cost = cost;

  Rings& rows = data.rowCountRing;
  int next = rows.front(data.candidates);
  while (next != rows.head(data.candidates) && data.row[next].cost < cost) next = rows.next(next);
  if (next != pivot.row) rows.moveBefore(next, pivot.row);
}

template <class R>
void CLUFactorBase<R>::eliminateWithPivot(int row, int offset, double eps) {
  const int col = u.row.indices(row)[offset];
  const R pivot = std::move(u.row.values(row)[offset]);
  u.row.removeAt(row, offset);
  data.colCountRing.remove(col);
  recordPivot(col, row, pivot);

  // The pivot row is scattered into `work` for as long as it is being subtracted.
  const int length = u.row.length(row);
  for (int j = 0; j < length; ++j) {
    const int k = u.row.indices(row)[j];
    work[k] = std::move(u.row.values(row)[j]);
    retireFromColumn(k, row);
  }
  const int first = openMultipliers(row, col);
  for (int k = first, end = l.entryCount(); k < end; ++k) updateActiveRow(l.idx[k], k, row, col, pivot, eps);
  for (int j = 0; j < length; ++j) {
    const int k = u.row.indices(row)[j];
    take(u.row.values(row)[j], work[k]);
    data.colCountRing.moveToFront(data.activeCount[k], k);
  }
}

/// Subtracts the multiple of the pivot row that clears the row's entry in the pivot column.
template <class R>
void CLUFactorBase<R>::updateActiveRow(int row, int lPosition, int pivotRow, int pivotCol, Operand pivot, double eps) {
  takeMultiplier(row, pivotCol, lPosition, pivot);
  Operand multiplier = l.val[lPosition];
  const R* const scattered = work.data();
  int* const mark = data.mark.data();

  // Where the pivot row has no entry this subtracts zero, which is cheaper than a branch.
  const int* cols = u.row.indices(row);
  R* values = u.row.values(row);
  for (int j = u.row.length(row) - 1; j >= 0; --j) {
    const int col = cols[j];
    mark[col] = lPosition;
    subtractProduct(values[j], multiplier, scattered[col]);
    if (isNegligible(values[j], eps)) [[unlikely]] {
      u.row.removeAt(row, j);
      dropFromColumn(col, row);
    }
  }

  const Line<R> pivotLine = u.row.line(pivotRow);
  int* const fill = indexScratch.data();
  int fillCount = 0;
  for (int j = 0; j < pivotLine.length; ++j) {
    fill[fillCount] = pivotLine.idx[j];
    fillCount += mark[pivotLine.idx[j]] != lPosition;
  }
  if (fillCount > 0) addFill(row, fillCount, multiplier, eps);
  noteRowChange(row);
}

template <class R>
void CLUFactorBase<R>::dropFromColumn(int col, int row) {
  int* rows = u.col.indices(col);
  const int offset = u.col.find(col, row);
  rows[offset] = rows[--u.col.stretch[col].length];
  --data.activeCount[col];
}

/// Gives the row new entries in the columns that `indexScratch` lists.
template <class R>
void CLUFactorBase<R>::addFill(int row, int fillCount, Operand multiplier, double eps) {
  int length = u.row.length(row);
  if (u.row.stretch[row].capacity < length + fillCount) growRow(row, roomFor(length + fillCount));
  int* const cols = u.row.indices(row);
  R* const values = u.row.values(row);

  for (int j = 0; j < fillCount; ++j) {
    const int col = indexScratch[j];
    setNegatedProduct(values[length], multiplier, work[col]);
    if (!exceeds(values[length], eps)) continue;
    cols[length++] = col;

    auto& column = u.col.stretch[col];
    if (column.length == column.capacity) growColumn(col, roomFor(column.length));
    u.col.idx[column.begin + column.length++] = row;
    ++data.activeCount[col];
  }
  u.row.stretch[row].length = length;
}

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_MARKOWITZ(R)                                                 \
  template void CLUFactorBase<R>::buildCountRings();                                    \
  template void CLUFactorBase<R>::releaseCountRings();                                  \
  template void CLUFactorBase<R>::eliminateActiveSubmatrix(double, const R&);           \
  template void CLUFactorBase<R>::noteRowChange(int);                                   \
  template void CLUFactorBase<R>::removeRowSingletons();                                \
  template void CLUFactorBase<R>::removeColumnSingletons();                             \
  template bool CLUFactorBase<R>::chooseMarkowitzPivots(const R&);                      \
  template const R& CLUFactorBase<R>::pivotBound(int, const R&);                        \
  template auto CLUFactorBase<R>::searchRow(int, const R&)->Pivot;                      \
  template auto CLUFactorBase<R>::searchColumn(int, const R&)->Pivot;                   \
  template void CLUFactorBase<R>::addCandidate(const Pivot&, int);                      \
  template void CLUFactorBase<R>::eliminateWithPivot(int, int, double);                 \
  template void CLUFactorBase<R>::updateActiveRow(int, int, int, int, Operand, double); \
  template void CLUFactorBase<R>::dropFromColumn(int, int);                             \
  template void CLUFactorBase<R>::addFill(int, int, Operand, double);

DORVAN_INSTANTIATE_MARKOWITZ(double)
DORVAN_INSTANTIATE_MARKOWITZ(Rational)
#undef DORVAN_INSTANTIATE_MARKOWITZ

}  // namespace dorvan
