// Replacing one column of B without factorizing again.
//
// The Forrest-Tomlin update puts the spike, the new column after L, in the old column's place in U. There it reaches
// below the diagonal, so its pivot moves back behind the last row that the spike touches. That leaves the pivot's row
// with entries left of the diagonal, which the rows that it has passed eliminate; the multipliers become a row
// transformation in L. The eta update leaves L and U alone and records how the solutions change.

#include <algorithm>

#include "dorvan/lu/clufactor.h"
#include "dorvan/lu/kernels.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

using namespace lu;

template <class R>
void CLUFactorBase<R>::forrestTomlinUpdate(int col, R* spike, int count, const int* list) {
  // Until the end, so that any exception leaves it.
  status = FACTOR_SINGULAR;
  if (count == 0) {
    Listed dense{spike, indexScratch.data()};
    listEntries(dense, dimension, 0.0);
    list = dense.idx;
    count = dense.count;
  }

  // A packed file may have moved every line, and then every record is renewed; otherwise the steps renew those of the
  // lines that they change.
  int packings = u.row.packings + u.col.packings;
  removeColumn(col);
  const int last = insertSpike(col, spike, count, list);
  // The elimination below reads the records of the rows that it passes.
  if (u.row.packings + u.col.packings != packings) {
    recordUPivots();
    packings = u.row.packings + u.col.packings;
  }
  const int position = positionOfCol[col];
  if (last < position) throw DvnStatusException("XFORE03 The loaded matrix is singular");

  const int row = pivotRowAt[position];
  if (last == position) {
    setReciprocal(diag[row], u.row.values(row)[--u.row.stretch[row].length]);
    u.col.remove(col, row);
    refreshUPivot(position);
  } else {
    movePivotBehind(position, last);
    eliminateSpikedRow(row, position);
  }
  if (u.row.packings + u.col.packings != packings) recordUPivots();
  status = FACTOR_OK;
}

template <class R>
void CLUFactorBase<R>::removeColumn(int col) {
  const Line<R> column = u.col.line(col);
  for (int j = 0; j < column.length; ++j) {
    u.row.remove(column.idx[j], col);
    refreshURow(column.idx[j]);
  }
  uNonzeroCount -= column.length;
  u.col.stretch[col].length = 0;
  refreshUColumn(col);
}

/// Returns the last position among the rows of the new column, or -1 if it is empty.
template <class R>
int CLUFactorBase<R>::insertSpike(int col, R* spike, int count, const int* list) {
  if (u.col.stretch[col].capacity < count) growColumnWithValues(col, count);
  const double eps = ThreadTolerances::updateEps();
  int last = -1;
  for (int j = 0; j < count; ++j) {
    const int row = list[j];
    Operand value = spike[row];
    if (exceeds(value, eps)) {
      const auto& line = u.row.stretch[row];
      if (line.length == line.capacity) growRow(row, roomFor(line.length));
      u.row.append(row, col, value);
      u.col.append(col, row, value);
      refreshURow(row);
      last = std::max(last, positionOfRow[row]);
      raiseToMagnitude(maxAbs, value);
    }
    setZero(spike[row]);
  }
  uNonzeroCount += u.col.length(col);
  refreshUColumn(col);
  return last;
}

/// The pivot at `from` takes the position `target`, and those in its way move forward into the nearest vacancy. Their
/// records move with them; that of the pivot that moves back is renewed once its row is.
template <class R>
void CLUFactorBase<R>::movePivotBehind(int from, int target) {
  int row = std::exchange(pivotRowAt[from], vacant);
  int col = std::exchange(pivotColAt[from], vacant);
  [[maybe_unused]] UPivot record;
  if constexpr (!isExact<R>) record = std::exchange(uPivots[from], UPivot{});
  for (int position = target; row != vacant; --position) {
    positionOfRow[row] = positionOfCol[col] = position;
    std::swap(row, pivotRowAt[position]);
    std::swap(col, pivotColAt[position]);
    if constexpr (!isExact<R>) std::swap(record, uPivots[position]);
  }
}

template <class R>
void CLUFactorBase<R>::eliminateSpikedRow(int row, int oldPosition) {
  const int diagonal = positionOfRow[row];
  const int* const positionOf = positionOfCol.data();
  R* const scattered = work.data();
  MinHeap pending(heapStorage);

  const int length = std::exchange(u.row.stretch[row].length, 0);
  uNonzeroCount -= length;
  for (int j = 0; j < length; ++j) {
    const int col = u.row.indices(row)[j];
    scattered[col] = std::move(u.row.values(row)[j]);
    pushMinHeap(pending, positionOf[col]);
    u.col.remove(col, row);
    refreshUColumn(col);
  }

  if (l.vectorCount == l.factorVectors) rowEtaReaders.reset(dimension, l.factorVectors);
  const int first = newLColumn(diagonal - oldPosition, row);
  int end = first;
  while (!pending.isEmpty() && pending.top() < diagonal) {
    const int position = popMinHeap(pending);
    if (!pending.isEmpty()) prefetchRowPivot(pending.top(), scattered);
    const PivotView pivot = rowPivot(position);
    R& entry = scattered[pivot.col];
    if (isZero(entry)) continue;
    l.idx[end] = pivot.row;
    R& multiplier = l.val[end++];
    takeProduct(multiplier, entry, pivot.reciprocal);
    raiseToMagnitude(maxAbs, multiplier);
    subtractLine<R>(scattered, multiplier, pivot.line, pending, positionOf, 0.0);
  }
  l.begin[l.vectorCount] = end;
  if (end == first) --l.vectorCount;

  R& pivot = scattered[pivotColAt[diagonal]];
  if (isZero(pivot)) {
    while (!pending.isEmpty()) setZero(scattered[pivotColAt[popMinHeap(pending)]]);
    const bool rowWasSparse = 0.001 * (dimension - stageOfPosition(oldPosition)) > length;
    throw DvnStatusException(rowWasSparse ? "XFORE01 The loaded matrix is singular"
                                          : "XFORE02 The loaded matrix is singular");
  }
  setReciprocal(diag[row], pivot);
  setZero(pivot);

  if (u.row.stretch[row].capacity < pending.size()) growRow(row, pending.size());
  while (!pending.isEmpty()) {
    const int col = pivotColAt[popMinHeap(pending)];
    if (!isZero(scattered[col])) moveIntoU(row, col, scattered[col]);
  }
  uNonzeroCount += u.row.length(row);
  refreshUPivot(positionOfRow[row]);
}

/// The row must have room.
template <class R>
void CLUFactorBase<R>::moveIntoU(int row, int col, R& value) {
  const auto& column = u.col.stretch[col];
  if (column.length == column.capacity) growColumnWithValues(col, roomFor(column.length));
  raiseToMagnitude(maxAbs, value);
  u.col.append(col, row, value);
  u.row.append(row, col, std::move(value));
  setZero(value);
  refreshUColumn(col);
}

template <class R>
void CLUFactorBase<R>::etaUpdate(int col, R* eta, const int* etaIdx, int n) {
  etaUpdateKeepVector(col, eta, etaIdx, n);
  for (int j = 0; j < n; ++j) setZero(eta[etaIdx[j]]);
}

template <class R>
void CLUFactorBase<R>::etaUpdateKeepVector(int col, const R* eta, const int* etaIdx, int n) {
  status = FACTOR_SINGULAR;
  if (isZero(eta[col])) return;
  assert(std::count(etaIdx, etaIdx + n, col) == 1);

  R reciprocal = 0;
  setReciprocal(reciprocal, eta[col]);
  if (l.vectorCount == l.factorVectors) rowEtaReaders.reset(dimension, l.factorVectors);
  int slot = newLColumn(n, col);
  // Only the entries that are listed before the pivot count towards the growth of the factors.
  bool countsAsGrowth = false;
  for (int j = n - 1; j >= 0; --j, ++slot) {
    const int i = l.idx[slot] = etaIdx[j];
    R& value = l.val[slot];
    if (i == col) {
      value = 1;
      value -= reciprocal;
      countsAsGrowth = true;
    } else {
      setProduct(value, reciprocal, eta[i]);
      if (countsAsGrowth) raiseToMagnitude(maxAbs, value);
    }
  }
  status = FACTOR_OK;
}

// Member by member, as the end of clufactor.h explains.
// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type, as in R*
#define DORVAN_INSTANTIATE_UPDATE(R)                                             \
  template void CLUFactorBase<R>::forrestTomlinUpdate(int, R*, int, const int*); \
  template void CLUFactorBase<R>::removeColumn(int);                             \
  template int CLUFactorBase<R>::insertSpike(int, R*, int, const int*);          \
  template void CLUFactorBase<R>::movePivotBehind(int, int);                     \
  template void CLUFactorBase<R>::eliminateSpikedRow(int, int);                  \
  template void CLUFactorBase<R>::moveIntoU(int, int, R&);                       \
  template void CLUFactorBase<R>::etaUpdate(int, R*, const int*, int);           \
  template void CLUFactorBase<R>::etaUpdateKeepVector(int, const R*, const int*, int);
// NOLINTEND(bugprone-macro-parentheses)

DORVAN_INSTANTIATE_UPDATE(double)
DORVAN_INSTANTIATE_UPDATE(Rational)
#undef DORVAN_INSTANTIATE_UPDATE

}  // namespace dorvan
