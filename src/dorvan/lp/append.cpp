// Appending rows and columns. A new vector first joins its own set; `link` then enters it in the other copy of the
// matrix.

#include <algorithm>

#include "dorvan/lp/lp.h"
#include "dorvan/lp/scaler.h"
#include "dorvan/support/memory.h"

namespace dorvan {

namespace {

/// One more than the largest index in the vectors from `first` on.
template <class R>
int dimensionSpanned(const LPVectorSet<R>& own, int first) {
  // Stays 0 when there are no vectors from `first` on. Largest indices of 4 and 2 give 5, the
  // number of members the other set needs.
  int dimension = 0;
  for (int k = first; k < own.memberCount(); ++k) dimension = std::max(dimension, own.memberAt(k).maxIndex() + 1);
  return dimension;
}

// Only the new vectors get an exponent; the members already in `other` keep theirs, so entries
// stored earlier need no change.
template <class R>
void scaleNewVectors(LPVectorSet<R>& own, const LPVectorSet<R>& other, int first, const DvnScaler& scaler) {
  for (int k = first; k < own.memberCount(); ++k) {
    // `applyScaling` is handed only the member's number and the other side's exponents, so the
    // member's own exponent must be in the set before the call.
    own.scaleExponents[k] = scaler.vectorExponent(own.memberAt(k), other.scaleExponents);
    own.applyScaling(k, other.scaleExponents, 1);
  }
}

/// Grows each vector of `other` once, by all that it is about to receive.
template <class R>
void reserveForNewVectors(const LPVectorSet<R>& own, LPVectorSet<R>& other, int first) {
  // `arriving[i]` counts the new entries that name member i of `other`.
  Array<int> arriving(other.memberCount(), 0);
  for (int k = first; k < own.memberCount(); ++k)
    for (const Nonzero<R>& entry : own.memberAt(k)) ++arriving[entry.index];

  // With the pool's room reserved first, no compaction takes back what was granted to an earlier vector.
  int room = 0;
  // Only vectors that would overflow add to the room. With size 3 and capacity 4, one arriving
  // entry fits and counts nothing, while two make 5 and count.
  for (int i = 0; i < other.memberCount(); ++i)
    if (arriving[i] > 0 && other.memberAt(i).size() + arriving[i] > other.memberAt(i).capacity())
      room += other.capacityToAdd(i, arriving[i]);
  other.reserveNonzeros(room, true);

  for (int i = 0; i < other.memberCount(); ++i)
    if (arriving[i] > 0) other.growVector(other.memberAt(i), other.capacityToAdd(i, arriving[i]));
}

/// Enters the entries of the vectors of `own` from `first` on in `other`, whose members they name.
template <class R>
void enterEntries(const LPVectorSet<R>& own, LPVectorSet<R>& other, int first, bool lastFirst) {
  const int count = own.memberCount() - first;
  // Counting ahead is meant for members that receive entries from several new vectors. A single
  // new vector goes straight to `appendEntry`.
  if (count > 1) reserveForNewVectors(own, other, first);
  for (int step = 0; step < count; ++step) {
    // The direction decides in which order the new entries stand within the vectors of `other`.
    // With `first` 5 and three new vectors, `lastFirst` visits 7, 6, 5.
    const int k = first + (lastFirst ? count - 1 - step : step);
    // Transposes: an entry with index i in vector k becomes an entry with index k in vector i of
    // `other`.
    for (const Nonzero<R>& entry : own.memberAt(k)) other.appendEntry(entry.index, k, entry.value);
  }
}

/// Enters the vectors of `own` from `first` on in `other`, after scaling them if a scaler is given.
template <class R>
void link(LPVectorSet<R>& own, LPVectorSet<R>& other, int first, const DvnScaler* scaler, bool lastFirst) {
  // The order of these steps matters. Scaling reads the exponents of all members that the new
  // vectors name, so these must exist first; and the entries are copied as they stand, so they
  // must be scaled before they are entered.
  other.extendTo(dimensionSpanned(own, first));
  if (scaler != nullptr) scaleNewVectors(own, other, first, *scaler);
  enterEntries(own, other, first, lastFirst);
}

}  // namespace

// Expects the new rows to be in `rows_` already, from `first` on, but not yet in `cols_`.
template <class R>
void DvnLPBase<R>::insertRows(int first, bool scale) {
  assert(!scale || scaler != nullptr);
  // A row may name columns that do not exist yet, and `link` creates them. With 3 columns, a row
  // with an entry at index 5 leaves 6, and `colsAppended` is told 3.
  const int oldColCount = colCount();
  link(rows_, cols_, first, scale ? scaler : nullptr, /*lastFirst=*/true);
  // Both calls come once the two copies of the matrix agree again. They are made even when nothing
  // was added on that side, with a count of 0.
  rowsAppended(rowCount() - first);
  colsAppended(colCount() - oldColCount);
}

template <class R>
void DvnLPBase<R>::insertCols(int first, bool scale, Order order) {
  assert(!scale || scaler != nullptr);
  // Objectives are stored for maximization, so new columns have theirs turned by the sense: a cost
  // of 3 in a minimization is stored as -3. This comes before scaling, which the sign does not
  // affect.
  for (int j = first; j < colCount(); ++j) cols_.objectives[j] = signedBySense(cols_.objectives[j]);

  const int oldRowCount = rowCount();
  // Only the order of the new entries inside the row vectors depends on `order`; the columns keep
  // their positions either way.
  link(cols_, rows_, first, scale ? scaler : nullptr, /*lastFirst=*/order == Order::DESCENDING);
  colsAppended(colCount() - first);
  rowsAppended(rowCount() - oldRowCount);
}

template <class R>
void DvnLPBase<R>::appendRow(const LPRowRecord<R>& row, bool scale) {
  rows_.append(row.lhs, row.rowVector, row.rhs, row.objective);
  insertRows(rowCount() - 1, scale);
}

// A row given in parts has no objective of its own and gets 0.
template <class R>
void DvnLPBase<R>::appendRowFromParts(const R& lhs, const SVectorBase<R>& rowVector, const R& rhs, bool scale) {
  rows_.append(lhs, rowVector, rhs, R(0));
  insertRows(rowCount() - 1, scale);
}

template <class R>
void DvnLPBase<R>::appendRows(const LPRowSetBase<R>& rows, bool scale) {
  // Must be read before the rows are appended, because it marks where the new ones begin.
  const int first = rowCount();
  rows_.appendAll(rows);
  insertRows(first, scale);
}

template <class R>
void DvnLPBase<R>::appendRowWithId(LPRowId& idOut, const LPRowRecord<R>& row, bool scale) {
  // The new row is the last one. Linking it may create columns but no further rows, so the id can
  // be read off the end afterwards.
  appendRow(row, scale);
  idOut = rowId(rowCount() - 1);
}

// `idsOut` needs room for as many ids as `rows` has members; they are written in the order of the
// rows.
template <class R>
void DvnLPBase<R>::appendRowsWithIds(LPRowId idsOut[], const LPRowSetBase<R>& rows, bool scale) {
  const int first = rowCount();
  appendRows(rows, scale);
  for (int i = first; i < rowCount(); ++i) idsOut[i - first] = rowId(i);
}

template <class R>
void DvnLPBase<R>::appendCol(const LPColRecord<R>& col, bool scale) {
  cols_.append(col.lower, col.colVector, col.upper, col.objective);
  insertCols(colCount() - 1, scale);
}

template <class R>
void DvnLPBase<R>::appendColFromParts(const R& objective, const R& lower, const SVectorBase<R>& colVector,
                                      const R& upper, bool scale) {
  // The set takes the limits around the vector and the objective last, unlike this method's own
  // parameters.
  cols_.append(lower, colVector, upper, objective);
  insertCols(colCount() - 1, scale);
}

template <class R>
void DvnLPBase<R>::appendCols(const LPColSetBase<R>& cols, bool scale) {
  const int first = colCount();
  cols_.appendAll(cols);
  insertCols(first, scale);
}

template <class R>
void DvnLPBase<R>::appendColWithId(LPColId& idOut, const LPColRecord<R>& col, bool scale) {
  appendCol(col, scale);
  idOut = colId(colCount() - 1);
}

// The ids are taken after linking, from the position where the first new column went.
template <class R>
void DvnLPBase<R>::appendColsWithIds(LPColId idsOut[], const LPColSetBase<R>& cols, bool scale) {
  const int first = colCount();
  appendCols(cols, scale);
  for (int j = first; j < colCount(); ++j) idsOut[j - first] = colId(j);
}

// The matrix set aside

namespace {

template <class Values, class R>
Values valuesOf(const LPVectorSet<R>& set) {
  // Filled by position, so this order must match the order of the fields in `Values`.
  return {set.lowerLimits, set.upperLimits, set.objectives, set.scaleExponents};
}

}  // namespace

// Refills `cols` from the flat arrays. Values, signs and exponents go in as they were stored, so
// nothing is scaled or turned by the sense a second time.
template <class R>
void DvnLPBase<R>::buildColumns(const MatrixAside& aside, LPColSetBase<R>& cols) {
  // An emptied set lays its members out as a new one does, because it has no waste to compact.
  const SetValues& values = aside.cols;
  const int count = values.lower.dimension();
  cols.makeEmpty(static_cast<int>(aside.entries.size()));
  cols.reserveColumns(count);
  cols.reserveNonzeros(static_cast<int>(aside.entries.size()));
  for (int j = 0; j < count; ++j) {
    // Column j occupies the entries from `starts[j]` up to, but not including, `starts[j + 1]`.
    // With starts 0, 2, 2, 5 column 1 is empty and column 2 has entries 2 to 4.
    const int length = aside.starts[j + 1] - aside.starts[j];
    // A view of the entries set aside, not a copy. The cast is there only because the vector type
    // wants writable memory; the view is just read from.
    SVectorBase<R> entries(length, const_cast<Nonzero<R>*>(aside.entries.data() + aside.starts[j]));
    entries.setSize(length);
    cols.append(values.lower[j], entries, values.upper[j], values.objectives[j], values.exponents[j]);
  }
}

template <class R>
void DvnLPBase<R>::buildRows(const MatrixAside& aside, const LPColSetBase<R>& cols, LPRowSetBase<R>& rows) {
  const SetValues& values = aside.rows;
  rows.makeEmpty(static_cast<int>(aside.entries.size()) + 1);
  rows.reserve(values.lower.dimension());
  // All rows are appended empty first, because `enterEntries` needs its targets to exist. Entering
  // the columns in ascending order then leaves each row sorted by column.
  for (int i = 0; i < values.lower.dimension(); ++i)
    rows.append(values.lower[i], SVectorBase<R>(), values.upper[i], values.objectives[i], values.exponents[i]);
  enterEntries(cols, rows, 0, /*lastFirst=*/false);
}

// Gives a copy that stores the matrix once, by columns, if both sets can be rebuilt from that with
// the layout they have now. Otherwise it is an ordinary full copy, such as when a row's entries
// are not in ascending column order.
template <class R>
DvnLPBase<R> DvnLPBase<R>::copyWithMatrixAside() const {
  MatrixAside aside{valuesOf<SetValues>(rows_), valuesOf<SetValues>(cols_), PodArray<int>(colCount() + 1), {}};
  // Running totals of the column lengths: lengths 2, 0, 3 give starts 0, 2, 2, 5.
  for (int j = 0; j < colCount(); ++j) aside.starts[j + 1] = aside.starts[j] + colVector(j).size();
  aside.entries.reserve(aside.starts[colCount()]);
  for (int j = 0; j < colCount(); ++j)
    aside.entries.insert(aside.entries.end(), colVector(j).begin(), colVector(j).end());

  // One copy at a time is built to be compared, so that the check costs no more memory than the larger copy.
  bool repeatable = false;
  {
    LPColSetBase<R> cols;
    buildColumns(aside, cols);
    repeatable = cols.sameLayout(cols_);
  }
  if (repeatable) {
    LPRowSetBase<R> rows;
    // `cols_` can stand in for rebuilt columns here, because the test above has just found their
    // layout to be the same.
    buildRows(aside, cols_, rows);
    repeatable = rows.sameLayout(rows_);
  }
  if (!repeatable) return *this;

  // Every member but the two sets.
  DvnLPBase kept;
  // A data member added to the class has to be copied here too, or it is lost on this path while
  // the full copy above keeps it.
  kept.scaledFlag = scaledFlag;
  kept.scaler = scaler;
  kept.messageOut = messageOut;
  kept.sense_ = sense_;
  kept.objOffset_ = objOffset_;
  // From here until `restoreMatrix` is called, the copy has its matrix, limits and objectives only
  // in `matrixAside_`, not in the two sets.
  kept.matrixAside_.emplace(std::move(aside));
  return kept;
}

// The sets passed in only lend their memory: their contents are discarded before they are filled.
// Without a matrix set aside the call changes nothing.
template <class R>
void DvnLPBase<R>::restoreMatrix(LPRowSetBase<R> rowRoom, LPColSetBase<R> colRoom) {
  if (!matrixAside_) return;
  buildColumns(*matrixAside_, colRoom);
  // Reads the finished columns, so it must run before `colRoom` is moved from.
  buildRows(*matrixAside_, colRoom, rowRoom);
  cols_ = std::move(colRoom);
  rows_ = std::move(rowRoom);
  // Comes last, since both builds read from it. It also turns a second call into one that does
  // nothing.
  matrixAside_.reset();
}

// Includes the private helpers, since their definitions are in this source file as well.
#define DORVAN_INSTANTIATE_APPEND(R)                                                                         \
  template void DvnLPBase<R>::insertRows(int, bool);                                                         \
  template void DvnLPBase<R>::insertCols(int, bool, Order);                                                  \
  template void DvnLPBase<R>::appendRow(const LPRowRecord<R>&, bool);                                        \
  template void DvnLPBase<R>::appendRowFromParts(const R&, const SVectorBase<R>&, const R&, bool);           \
  template void DvnLPBase<R>::appendRows(const LPRowSetBase<R>&, bool);                                      \
  template void DvnLPBase<R>::appendRowWithId(LPRowId&, const LPRowRecord<R>&, bool);                        \
  template void DvnLPBase<R>::appendRowsWithIds(LPRowId[], const LPRowSetBase<R>&, bool);                    \
  template void DvnLPBase<R>::appendCol(const LPColRecord<R>&, bool);                                        \
  template void DvnLPBase<R>::appendColFromParts(const R&, const R&, const SVectorBase<R>&, const R&, bool); \
  template void DvnLPBase<R>::appendCols(const LPColSetBase<R>&, bool);                                      \
  template void DvnLPBase<R>::appendColWithId(LPColId&, const LPColRecord<R>&, bool);                        \
  template void DvnLPBase<R>::appendColsWithIds(LPColId[], const LPColSetBase<R>&, bool);                    \
  template void DvnLPBase<R>::buildColumns(const MatrixAside&, LPColSetBase<R>&);                            \
  template void DvnLPBase<R>::buildRows(const MatrixAside&, const LPColSetBase<R>&, LPRowSetBase<R>&);       \
  template DvnLPBase<R> DvnLPBase<R>::copyWithMatrixAside() const;                                           \
  template void DvnLPBase<R>::restoreMatrix(LPRowSetBase<R>, LPColSetBase<R>);

DORVAN_INSTANTIATE_APPEND(double)
DORVAN_INSTANTIATE_APPEND(Rational)
#undef DORVAN_INSTANTIATE_APPEND

}  // namespace dorvan
