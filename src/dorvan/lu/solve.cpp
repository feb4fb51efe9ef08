// B x = b: L by columns from the first position on, the row transformations, U by columns from the last position back,
// and the etas.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "dorvan/lu/clufactor.h"
#include "dorvan/lu/kernels.h"

namespace dorvan {

using namespace lu;

namespace {

void setBit(std::uint64_t* bits, int i) { bits[static_cast<unsigned>(i) / 64] |= std::uint64_t{1} << i % 64U; }

/// sum = the marked terms of vector k's dot product with b, in the order of its entries, and clears their marks. The
/// terms left out are zeros, which leave a sum as it was, so this is the dot product to the last bit. A node is an
/// entry's place counted from the first vector of the updates.
template <class R>
void sumMarkedTerms(R& sum, const LFile<R>& l, std::uint64_t* marked, int k, const R* b) {
  const int base = l.begin[l.factorVectors];
  const auto begin = static_cast<unsigned>(l.begin[k] - base);
  const auto end = static_cast<unsigned>(l.begin[k + 1] - base);
  setZero(sum);
  for (unsigned word = begin / 64; word * 64 < end; ++word) {
    std::uint64_t bits = marked[word];
    // The vectors on either side may share the word.
    if (word * 64 < begin) bits &= ~std::uint64_t{0} << begin % 64;
    if (end < word * 64 + 64) bits &= ~(~std::uint64_t{0} << end % 64);
    marked[word] ^= bits;
    for (; bits != 0; bits &= bits - 1) {
      const int slot = base + static_cast<int>(word * 64) + std::countr_zero(bits);
      addProduct(sum, l.val[slot], b[l.idx[slot]]);
    }
  }
}

}  // namespace

template <class R>
void CLUFactorBase<R>::solveDense(R* x, R* b) {
  if (abandonAtTimeLimit(b)) return;
  solveWithL(b);
  solveWithU(x, b);
  if (usesEtas()) applyEtasRight(x);
}

template <class R>
void CLUFactorBase<R>::solveSparseForUpdate(System& system, Listed* keep) {
  solveWithLSparse(system.eps, system.b);
  solveWithUSparse(system, keep);
  if (usesEtas()) applyEtasRightSparse(system.eps, system.x);
}

template <class R>
void CLUFactorBase<R>::solveSparseUnlisted(System& system) {
  solveWithLSparse(system.eps, system.b);
  solveWithUSparseUnlisted(system);
  if (usesEtas()) applyEtasRightUnlisted(system.x.val);
}

template <class R>
void CLUFactorBase<R>::solveDenseForUpdate(double eps, Listed& x, R* b, Listed& keep) {
  solveWithL(b);
  std::copy_n(b, dimension, keep.val);
  listEntries(keep, dimension, 0.0);
  if (usesEtas()) {
    solveWithU(x.val, b);
    applyEtasRight(x.val);
  } else {
    solveWithUListed(eps, x, b);
  }
}

/// The clock that the limit refers to stands still during a solve, so one look at it is enough.
template <class R>
bool CLUFactorBase<R>::abandonAtTimeLimit(R* b) {
  if (!isExact<R> || timeLimit < 0) return false;
  if (std::all_of(b, b + dimension, [](const R& x) { return isZero(x); }) || !timeLimitHit()) return false;
  std::for_each(b, b + dimension, [](R& x) { setZero(x); });
  return true;
}

template <class R>
void CLUFactorBase<R>::solveWithL(R* b) {
  for (int k = 0; k < l.factorVectors; ++k) {
    Operand value = b[l.vectorRow[k]];
    if (!isZero(value)) subtractLine<R>(b, value, l.vector(k));
  }
  if (usesEtas()) return;
  R sum = 0;
  for (int k = l.factorVectors; k < l.vectorCount; ++k) transformByRow(b, l.vectorRow[k], l.vector(k), sum);
}

/// Lists b anew: an entry goes on the list when its turn comes, since nothing changes it after that. One pass over b
/// lists the rows before L's first position, where L is the identity, and sets the positions of the others aside. The
/// heap and the dense walk compute the same values and the same list, so the choice between them is one of cost
/// alone: a b that the heap would give up at its first position goes to the walk at once, and its positions are never
/// queued.
template <class R>
void CLUFactorBase<R>::solveWithLSparse(double eps, Listed& b) {
  R* const values = b.val;
  int* const list = b.idx;
  const int* const positionOf = l.rowPosition.data();
  const int first = l.firstPosition;
  const int listed = b.count;
  int* const due = indexScratch.data();
  int dueCount = 0;
  int lowest = dimension;
  int count = 0;
  for (int j = 0; j < listed; ++j) {
    const int row = list[j];
    const int position = positionOf[row];
    if (position >= first) {
      due[dueCount++] = position;
      lowest = std::min(lowest, position);
    } else if (!isZero(values[row])) {
      list[count++] = row;
    }
  }
  const bool walksAtOnce = dueCount > 0 && hasTurnedDense(dueCount - 1, dimension - lowest);

  MinHeap pending(heapStorage);
  if (!walksAtOnce) {
    for (int j = 0; j < dueCount; ++j) pushMinHeap(pending, due[j]);
  }
  int denseFrom = walksAtOnce ? lowest : dimension;
  while (!pending.isEmpty()) {
    const int position = popMinHeap(pending);
    if (hasTurnedDense(pending.size(), dimension - position)) {
      denseFrom = position;
      break;
    }
    const int row = l.rowOrder[position];
    Operand value = values[row];
    list[count] = row;
    count += !isZero(value);
    if (exceeds(value, eps)) subtractLine<R>(values, value, l.columnAt(position), pending, positionOf, 0.0);
  }
  b.count = count;
  finishLDensely(eps, b, denseFrom);
  if (!usesEtas()) applyRowEtasSparse(eps, b);
}

/// The walk through L from `position` on. It goes in blocks, as U's walk does, and for the same reason.
template <class R>
void CLUFactorBase<R>::finishLDensely(double eps, Listed& b, int position) {
  if constexpr (isExact<R>) {
    b.count = skipZerosInLWalk(eps, b, position, dimension);
  } else {
    b.count = walkInBlocks(
        position, dimension, b.count,
        [&](int from, int to, int count) {
          return walkLThroughZeros(eps, {b.val, b.idx, count}, from, to);
        },
        [&](int from, int to, int count) {
          return skipZerosInLWalk(eps, {b.val, b.idx, count}, from, to);
        });
  }
}

/// The walk from `position` up to the one before `end`, skipping each row whose value is zero. Returns the new count.
template <class R>
int CLUFactorBase<R>::skipZerosInLWalk(double eps, Listed b, int position, int end) {
  for (; position < end; ++position) {
    const int row = l.rowOrder[position];
    Operand value = b.val[row];
    if (isZero(value)) continue;
    b.idx[b.count++] = row;
    if (exceeds(value, eps)) subtractLine<R>(b.val, value, l.columnAt(position));
  }
  return b.count;
}

/// The same in floating point, with no branch on the values.
template <class R>
int CLUFactorBase<R>::walkLThroughZeros(double eps, Listed b, int position, int end) {
  for (; position < end; ++position) {
    const int row = l.rowOrder[position];
    const double value = b.val[row];
    b.idx[b.count] = row;
    b.count += static_cast<int>(!isZero(value));
    subtractLine<R>(b.val, exceeds(value, eps) ? value : 0.0, l.columnAt(position));
  }
  return b.count;
}

/// Each row transformation of the updates subtracts a dot product with b. A sparse b meets few of them: those that read
/// one of its nonzeros, or one that an earlier transformation made. Found through the readers of the rows, they are
/// applied in their order, and each sums only the terms that the search for readers marked, whose rows are nonzero:
/// a long transformation that reads a few nonzeros of b then costs those few. A b with more nonzeros than the
/// transformations have entries takes every dot product instead.
template <class R>
void CLUFactorBase<R>::applyRowEtasSparse(double eps, Listed& b) {
  const int first = l.factorVectors;
  const int end = l.vectorCount;
  R sum = 0;
  if (b.count >= l.begin[end] - l.begin[first]) {
    for (int k = first; k < end; ++k) {
      setDotProduct(sum, l.vector(k), b.val);
      if (exceeds(sum, eps)) subtractFromEntry(b, l.vectorRow[k], sum, eps);
    }
    return;
  }

  indexRowEtas();
  for (int j = 0, count = b.count; j < count; ++j) {
    if (!isZero(b.val[b.idx[j]])) markRowEtaReaders(b.idx[j], first - 1);
  }
  std::uint64_t* const due = rowEtaReaders.due.data();
  for (int word = 0; word * 64 < end - first; ++word) {
    while (due[word] != 0) {
      const int k = first + word * 64 + std::countr_zero(due[word]);
      due[word] &= due[word] - 1;
      sumMarkedTerms(sum, l, rowEtaReaders.marked.data(), k, b.val);
      if (!exceeds(sum, eps)) continue;
      const int row = l.vectorRow[k];
      const bool wasZero = isZero(b.val[row]);
      subtractFromEntry(b, row, sum, eps);
      if (wasZero && !isZero(b.val[row])) markRowEtaReaders(row, k);
    }
  }
}

/// Indexes the row transformations that have come since the last solve.
template <class R>
void CLUFactorBase<R>::indexRowEtas() {
  RowEtaReaders& readers = rowEtaReaders;
  const int base = l.begin[l.factorVectors];
  const auto nodes = static_cast<std::size_t>(l.begin[l.vectorCount] - base);
  if (readers.vector.size() < nodes) {
    readers.vector.resize(roomFor(static_cast<int>(nodes)));
    readers.older.resize(readers.vector.size());
  }
  for (int k = readers.indexed; k < l.vectorCount; ++k) {
    for (int slot = l.begin[k]; slot < l.begin[k + 1]; ++slot) {
      const int node = slot - base;
      readers.vector[node] = k;
      readers.older[node] = std::exchange(readers.newest[l.idx[slot]], node);
    }
  }
  readers.indexed = l.vectorCount;
  readers.due.resize(static_cast<std::size_t>(l.vectorCount - l.factorVectors) / 64 + 1);
  if (readers.marked.size() < nodes / 64 + 1) readers.marked.resize(readers.vector.size() / 64 + 1);
}

/// Marks as due the transformations after `after` that read the row, and marks their entries in the row.
template <class R>
void CLUFactorBase<R>::markRowEtaReaders(int row, int after) {
  const RowEtaReaders& readers = rowEtaReaders;
  std::uint64_t* const due = rowEtaReaders.due.data();
  std::uint64_t* const marked = rowEtaReaders.marked.data();
  for (int node = readers.newest[row]; node >= 0 && readers.vector[node] > after; node = readers.older[node]) {
    setBit(due, readers.vector[node] - l.factorVectors);
    setBit(marked, node);
  }
}

template <class R>
void CLUFactorBase<R>::solveWithU(R* x, R* b) {
  [[maybe_unused]] std::conditional_t<isExact<R>, RationalSum, double> sum;
  for (int position = positionCount() - 1; position >= 0; --position) {
    const int row = pivotRowAt[position];
    if (row == vacant) continue;
    if constexpr (isExact<R>) subtractDotProduct(b[row], u.row.line(row), x, sum);
    if (isZero(b[row])) continue;
    const PivotView pivot = columnPivot(position);
    const Operand value = takeProductOfRow(x[pivot.col], b[row], pivot.reciprocal);
    if constexpr (!isExact<R>) subtractLine<R>(b, value, pivot.line);
  }
}

template <class R>
void CLUFactorBase<R>::solveWithUListed(double eps, Listed& x, R* b) {
  x.count = 0;
  finishUDensely(eps, x, b, positionCount() - 1);
}

/// Whether an entry of b is zero follows no pattern where b is dense, and a branch on it then goes the wrong way so
/// often that it costs more than the work it spares: a pivot whose b is zero may as well take its product and subtract
/// its column, which changes no value. Where b is sparse the branch is right nearly always and spares the work. So in
/// floating point the walk goes in blocks of positions, and takes each block in the form that suits the share of
/// nonzeros that the block before it had.
template <class R>
void CLUFactorBase<R>::finishUDensely(double eps, Listed& x, R* b, int position) {
  if constexpr (isExact<R>) {
    x.count = skipZerosInUWalk<false>(eps, x, b, position, -1);
  } else if (positionCount() >= recordsAskedAheadFrom) {
    x.count = walkUInBlocks<true>(eps, x, b, position);
  } else {
    x.count = walkUInBlocks<false>(eps, x, b, position);
  }
}

/// `AsksAhead` holds for the whole walk, so the loop that skips zeros carries no test of it.
template <class R>
template <bool AsksAhead>
int CLUFactorBase<R>::walkUInBlocks(double eps, const Listed& x, R* b, int position) {
  return walkInBlocks(
      position, -1, x.count,
      [&](int from, int to, int count) {
        return walkUThroughZeros(eps, {x.val, x.idx, count}, b, from, to);
      },
      [&](int from, int to, int count) {
        return skipZerosInUWalk<AsksAhead>(eps, {x.val, x.idx, count}, b, from, to);
      });
}

/// The walk from `position` down to the one after `end`, skipping each pivot whose b is zero. Returns the new count.
template <class R>
template <bool AsksAhead>
int CLUFactorBase<R>::skipZerosInUWalk(double eps, Listed x, R* b, int position, int end) {
  for (; position > end; --position) {
    if constexpr (AsksAhead) askForRecordAhead(position);
    const int row = pivotRowAt[position];
    if (row == vacant || isZero(b[row])) continue;
    const PivotView pivot = columnPivot(position);
    const Operand value = takeProductOfRow(x.val[pivot.col], b[row], pivot.reciprocal);
    if (exceeds(value, eps)) [[likely]] {
      x.idx[x.count++] = pivot.col;
      subtractLine<R>(b, value, pivot.line);
    } else {
      setZero(x.val[pivot.col]);
    }
  }
  return x.count;
}

/// The same in floating point, with no branch on b.
template <class R>
int CLUFactorBase<R>::walkUThroughZeros(double eps, Listed x, R* b, int position, int end) {
  for (; position > end; --position) {
    const int row = pivotRowAt[position];
    if (row == vacant) continue;
    const PivotView pivot = columnPivot(position);
    const double product = takeProductOfRow(x.val[pivot.col], b[row], pivot.reciprocal);
    const bool kept = exceeds(product, eps);
    const double value = kept ? product : 0.0;
    x.val[pivot.col] = value;
    x.idx[x.count] = pivot.col;
    x.count += static_cast<int>(kept);
    subtractLine<R>(b, value, pivot.line);
  }
  return x.count;
}

/// Lists x from the last position to the first. A pivot waits on a chain of loads, from its record to b and the first
/// entries of its column; asking for those of the next pivot while this one's column is subtracted lets the two chains
/// overlap. A b that already fills more than a fifth of the positions goes to the walk at once: the heap would give it
/// up at about its first pivot, and queueing its positions would be wasted.
template <class R>
void CLUFactorBase<R>::solveWithUSparse(System& system, Listed* keep) {
  const double eps = system.eps;
  R* const b = system.b.val;
  R* const result = system.x.val;
  int* const list = system.x.idx;
  const int* const positionOf = positionOfRow.data();

  if (hasTurnedDense(system.b.count, dimension)) {
    NoQueue unqueued;
    queueNonNegligible(unqueued, system.b, keep, positionOf, eps);
    system.x.count = 0;
    finishUDensely(eps, system.x, b, positionCount() - 1);
    return;
  }

  MaxHeap pending(heapStorage);
  PrefetchingQueue<R, MaxHeap> queue(pending, uPivots.data());
  queueNonNegligible(queue, system.b, keep, positionOf, eps);

  int count = 0;
  int denseFrom = -1;
  while (!pending.isEmpty()) {
    const int position = popMaxHeap(pending);
    if (!pending.isEmpty()) prefetchPivot(pending.top(), b);
    const PivotView pivot = columnPivot(position);
    const Operand value = takeProductOfRow(result[pivot.col], b[pivot.row], pivot.reciprocal);
    if (!exceeds(value, eps)) [[unlikely]] {
      setZero(result[pivot.col]);
      continue;
    }
    list[count++] = pivot.col;
    subtractLine<R>(b, value, pivot.line, queue, positionOf, eps);
    if (hasTurnedDense(pending.size(), stageOfPosition(position))) {
      denseFrom = position - 1;
      break;
    }
  }
  system.x.count = count;
  finishUDensely(eps, system.x, b, denseFrom);
}

/// Asks for what the pivot at the position will read. The guess of the next position is wrong when the current column
/// makes a nonzero between the two, which is rare and costs nothing but the wasted requests.
template <class R>
void CLUFactorBase<R>::prefetchPivot(int position, const R* b) const {
  if constexpr (!isExact<R>) {
    const UPivot& pivot = uPivots[position];
    __builtin_prefetch(b + pivot.row);
    __builtin_prefetch(u.col.idx.data() + pivot.colBegin);
    __builtin_prefetch(u.col.val.data() + pivot.colBegin);
  }
}

/// The walk that skips zeros reads a pivot's record only where b is nonzero, so the load of the record waits behind the
/// test of b, and behind the branch on it where that goes the wrong way. The positions to come are known, and asking
/// for their records ahead takes a fifth off that walk on the largest network problems. Where the records stay in the
/// cache, the requests only cost time, and the walk without a branch reads every record, so its loads need no help.
template <class R>
void CLUFactorBase<R>::askForRecordAhead(int position) const {
  constexpr int ahead = 16;
  if (position >= ahead) __builtin_prefetch(uPivots.data() + position - ahead);
}

template <class R>
void CLUFactorBase<R>::solveWithUSparseUnlisted(System& system) {
  System listed{{system.x.val, indexScratch.data()}, system.b, system.eps};
  if (hasTurnedDense(system.b.count, dimension)) {
    solveWithUListed(system.eps, listed.x, system.b.val);
  } else {
    solveWithUSparse(listed);
  }
}

template <class R>
void CLUFactorBase<R>::applyEtasRight(R* x) {
  R factor = 0;
  for (int k = l.factorVectors; k < l.vectorCount; ++k) transformByColumn(x, l.vectorRow[k], l.vector(k), factor);
}

template <class R>
void CLUFactorBase<R>::applyEtasRightSparse(double eps, Listed& x) {
  R factor = 0;
  for (int k = l.factorVectors; k < l.vectorCount; ++k) {
    if (!exceeds(x.val[l.vectorRow[k]], eps)) continue;
    factor = x.val[l.vectorRow[k]];
    subtractLine<R>(x, factor, l.vector(k), 0.0);
  }
}

template <class R>
void CLUFactorBase<R>::sortList(double eps, Listed& x) {
  dropNegligible(x, eps);
  MinHeap indices(heapStorage);
  for (int j = 0; j < x.count; ++j) pushMinHeap(indices, x.idx[j]);
  for (int j = 0; j < x.count; ++j) x.idx[j] = popMinHeap(indices);
}

// Member by member, as the end of clufactor.h explains.
// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type, as in R*
#define DORVAN_INSTANTIATE_SOLVE(R)                                                  \
  template void CLUFactorBase<R>::solveDense(R*, R*);                                \
  template void CLUFactorBase<R>::solveSparseForUpdate(System&, Listed*);            \
  template void CLUFactorBase<R>::solveSparseUnlisted(System&);                      \
  template void CLUFactorBase<R>::solveDenseForUpdate(double, Listed&, R*, Listed&); \
  template bool CLUFactorBase<R>::abandonAtTimeLimit(R*);                            \
  template void CLUFactorBase<R>::solveWithL(R*);                                    \
  template void CLUFactorBase<R>::solveWithLSparse(double, Listed&);                 \
  template void CLUFactorBase<R>::finishLDensely(double, Listed&, int);              \
  template void CLUFactorBase<R>::applyRowEtasSparse(double, Listed&);               \
  template void CLUFactorBase<R>::indexRowEtas();                                    \
  template void CLUFactorBase<R>::markRowEtaReaders(int, int);                       \
  template void CLUFactorBase<R>::solveWithU(R*, R*);                                \
  template void CLUFactorBase<R>::solveWithUListed(double, Listed&, R*);             \
  template void CLUFactorBase<R>::finishUDensely(double, Listed&, R*, int);          \
  template void CLUFactorBase<R>::solveWithUSparse(System&, Listed*);                \
  template void CLUFactorBase<R>::solveWithUSparseUnlisted(System&);                 \
  template void CLUFactorBase<R>::applyEtasRight(R*);                                \
  template void CLUFactorBase<R>::applyEtasRightSparse(double, Listed&);             \
  template void CLUFactorBase<R>::sortList(double, Listed&);
// NOLINTEND(bugprone-macro-parentheses)

DORVAN_INSTANTIATE_SOLVE(double)
DORVAN_INSTANTIATE_SOLVE(Rational)
#undef DORVAN_INSTANTIATE_SOLVE

}  // namespace dorvan
