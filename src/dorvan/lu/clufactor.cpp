// The engine's storage.

#include "dorvan/lu/clufactor.h"

#include <algorithm>
#include <iostream>

namespace dorvan {

using namespace lu;

namespace {

constexpr int initialFileSize = 100;
/// A tight file grows to this many times its used size.
constexpr double fileGrowth = 2.0;

// Assigns a newly made value to each argument in turn, which gives up the old storage instead of
// just emptying it.
template <class... Members>
void release(Members&... members) {
  ((members = Members()), ...);
}

}  // namespace

// Touches only counts, factors and status. The arrays keep the sizes of the last matrix, and
// settings such as timeLimit and the update kind survive.
template <class R>
void CLUFactorBase<R>::reset() {
  status = FACTOR_UNLOADED;
  dimension = uNonzeroCount = 0;
  initialMaxAbs = maxAbs = 1;
  rowMemoryFactor = colMemoryFactor = 5.0;
  lMemoryFactor = 1.0;
  l.factorVectors = l.vectorCount = 0;
  u.row.fileSize = u.col.fileSize = initialFileSize;
  u.row.fileUsed = u.col.fileUsed = 0;
}

// reset has to come last, because it writes fields of l and u that release has just replaced with
// default ones.
template <class R>
void CLUFactorBase<R>::freeArrays() {
  release(pivotRowAt, pivotColAt, positionOfRow, positionOfCol, l, diag, u.row, u.col, work, heapStorage, indexScratch);
  data.clear();
  reset();
}

// Expects dimension to be set already. indexScratch gets one element more, so that a kernel can
// write an index before it decides whether to count it.
template <class R>
void CLUFactorBase<R>::allocateArrays() {
  resizeExactly(diag, dimension);
  resizeExactly(work, dimension);
  resizeExactly(indexScratch, dimension + 1);
  resizeExactly(l.rowOrder, dimension);
  resizeExactly(l.rowPosition, dimension);
  // Vector k of L runs from begin[k] to begin[k + 1], so newLColumn needs this first 0 even while
  // L is empty.
  if (l.begin.empty()) l.begin.push_back(0);
  // Must precede the heap's reset, as positionCount() is the size of pivotRowAt, which is set
  // here.
  clearPermutations();
  heapStorage.reset(positionCount());
  data.init(dimension);
}

template <class R>
void CLUFactorBase<R>::clearPermutations() {
  // One more than the last pivot's position, so vacancies count too: dimension 64 gives 63 + 1 + 1
  // + 1 = 66, with positions 0 and 33 vacant. Dimension 0 is set apart because the formula would
  // give 1.
  const int positions = dimension == 0 ? 0 : positionOfStage(dimension - 1) + 1;
  pivotRowAt.assign(positions, vacant);
  pivotColAt.assign(positions, vacant);
  positionOfRow.assign(dimension, vacant);
  positionOfCol.assign(dimension, vacant);
}

// Sizes only the arrays by column, which releaseArrays keeps; the row states and the rings are not
// set up here.
template <class R>
void CLUFactorBase<R>::WorkData::init(int n) {
  stage = 0;
  resizeExactly(activeCount, n);
  resizeExactly(mark, n);
  resizeExactly(loaded, n);
}

template <class R>
void CLUFactorBase<R>::growRow(int row, int capacity) {
  u.row.grow(row, capacity, Content::ENTRIES, rowMemoryFactor, fileGrowth);
}

// Carries row indices only, so a column whose values are in use must grow through
// growColumnWithValues.
template <class R>
void CLUFactorBase<R>::growColumn(int col, int capacity) {
  u.col.grow(col, capacity, Content::INDICES, colMemoryFactor, fileGrowth);
}

template <class R>
void CLUFactorBase<R>::growColumnWithValues(int col, int capacity) {
  u.col.grow(col, capacity, Content::ENTRIES, colMemoryFactor, colMemoryFactor);
}

template <class R>
void CLUFactorBase<R>::reserveColumnFileWithValues(double size) {
  u.col.reserve(size);
  u.col.allocateUsed(Content::ENTRIES);
}

template <class R>
void CLUFactorBase<R>::reserveLFile(int size) {
  if (static_cast<std::size_t>(size) <= l.idx.size()) return;
  // Adds a fifth of the old size as slack, so that a run of short vectors does not resize each
  // time: with 1000 places, a request for 1001 gives 1201. Both arrays must get the same size, as
  // the test above looks at idx alone.
  const std::size_t capacity = l.idx.size() / 5 + size;
  resizeExactly(l.val, capacity);
  resizeExactly(l.idx, capacity);
}

// The caller has to fill the places from the returned one on. With L empty, a length of 3 returns
// 0 and sets begin[1] to 3; a length of 2 then returns 3 and sets begin[2] to 5.
template <class R>
int CLUFactorBase<R>::newLColumn(int length, int row) {
  const int k = l.vectorCount;
  // begin[k + 1] is written below, so it must exist; vectorRow grows to the same size.
  if (static_cast<std::size_t>(k) + 1 >= l.begin.size()) {
    l.vectorRow.resize(l.begin.size() + 100);
    l.begin.resize(l.vectorRow.size());
  }
  const int first = l.begin[k];
  reserveLFile(first + length);
  l.vectorRow[k] = row;
  l.begin[k + 1] = first + length;
  ++l.vectorCount;
  return first;
}

template <class R>
void CLUFactorBase<R>::debugDump() const {
  Array<int> firstVectorOfCol(dimension, vacant);
  // Runs backwards so that the earliest vector of a column is the one that stays. Rows without a
  // pivot are passed over, so an unfinished factorization can be dumped too.
  for (int k = l.vectorCount - 1; k >= 0; --k) {
    const int position = positionOfRow[l.vectorRow[k]];
    if (position != vacant) firstVectorOfCol[pivotColAt[position]] = k;
  }

  for (int i = 0; i < dimension; ++i) {
    if (positionOfRow[i] != vacant) {
      std::cout << "DCLUFA01 diag[" << i << "]: [" << pivotColAt[positionOfRow[i]] << "] = " << diag[i] << '\n';
    }
    const Line<R> row = u.row.line(i);
    for (int j = 0; j < row.length; ++j) {
      std::cout << "DCLUFA02   u[" << i << "]: [" << row.idx[j] << "] = " << row.val[j] << '\n';
    }
  }
  for (int i = 0; i < dimension; ++i) {
    if (firstVectorOfCol[i] == vacant) continue;
    std::cout << "DCLUFA03 l[" << i << "]\n";
    const Line<R> vector = l.vector(firstVectorOfCol[i]);
    for (int j = 0; j < vector.length; ++j) {
      std::cout << "DCLUFA04   l[" << j << "]:  [" << vector.idx[j] << "] = " << vector.val[j] << '\n';
    }
  }
}

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_CLUFACTOR(R)                                \
  template void CLUFactorBase<R>::reset();                             \
  template void CLUFactorBase<R>::freeArrays();                        \
  template void CLUFactorBase<R>::allocateArrays();                    \
  template void CLUFactorBase<R>::clearPermutations();                 \
  template void CLUFactorBase<R>::WorkData::init(int);                 \
  template void CLUFactorBase<R>::growRow(int, int);                   \
  template void CLUFactorBase<R>::growColumn(int, int);                \
  template void CLUFactorBase<R>::growColumnWithValues(int, int);      \
  template void CLUFactorBase<R>::reserveColumnFileWithValues(double); \
  template void CLUFactorBase<R>::reserveLFile(int);                   \
  template int CLUFactorBase<R>::newLColumn(int, int);                 \
  template void CLUFactorBase<R>::debugDump() const;

DORVAN_INSTANTIATE_CLUFACTOR(double)
DORVAN_INSTANTIATE_CLUFACTOR(Rational)
#undef DORVAN_INSTANTIATE_CLUFACTOR

}  // namespace dorvan
