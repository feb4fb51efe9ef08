// The factorization up to its nucleus, which is in markowitz.cpp. A pivot that is alone in its column or in its row
// causes no fill, and a simplex basis consists mostly of such singletons, so they are peeled off first.

#include <algorithm>
#include <span>

#include "dorvan/lu/clufactor.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

using namespace lu;

namespace {

/// How many steps ahead a loop asks for data that lies scattered in memory.
constexpr int lookAhead = 16;

/// Column j, for a loop over all n. Each is two pointers away, and in a large problem both miss the cache. The
/// entries of a short column often straddle two cache lines, so both ends are asked for.
template <class R>
inline const SVectorBase<R>& columnWithPrefetch(const SVectorBase<R>* const* columns, int j, int n) {
  if (j + 2 * lookAhead < n) {
    __builtin_prefetch(columns[j + 2 * lookAhead]);
    const SVectorBase<R>& later = *columns[j + lookAhead];
    __builtin_prefetch(later.data());
    __builtin_prefetch(later.data() + (std::max(later.size(), 1) - 1));
  }
  return *columns[j];
}

}  // namespace

template <class R>
void CLUFactorBase<R>::factorize(Columns columns, const R& threshold, double eps) {
  const ScopedTimer timed(*factorizations.timer);
  ++factorizations.count;
  // An operation that ran out of memory may have left values behind.
  if (status != FACTOR_OK) std::for_each(work.begin(), work.end(), [](R& x) { setZero(x); });
  status = FACTOR_OK;
  l.factorVectors = l.vectorCount = 0;
  allocateArrays();
  data.pivotEps = ThreadTolerances::pivotEps();

  setupWorkMatrix(columns, eps);
  if (mayContinue()) pivotColumnSingletons(columns, eps);
  if (mayContinue()) pivotRowSingletons();
  if (data.stage < dimension && mayContinue()) {
    buildCountRings();
    eliminateActiveSubmatrix(eps, threshold);
    releaseCountRings();
  }
  l.factorVectors = l.vectorCount;
  data.releaseArrays();

  if (status == FACTOR_OK) {
    buildLRowCopy();
    uNonzeroCount = buildColumnValues();
    if (dimension >= rowLayoutFrom) layOutRowsByPosition();
    recordUPivots();
  }
}

template <class R>
bool CLUFactorBase<R>::timeLimitHit() {
  if (!isExact<R> || timeLimit < 0 || factorizations.timer->elapsed() < timeLimit) return false;
  status = FACTOR_TIME_LIMIT;
  return true;
}

template <class R>
void CLUFactorBase<R>::recordPivot(int col, int row, Operand value) {
  placePivot(col, row);
  setPivotValue(row, value);
}

template <class R>
void CLUFactorBase<R>::placePivot(int col, int row) {
  const int stage = data.stage++;
  const int position = positionOfStage(stage);
  pivotRowAt[position] = row;
  pivotColAt[position] = col;
  positionOfRow[row] = positionOfCol[col] = position;
  l.rowOrder[stage] = row;
  l.rowPosition[row] = stage;
}

/// A pivot that is too small spoils the status, but the phase that met it goes on.
template <class R>
void CLUFactorBase<R>::setPivotValue(int row, Operand value) {
  setReciprocal(diag[row], value);
  if constexpr (!isExact<R>) {
    if (!(std::abs(value) >= data.pivotEps)) status = FACTOR_SINGULAR;
  }
}

template <class R>
void CLUFactorBase<R>::setupWorkMatrix(Columns columns, double eps) {
  initialMaxAbs = 0;
  const int loaded = layOutFiles(columns, eps);
  if (loaded < 0) {
    status = FACTOR_SINGULAR;
    return;
  }
  // The columns lie in the column file in the order they are loaded, so the rows of a later one are at hand, and the
  // loop asks for those rows' stretches, which lie anywhere, ahead.
  constexpr int ahead = 4;
  const int* const toLoad = indexScratch.data();
  for (int k = 0; k < loaded; ++k) {
    if (k + ahead < loaded) {
      const Line<R> later = u.col.line(toLoad[k + ahead]);
      for (int j = 0; j < later.length; ++j) __builtin_prefetch(&u.row.stretch[later.idx[j]], 1);
    }
    loadColumn(toLoad[k]);
  }
}

/// Gives every row and column exactly the room for its entries, and pivots at once on each column that has a single
/// entry above eps: it needs no room, and so a basis of mostly such columns is loaded in one pass. The entries above
/// eps of the other columns go to the column file with their values, which it does not need before the end, so that
/// loading them into the rows reads them in sequence instead of from the scattered columns. Lists those columns in
/// `indexScratch` and returns their number, or -1 if a column proves B singular.
template <class R>
int CLUFactorBase<R>::layOutFiles(Columns columns, double eps) {
  u.row.clear(dimension);
  u.col.clear(dimension);
  auto* const rows = u.row.stretch.data();
  auto* const cols = u.col.stretch.data();
  int* const toLoad = indexScratch.data();
  int loaded = 0;

  int nonzeros = 0;
  for (int col = 0; col < dimension; ++col) {
    const SVectorBase<R>& column = columnWithPrefetch(columns, col, dimension);
    cols[col].begin = nonzeros;
    const Nonzero<R>* single = nullptr;
    int counted = 0;
    int rowsXor = 0;
    if (column.size() == 1) {
      single = column.begin();
      counted = exceeds(single->value, eps);
    } else {
      cols[col].capacity = column.size();
      if (const auto needed = static_cast<std::size_t>(nonzeros + column.size()); u.col.val.size() < needed) {
        resizeExactly(u.col.idx, std::max(u.col.idx.size(), needed + needed / 4));
        resizeExactly(u.col.val, u.col.idx.size());
      }
      int* const rowsOfColumn = u.col.idx.data() + nonzeros;
      R* const values = u.col.val.data() + nonzeros;
      nonzeros += column.size();
      for (const Nonzero<R>& entry : column) {
        ++rows[entry.index].capacity;
        if (!exceeds(entry.value, eps)) continue;
        if (counted == 0) single = &entry;
        rowsOfColumn[counted] = entry.index;
        values[counted++] = entry.value;
        rowsXor ^= entry.index;
      }
    }

    if (counted == 0) return -1;
    if (counted > 1) {
      cols[col].length = counted;
      data.loaded[col] = {cols[col].begin, counted, counted, rowsXor};
      toLoad[loaded++] = col;
      continue;
    }
    if (positionOfRow[single->index] != vacant) return -1;
    raiseToMagnitude(initialMaxAbs, single->value);
    recordPivot(col, single->index, single->value);
    data.loaded[col] = {};
  }
  for (int row = 1; row < dimension; ++row) rows[row].begin = rows[row - 1].begin + rows[row - 1].capacity;

  reserveRowFile(nonzeros * rowMemoryFactor);
  reserveColumnFile(nonzeros * colMemoryFactor);
  reserveLFile(static_cast<int>(nonzeros * lMemoryFactor));
  u.row.fileUsed = u.col.fileUsed = nonzeros;
  u.row.allocateUsed(Content::ENTRIES);
  u.col.allocateUsed(Content::INDICES);
  return loaded;
}

/// Enters a column with several entries above eps, which the column file holds, into the row file.
template <class R>
void CLUFactorBase<R>::loadColumn(int col) {
  const Line<R> column = u.col.line(col);
  for (int j = 0; j < column.length; ++j) {
    u.row.append(column.idx[j], col, column.val[j]);
    raiseToMagnitude(initialMaxAbs, column.val[j]);
  }
}

/// Takes a row out of the active part of a column and returns how many rows remain there.
template <class R>
int CLUFactorBase<R>::retireFromColumn(int col, int row) {
  int* active = activeRows(col);
  int* found = active;
  while (*found != row) ++found;
  std::swap(*found, *active);
  return --data.activeCount[col];
}

/// The same while column singletons are pivoted, from the column's record alone: searching the column would cost a
/// miss of the cache more for each entry of a pivot row, and on a long column the square of its length over the
/// phase. The rows that leave are written over the front of the column in the order they leave, which is where the
/// swaps would have put them, and the XOR of the rows that remain names the last of them at once. The order of
/// several is put right at the end of the phase.
template <class R>
int CLUFactorBase<R>::retireFromLoadedColumn(int col, int row) {
  auto& column = data.loaded[col];
  u.col.idx[column.begin + column.length - column.active] = row;
  column.activeRowsXor ^= row;
  return --column.active;
}

/// The records of the columns that a row will leave, which it asks for when its indices have arrived.
template <class R>
void CLUFactorBase<R>::askForColumnRecords(int row) {
  const Line<R> line = u.row.line(row);
  for (int j = 0; j < line.length; ++j) __builtin_prefetch(&data.loaded[line.idx[j]], 1);
}

/// Each pivot row leaves its columns, which may turn them into singletons and so add to the pivot rows. The row of such
/// a singleton gives up its pivot entry only when its own turn comes: then its entries are at hand, which they are not
/// when the column is found, and no other column takes anything from the row in between.
template <class R>
void CLUFactorBase<R>::pivotColumnSingletons(Columns columns, double eps) {
  const int pivotedWhileLoading = data.stage;
  for (int done = 0; done < data.stage; ++done) {
    if (done + 2 * lookAhead < data.stage) {
      __builtin_prefetch(&u.row.stretch[l.rowOrder[done + 2 * lookAhead]]);
      __builtin_prefetch(u.row.indices(l.rowOrder[done + lookAhead]));
      // Only a row pivoted in this phase gives up its pivot's value here.
      if (done + lookAhead >= pivotedWhileLoading) __builtin_prefetch(u.row.values(l.rowOrder[done + lookAhead]));
    }
    if (done + lookAhead / 2 < data.stage) askForColumnRecords(l.rowOrder[done + lookAhead / 2]);
    const int pivotRow = l.rowOrder[done];
    if (done >= pivotedWhileLoading) {
      const int offset = u.row.find(pivotRow, pivotColAt[positionOfStage(done)]);
      setPivotValue(pivotRow, u.row.values(pivotRow)[offset]);
      u.row.removeAt(pivotRow, offset);
    }
    const Line<R> line = u.row.line(pivotRow);
    for (int j = 0; j < line.length; ++j) {
      const int col = line.idx[j];
      const int remaining = retireFromLoadedColumn(col, pivotRow);
      if (remaining > 1) continue;
      const int row = data.loaded[col].activeRowsXor;
      if (remaining == 0 || positionOfRow[row] != vacant) {
        status = FACTOR_SINGULAR;
        return;
      }
      placePivot(col, row);
    }
  }
  orderActiveRows(columns, eps);
}

/// Hands the counts of active rows on to the later phases, takes the pivot out of each column that the phase pivoted
/// on (a column with one active row left), which costs a miss of the cache less here than when it was found, and gives
/// the active rows of each column that lost some but not all of them the order that searching and swapping would have
/// left: the swaps are replayed on the column as it was loaded, with the rows in the order they left. Those columns
/// are few and scattered, and each is two pointers away, so they are listed first and asked for ahead. `data.mark`,
/// which waits for the nucleus, serves meanwhile as the offsets of the rows in a column.
template <class R>
void CLUFactorBase<R>::orderActiveRows(Columns columns, double eps) {
  int* const reordered = indexScratch.data();
  int count = 0;
  for (int col = 0; col < dimension; ++col) {
    const auto& column = data.loaded[col];
    data.activeCount[col] = column.active;
    u.col.stretch[col].length -= static_cast<int>(column.active == 1);
    reordered[count] = col;
    count += column.active > 1 && column.active < column.length;
  }

  int* const offsetOfRow = data.mark.data();
  Array<int> order;
  for (int k = 0; k < count; ++k) {
    if (k + 2 * lookAhead < count) __builtin_prefetch(columns[reordered[k + 2 * lookAhead]]);
    if (k + lookAhead < count) __builtin_prefetch(columns[reordered[k + lookAhead]]->data());
    const int col = reordered[k];
    const auto& column = data.loaded[col];
    const int length = column.length;
    resizeExactly(order, std::max<std::size_t>(order.size(), length));
    int loaded = 0;
    for (const Nonzero<R>& entry : *columns[col]) {
      if (!exceeds(entry.value, eps)) continue;
      offsetOfRow[entry.index] = loaded;
      order[loaded++] = entry.index;
    }
    assert(loaded == length);

    int* const rows = u.col.idx.data() + column.begin;
    const int retired = length - column.active;
    for (int slot = 0; slot < retired; ++slot) {
      const int found = offsetOfRow[rows[slot]];
      order[found] = order[slot];
      offsetOfRow[order[found]] = found;
    }
    std::copy(order.begin() + retired, order.begin() + length, rows + retired);
  }
}

/// Takes the active rows out of a pivot column and names those other than the pivot row in a new vector of L, unless
/// there are none. Returns the place of that vector, which is the last in L and still lacks its values.
template <class R>
int CLUFactorBase<R>::openMultipliers(int pivotRow, int col) {
  const int count = data.activeCount[col];
  const int first = count > 1 ? newLColumn(count - 1, pivotRow) : l.entryCount();
  const int* active = activeRows(col);
  std::remove_copy(active, active + count, l.idx.data() + first, pivotRow);
  u.col.stretch[col].length -= count;
  return first;
}

/// Moves a row's entry in the pivot column to L.
template <class R>
void CLUFactorBase<R>::takeMultiplier(int row, int col, int lPosition, Operand pivot) {
  const int offset = u.row.find(row, col);
  setQuotient(l.val[lPosition], u.row.values(row)[offset], pivot);
  u.row.removeAt(row, offset);
}

/// Returns the place of the multipliers, as `openMultipliers` does.
template <class R>
int CLUFactorBase<R>::pivotOnRowSingleton(int row) {
  const int col = *u.row.indices(row);
  Operand pivot = *u.row.values(row);
  recordPivot(col, row, pivot);
  u.row.stretch[row].length = 0;
  const int first = openMultipliers(row, col);
  for (int k = first, end = l.entryCount(); k < end; ++k) takeMultiplier(l.idx[k], col, k, pivot);
  return first;
}

template <class R>
void CLUFactorBase<R>::pivotRowSingletons() {
  if (data.stage == dimension) return;
  int* queue = indexScratch.data();
  int queued = 0;
  for (int row = 0; row < dimension; ++row) {
    queue[queued] = row;
    queued += positionOfRow[row] == vacant && u.row.length(row) == 1;
  }

  for (int done = 0; done < queued; ++done) {
    const int first = pivotOnRowSingleton(queue[done]);
    const int end = l.entryCount();
    // Even an empty vector counts when a transposed solve judges how dense L is.
    if (first == end) newLColumn(0, queue[done]);
    for (int k = first; k < end; ++k) {
      const int length = u.row.length(l.idx[k]);
      if (length == 1) queue[queued++] = l.idx[k];
      if (length == 0) {
        status = FACTOR_SINGULAR;
        return;
      }
    }
  }
}

/// Indexes L by pivot position, both by columns and by rows.
template <class R>
void CLUFactorBase<R>::buildLRowCopy() {
  const int entries = l.entryCount();
  resizeExactly(l.columnBegin, dimension + 1);
  l.columnBegin[dimension] = entries;
  l.firstPosition = dimension;
  for (int k = l.factorVectors - 1; k >= 0 && l.begin[k + 1] > 0; --k) {
    const int position = l.rowPosition[l.vectorRow[k]];
    while (--l.firstPosition > position) l.columnBegin[l.firstPosition] = l.begin[k + 1];
    l.columnBegin[position] = l.begin[k];
  }

  // Each row's end is counted down to its beginning while the row is filled from the back.
  l.rowBegin.assign(dimension + 1, 0);
  for (int j = 0; j < entries; ++j) ++l.rowBegin[l.rowPosition[l.idx[j]]];
  for (int p = l.firstPosition; p < dimension; ++p) l.rowBegin[p + 1] += l.rowBegin[p];
  resizeExactly(l.rowIdx, entries);
  resizeExactly(l.rowVal, entries);
  for (int k = l.factorVectors - 1; k >= 0; --k) {
    const int pivotRow = l.vectorRow[k];
    const Line<R> vector = l.vector(k);
    for (int j = 0; j < vector.length; ++j) {
      const int slot = --l.rowBegin[l.rowPosition[vector.idx[j]]];
      l.rowIdx[slot] = pivotRow;
      l.rowVal[slot] = vector.val[j];
    }
  }
  l.listRowStarts(dimension);
  l.markRowsBeyondIdentity(dimension);
}

/// Copies U from its rows to its columns, whose stretches are large enough. Returns the nonzeros of U.
template <class R>
int CLUFactorBase<R>::buildColumnValues() {
  reserveColumnFileWithValues(u.col.fileSize);
  for (auto& column : u.col.stretch) column.length = 0;
  layOutColumnsByPosition();
  R largest = 0;
  int nonzeros = dimension;
  for (int row = 0; row < dimension; ++row) {
    const Line<R> line = u.row.line(row);
    for (int j = 0; j < line.length; ++j) {
      u.col.append(line.idx[j], row, line.val[j]);
      raiseToMagnitude(largest, line.val[j]);
    }
    nonzeros += line.length;
  }
  maxAbs = std::move(largest);
  return nonzeros;
}

/// Places U's columns in the file from the last position to the first, the order in which the passes through U's
/// columns visit them. The dense walk then reads the file in sequence and a sparse pass moves through it in one
/// direction, where in the order that the factorization leaves a pivot's column may lie anywhere, on a large problem
/// a miss of the cache for each pivot. The columns are empty yet, so this moves no entry.
template <class R>
void CLUFactorBase<R>::layOutColumnsByPosition() {
  int* const order = indexScratch.data();
  int lines = 0;
  for (int position = positionCount() - 1; position >= 0; --position) {
    if (pivotColAt[position] != vacant) order[lines++] = pivotColAt[position];
  }
  u.col.layOut({order, static_cast<std::size_t>(lines)});
}

/// Moves U's rows in their file into the order of their positions, the order in which the passes through U's rows
/// visit them, for the reason given above. The rows hold their entries by now, and these move with them.
template <class R>
void CLUFactorBase<R>::layOutRowsByPosition() {
  u.row.rearrange({l.rowOrder.data(), static_cast<std::size_t>(dimension)}, l.rowPosition.data(), indexScratch.data());
}

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_FACTORIZE(R)                                   \
  template void CLUFactorBase<R>::factorize(Columns, const R&, double);   \
  template bool CLUFactorBase<R>::timeLimitHit();                         \
  template void CLUFactorBase<R>::recordPivot(int, int, Operand);         \
  template void CLUFactorBase<R>::placePivot(int, int);                   \
  template void CLUFactorBase<R>::setPivotValue(int, Operand);            \
  template void CLUFactorBase<R>::setupWorkMatrix(Columns, double);       \
  template int CLUFactorBase<R>::layOutFiles(Columns, double);            \
  template void CLUFactorBase<R>::loadColumn(int);                        \
  template int CLUFactorBase<R>::retireFromColumn(int, int);              \
  template int CLUFactorBase<R>::retireFromLoadedColumn(int, int);        \
  template void CLUFactorBase<R>::askForColumnRecords(int);               \
  template void CLUFactorBase<R>::pivotColumnSingletons(Columns, double); \
  template void CLUFactorBase<R>::orderActiveRows(Columns, double);       \
  template int CLUFactorBase<R>::openMultipliers(int, int);               \
  template void CLUFactorBase<R>::takeMultiplier(int, int, int, Operand); \
  template int CLUFactorBase<R>::pivotOnRowSingleton(int);                \
  template void CLUFactorBase<R>::pivotRowSingletons();                   \
  template void CLUFactorBase<R>::buildLRowCopy();                        \
  template int CLUFactorBase<R>::buildColumnValues();                     \
  template void CLUFactorBase<R>::layOutColumnsByPosition();              \
  template void CLUFactorBase<R>::layOutRowsByPosition();

DORVAN_INSTANTIATE_FACTORIZE(double)
DORVAN_INSTANTIATE_FACTORIZE(Rational)
#undef DORVAN_INSTANTIATE_FACTORIZE

}  // namespace dorvan
