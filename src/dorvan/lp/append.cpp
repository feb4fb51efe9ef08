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
  int dimension = 0;
  for (int k = first; k < own.memberCount(); ++k) dimension = std::max(dimension, own.memberAt(k).maxIndex() + 1);
  return dimension;
}

template <class R>
void scaleNewVectors(LPVectorSet<R>& own, const LPVectorSet<R>& other, int first, const DvnScaler& scaler) {
  for (int k = first; k < own.memberCount(); ++k) {
    own.scaleExponents[k] = scaler.vectorExponent(own.memberAt(k), other.scaleExponents);
    own.applyScaling(k, other.scaleExponents, 1);
  }
}

/// Grows each vector of `other` once, by all that it is about to receive.
template <class R>
void reserveForNewVectors(const LPVectorSet<R>& own, LPVectorSet<R>& other, int first) {
  Array<int> arriving(other.memberCount(), 0);
  for (int k = first; k < own.memberCount(); ++k)
    for (const Nonzero<R>& entry : own.memberAt(k)) ++arriving[entry.index];

  // With the pool's room reserved first, no compaction takes back what was granted to an earlier vector.
  int room = 0;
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
  if (count > 1) reserveForNewVectors(own, other, first);
  for (int step = 0; step < count; ++step) {
    const int k = first + (lastFirst ? count - 1 - step : step);
    for (const Nonzero<R>& entry : own.memberAt(k)) other.appendEntry(entry.index, k, entry.value);
  }
}

/// Enters the vectors of `own` from `first` on in `other`, after scaling them if a scaler is given.
template <class R>
void link(LPVectorSet<R>& own, LPVectorSet<R>& other, int first, const DvnScaler* scaler, bool lastFirst) {
  other.extendTo(dimensionSpanned(own, first));
  if (scaler != nullptr) scaleNewVectors(own, other, first, *scaler);
  enterEntries(own, other, first, lastFirst);
}

}  // namespace

template <class R>
void DvnLPBase<R>::insertRows(int first, bool scale) {
  assert(!scale || scaler != nullptr);
  const int oldColCount = colCount();
  link(rows_, cols_, first, scale ? scaler : nullptr, /*lastFirst=*/true);
  rowsAppended(rowCount() - first);
  colsAppended(colCount() - oldColCount);
}

template <class R>
void DvnLPBase<R>::insertCols(int first, bool scale, Order order) {
  assert(!scale || scaler != nullptr);
  for (int j = first; j < colCount(); ++j) cols_.objectives[j] = signedBySense(cols_.objectives[j]);

  const int oldRowCount = rowCount();
  link(cols_, rows_, first, scale ? scaler : nullptr, /*lastFirst=*/order == Order::DESCENDING);
  colsAppended(colCount() - first);
  rowsAppended(rowCount() - oldRowCount);
}

template <class R>
void DvnLPBase<R>::appendRow(const LPRowRecord<R>& row, bool scale) {
  rows_.append(row.lhs, row.rowVector, row.rhs, row.objective);
  insertRows(rowCount() - 1, scale);
}

template <class R>
void DvnLPBase<R>::appendRowFromParts(const R& lhs, const SVectorBase<R>& rowVector, const R& rhs, bool scale) {
  rows_.append(lhs, rowVector, rhs, R(0));
  insertRows(rowCount() - 1, scale);
}

template <class R>
void DvnLPBase<R>::appendRows(const LPRowSetBase<R>& rows, bool scale) {
  const int first = rowCount();
  rows_.appendAll(rows);
  insertRows(first, scale);
}

template <class R>
void DvnLPBase<R>::appendRowWithId(LPRowId& idOut, const LPRowRecord<R>& row, bool scale) {
  appendRow(row, scale);
  idOut = rowId(rowCount() - 1);
}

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

template <class R>
void DvnLPBase<R>::appendColsWithIds(LPColId idsOut[], const LPColSetBase<R>& cols, bool scale) {
  const int first = colCount();
  appendCols(cols, scale);
  for (int j = first; j < colCount(); ++j) idsOut[j - first] = colId(j);
}

// Rows set aside

template <class R>
void DvnLPBase<R>::buildRowsFromColumns(LPRowSetBase<R>& rows, const VectorBase<R>& lower, const VectorBase<R>& upper,
                                        const VectorBase<R>& objectives, const PodArray<int>& exponents) const {
  // The steps of the file readers: the rows join empty, then the columns enter their entries in ascending order. An
  // emptied set lays them out as a new one does, because it has no waste to compact.
  int nonzeros = 0;
  for (int j = 0; j < colCount(); ++j) nonzeros += cols_.memberAt(j).size();
  rows.makeEmpty(nonzeros + 1);
  rows.reserve(lower.dimension());
  for (int i = 0; i < lower.dimension(); ++i)
    rows.append(lower[i], SVectorBase<R>(), upper[i], objectives[i], exponents[i]);
  enterEntries(cols_, rows, 0, /*lastFirst=*/false);
}

template <class R>
bool DvnLPBase<R>::setRowsAside() {
  if (rowsAside_) return true;
  LPRowSetBase<R> rebuilt;
  buildRowsFromColumns(rebuilt, rows_.lowerLimits, rows_.upperLimits, rows_.objectives, rows_.scaleExponents);
  if (!rebuilt.sameLayout(rows_)) return false;
  rowsAside_.emplace(std::move(rows_.lowerLimits), std::move(rows_.upperLimits), std::move(rows_.objectives),
                     std::move(rows_.scaleExponents));
  rows_ = LPRowSetBase<R>();
  return true;
}

template <class R>
void DvnLPBase<R>::restoreRows(LPRowSetBase<R> room) {
  if (!rowsAside_) return;
  buildRowsFromColumns(room, rowsAside_->lower, rowsAside_->upper, rowsAside_->objectives, rowsAside_->exponents);
  rows_ = std::move(room);
  rowsAside_.reset();
}

#define DORVAN_INSTANTIATE_APPEND(R)                                                                             \
  template void DvnLPBase<R>::insertRows(int, bool);                                                             \
  template void DvnLPBase<R>::insertCols(int, bool, Order);                                                      \
  template void DvnLPBase<R>::appendRow(const LPRowRecord<R>&, bool);                                            \
  template void DvnLPBase<R>::appendRowFromParts(const R&, const SVectorBase<R>&, const R&, bool);               \
  template void DvnLPBase<R>::appendRows(const LPRowSetBase<R>&, bool);                                          \
  template void DvnLPBase<R>::appendRowWithId(LPRowId&, const LPRowRecord<R>&, bool);                            \
  template void DvnLPBase<R>::appendRowsWithIds(LPRowId[], const LPRowSetBase<R>&, bool);                        \
  template void DvnLPBase<R>::appendCol(const LPColRecord<R>&, bool);                                            \
  template void DvnLPBase<R>::appendColFromParts(const R&, const R&, const SVectorBase<R>&, const R&, bool);     \
  template void DvnLPBase<R>::appendCols(const LPColSetBase<R>&, bool);                                          \
  template void DvnLPBase<R>::appendColWithId(LPColId&, const LPColRecord<R>&, bool);                            \
  template void DvnLPBase<R>::appendColsWithIds(LPColId[], const LPColSetBase<R>&, bool);                        \
  template void DvnLPBase<R>::buildRowsFromColumns(LPRowSetBase<R>&, const VectorBase<R>&, const VectorBase<R>&, \
                                                   const VectorBase<R>&, const PodArray<int>&) const;            \
  template bool DvnLPBase<R>::setRowsAside();                                                                    \
  template void DvnLPBase<R>::restoreRows(LPRowSetBase<R>);

DORVAN_INSTANTIATE_APPEND(double)
DORVAN_INSTANTIATE_APPEND(Rational)
#undef DORVAN_INSTANTIATE_APPEND

}  // namespace dorvan
