// x^T B = b^T: the etas, U by rows from the first position on, the row transformations, and L by rows from the last
// position back. The vectors of the updates are applied newest first, and transposing exchanges their two kinds.

#include <algorithm>
#include <optional>

#include "dorvan/lu/clufactor.h"
#include "dorvan/lu/kernels.h"
#include "dorvan/support/messages.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

using namespace lu;

namespace {

/// A sparse solve goes through L densely when its nonzeros and the vectors of L exceed this share of the dimension.
constexpr double denseLShare = 0.1;

/// The vectors that receive a cover of their nonzeros use none that holds more than this share of their dimension
/// (one in so many); they scan all their values instead.
constexpr int largestUsefulCoverShare = 8;

/// A sparse transposed pass, through U or through L with a list, gives up its heap when more than a twentieth of the
/// positions left are due: the walk that follows spends a few instructions on each position, the heap many more on
/// each entry and on the fill that its row brings. On the large network problems a twentieth took the fewest
/// instructions, a fifth hardly fewer than the heap alone, since their results fill in only towards the end.
constexpr bool hasTurnedDenseTransposed(int pending, int positionsLeft) { return pending > positionsLeft / 20; }

/// After marking has given up, a solve for some entries waits one whole solve before it marks again, and each give-up
/// in a row doubles that wait and adds one, up to this many solves. On the smaller network problems marking gives up
/// nearly every time, and it then tries once in sixteen solves; on the largest it mostly succeeds, and one give-up
/// says little about the next solve.
constexpr int mostSolvesBeforeMarkingAgain = 15;
/// And after this many marked solves, one solve of the whole vector counts again what it reaches.
constexpr int markedSolvesBetweenWholeOnes = 64;

/// A bound that a sane value stays below. Its code, line and text together are the warning's fixed wording.
struct ValueCheck {
  const char* code = "";
  int line = 0;
  const char* expression = "";
  double bound = 1e40;
};

constexpr ValueCheck valueRead{"WSOLVE01", 3711, "dvnAbs( x ) < 1e40"};
constexpr ValueCheck rightSide{"WSOLVE02", 3712, "dvnAbs( vec[c] ) < 1e40"};
constexpr ValueCheck diagonal{"WSOLVE03", 3722, "dvnAbs( diag[r] ) < 1e40"};
constexpr ValueCheck quotient{"WSOLVE04", 3727, "dvnAbs( x ) < 1e40"};
constexpr ValueCheck rowEntry{"WSOLVE05", 3733, "dvnAbs( u.row.val[m] ) < 1e40"};
constexpr ValueCheck targetBefore{"WSOLVE06", 3734, "dvnAbs( vec[u.row.idx[m]] ) < infinity", infinity};
constexpr ValueCheck targetAfter{"WSOLVE07", 3736, "dvnAbs( vec[u.row.idx[m]] ) < 1e40"};
constexpr ValueCheck valueUsed{"WSOLVE08", 3740, "dvnAbs( y ) < 1e40"};

[[gnu::cold, gnu::noinline]] void warn(const ValueCheck& failed) {
  logError(failed.code, " failed assertion on line ", failed.line, " in file src/clufactor: ", failed.expression, '\n');
}

inline void check(const ValueCheck& valueCheck, double value) {
  if (!(std::abs(value) < valueCheck.bound)) warn(valueCheck);
}

/// x[row] = b[col] / the pivot, consuming b[col], and listed unless it is zero; b[col] is not negligible. Returns
/// the value for the rest of the row, from a register: read back from x, it would wait on the store to b, which the
/// compiler cannot tell apart from x.
template <class R>
Operand<R> solveForPivot(Listed<R>& x, int row, R& rightSide, const R& reciprocal) {
  Operand<R> value = takeProductOfRow(x.val[row], rightSide, reciprocal);
  x.idx[x.count] = row;
  x.count += !isZero(value);
  return value;
}

/// Clears a negligible right side and says so: its pivot then passes nothing on, and x stays zero there.
template <class R>
bool clearsNegligible(R& rightSide, double eps) {
  if (exceeds(rightSide, eps)) [[likely]]
    return false;
  setZero(rightSide);
  return true;
}

/// One step through U: solves for x, consuming b[col], and passes the result on to the rest of the row.
template <class R>
void substitute(R& x, R* b, int col, const R& reciprocal, Line<R> row) {
  takeProduct(x, b[col], reciprocal);
  subtractLine<R>(b, x, row);
}

void substituteChecked(double& x, double* b, int col, double reciprocal, Line<double> row) {
  const double value = std::exchange(b[col], 0.0);
  const double result = x = value * reciprocal;
  check(valueRead, value);
  check(rightSide, value);
  check(diagonal, reciprocal);
  check(quotient, result);
  for (int j = 0; j < row.length; ++j) {
    double& target = b[row.idx[j]];
    check(rowEntry, row.val[j]);
    check(targetBefore, target);
    target -= result * row.val[j];
    check(targetAfter, target);
  }
  check(valueUsed, value);
}

/// The dense end of a pass through L that keeps a cover. It walks only the rows that have entries, as
/// finishLTransposedDensely does, from `start` down, where a walk over every position would also look at the rest.
/// Since a row of L reaches only rows before it, whatever turns from zero to nonzero on the way is listed as it does,
/// which may list a row twice: the cover may repeat. `start` is the record after the first row to walk. Returns the
/// count of the cover, or nothing once it would pass the limit, and `start` is then the record after the row that the
/// walk has come to.
template <class R>
std::optional<int> coverLTransposed(const LFile<R>& l, R* x, const typename LFile<R>::RowStart*& start, int* list,
                                    int count, int limit) {
  for (const auto* const first = l.rowStarts.data(); start != first; --start) {
    const auto* const current = start - 1;
    Operand<R> value = x[current->row];
    if (isZero(value)) continue;
    const Line<R> row = l.rowFrom(current);
    if (count + row.length > limit) return std::nullopt;
    count = subtractLineListingFill(x, value, row, list, count);
  }
  return count;
}

}  // namespace

template <class R>
void CLUFactorBase<R>::solveTransposedDense(R* x, R* b) {
  if (abandonAtTimeLimit(b)) return;
  solveTransposedDenseUpToL(x, b);
  solveWithLTransposed(x);
}

template <class R>
void CLUFactorBase<R>::solveTransposedDenseListed(double eps, Listed& x, R* b) {
  solveTransposedDenseUpToL(x.val, b);
  solveWithLTransposedListed(eps, x);
}

template <class R>
void CLUFactorBase<R>::solveTransposedDenseUpToL(R* x, R* b) {
  if (usesEtas()) applyEtasTransposed(b);
  solveWithUTransposed(x, b);
  if (!usesEtas()) applyRowEtasTransposed(x);
}

template <class R>
void CLUFactorBase<R>::solveTransposed(System& system) {
  solveTransposedUpToL(system);
  if (!isExact<R> && system.x.count + l.factorVectors > denseLShare * dimension) {
    solveWithLTransposedFromList(system);
  } else {
    solveWithLTransposedSparse(system.eps, system.x);
  }
}

template <class R>
void CLUFactorBase<R>::solveTransposedListed(System& system) {
  solveTransposedUpToL(system);
  solveWithLTransposedSparse(system.eps, system.x);
}

template <class R>
void CLUFactorBase<R>::solveTransposedUpToL(System& system) {
  if (usesEtas()) applyEtasTransposedSparse(system.eps, system.b);
  solveWithUTransposedSparse(system);
  if (!usesEtas()) applyRowEtasTransposedSparse(system.eps, system.x);
}

template <class R>
void CLUFactorBase<R>::solveTransposedSparseUnlisted(System& system) {
  if (usesEtas()) applyEtasTransposedSparse(system.eps, system.b);
  const bool wantsCover = system.x.idx != nullptr;
  wantsCover ? solveWithUTransposedSparse(system) : solveWithUTransposedSparseUnlisted(system);
  wantedMarks.lastReach = system.x.count;
  if (wantsCover && system.x.count < denseLShare * dimension) {
    if (!usesEtas()) applyRowEtasTransposedSparse(0.0, system.x);
    solveWithLTransposedFromList(system);
  } else {
    if (!usesEtas()) applyRowEtasTransposedUnlisted(system.x.val);
    solveWithLTransposedUnlisted(system.x.val);
  }
  system.x.count = 0;
}

// The rows that are wanted call for the rows that L gathers into them, and these for the positions of U whose results
// the row transformations and then L read. Only those positions are solved for, and only those rows pass through L.
// Each wanted entry then meets the same operations in the same order as in a solve of the whole vector, since every
// row and position that adds to it is marked.
//
// Marking costs about as much for each position as solving does, so it pays only where fewer positions lead to the
// wanted rows than the right side reaches. The last whole solve tells how many that is. A list of more than half as
// many rows is solved for whole at once, as readsWantedRows says. A shorter one is marked from; marking gives up
// beyond the count, and then waits the longer before it tries again, the more often it has given up in a row. Now and
// then a whole solve brings the count up to date.
template <class R>
void CLUFactorBase<R>::solveTransposedUnlistedAt(System& system, std::span<const int> wanted) {
  WantedMarks& marks = wantedMarks;
  if (wanted.empty() || !readsWantedRows(static_cast<int>(wanted.size()))) {
    marks.wholeSolves = std::max(marks.wholeSolves - 1, 0);
    solveTransposedSparseUnlisted(system);
    return;
  }
  const int lowest = lowestPositionReached(system.b);
  if (!markRowsThatReachWanted(wanted, lowest, marks.lastReach) ||
      !markPositionsThatReachWanted(lowest, marks.lastReach)) {
    clearWantedMarks();
    marks.wholeSolves = marks.nextWait = std::min(2 * marks.nextWait + 1, mostSolvesBeforeMarkingAgain);
    solveTransposedSparseUnlisted(system);
    return;
  }
  marks.nextWait = 0;
  if (++marks.markedSolves == markedSolvesBetweenWholeOnes) {
    marks.markedSolves = 0;
    marks.wholeSolves = 1;
  }
  solveWithUTransposedAtMarks(system);
  applyRowEtasTransposedUnlisted(system.x.val);
  solveWithLTransposedAtMarks(system.x.val);
  clearWantedMarks();
  system.x.count = 0;
}

/// Marks the wanted rows, the rows whose values L passes on to a marked row, and those whose values a row
/// transformation passes on to one. A row of L at position p gathers from the entries of L's column at p. Gives up,
/// false, once more than `limit` of the rows marked lie at positions of U from `lowest` on, since the marking of
/// positions, which starts from these, would then give up at once.
template <class R>
bool CLUFactorBase<R>::markRowsThatReachWanted(std::span<const int> wanted, int lowest, int limit) {
  WantedMarks& marks = wantedMarks;
  if (std::ssize(marks.rows) != dimension) marks.rows.assign(dimension, 0);
  std::uint8_t* const marked = marks.rows.data();
  Array<int>& rows = marks.rowList;
  int reached = 0;
  const auto mark = [&](int row) {
    if (marked[row] != 0) return;
    marked[row] = 1;
    rows.push_back(row);
    if (positionOfRow[row] >= lowest) ++reached;
  };
  for (const int row : wanted) mark(row);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (reached > limit) return false;
    const int position = l.rowPosition[rows[k]];
    if (position < l.firstPosition) continue;
    const Line<R> column = l.columnAt(position);
    for (int j = 0; j < column.length; ++j) mark(column.idx[j]);
  }
  // The row transformations act before L, the newest first, so a row is wanted before them if a later one reads it.
  for (int k = l.factorVectors; k < l.vectorCount; ++k) {
    const Line<R> vector = l.vector(k);
    const bool isRead = std::any_of(vector.idx, vector.idx + vector.length, [&](int i) { return marked[i] != 0; });
    if (isRead) mark(l.vectorRow[k]);
  }
  return reached <= limit;
}

/// The first position of U that a transposed solve of `b` reaches.
template <class R>
int CLUFactorBase<R>::lowestPositionReached(const Listed& b) const {
  int lowest = positionCount();
  for (int j = 0; j < b.count; ++j) lowest = std::min(lowest, positionOfCol[b.idx[j]]);
  return lowest;
}

/// Marks the positions of the marked rows, and those that U's columns lead to from there, down to `lowest`, the first
/// position that the right side reaches. Gives up, false, once it has marked more than `limit`.
template <class R>
bool CLUFactorBase<R>::markPositionsThatReachWanted(int lowest, int limit) {
  WantedMarks& marks = wantedMarks;
  if (std::ssize(marks.positions) < positionCount()) marks.positions.assign(positionCount(), 0);
  std::uint8_t* const marked = marks.positions.data();
  Array<int>& positions = marks.positionList;
  const auto mark = [&](int row) {
    const int position = positionOfRow[row];
    if (position < lowest || marked[position] != 0) return;
    marked[position] = 1;
    positions.push_back(position);
  };
  for (const int row : marks.rowList) mark(row);
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (std::ssize(positions) > limit) return false;
    // The positions come in the order marked, so the records of those a little further on are known: ask for them,
    // and for the columns of those whose records should have arrived. Each would otherwise wait on a miss.
    if constexpr (!isExact<R>) {
      if (k + 8 < positions.size()) __builtin_prefetch(uPivots.data() + positions[k + 8]);
      if (k + 4 < positions.size()) __builtin_prefetch(u.col.idx.data() + uPivots[positions[k + 4]].colBegin);
    }
    const Line<R> column = columnPivot(positions[k]).line;
    for (int j = 0; j < column.length; ++j) mark(column.idx[j]);
  }
  return std::ssize(positions) <= limit;
}

/// The heap pass of solveWithUTransposedSparse at the marked positions alone. The others' results reach no wanted
/// entry: their right sides are cleared at the start, and no row passes anything on to them. The heap stays small, and
/// never turns to a walk.
template <class R>
void CLUFactorBase<R>::solveWithUTransposedAtMarks(System& system) {
  R* const b = system.b.val;
  Listed x = system.x;
  x.count = 0;
  const std::uint8_t* const marked = wantedMarks.positions.data();
  const int* const positionOf = positionOfCol.data();
  MinHeap pending(heapStorage);
  PrefetchingQueue<R, MinHeap> queue(pending, uPivots.data());
  for (int j = 0; j < system.b.count; ++j) {
    const int col = system.b.idx[j];
    if (marked[positionOf[col]] != 0) {
      queue.push(positionOf[col]);
    } else {
      setZero(b[col]);
    }
  }
  while (!pending.isEmpty()) {
    const int position = popMinHeap(pending);
    if (!pending.isEmpty()) prefetchRowPivot(pending.top(), b);
    const PivotView pivot = rowPivot(position);
    if (clearsNegligible(b[pivot.col], system.eps)) [[unlikely]]
      continue;
    Operand value = solveForPivot(x, pivot.row, b[pivot.col], pivot.reciprocal);
    subtractLineAtMarks(b, value, pivot.line, queue, positionOf, marked, system.eps);
  }
  system.x.count = x.count;
}

/// finishLTransposedDensely at the marked rows alone, in the same order.
template <class R>
void CLUFactorBase<R>::solveWithLTransposedAtMarks(R* x) {
  const int* const positionOf = l.rowPosition.data();
  MaxHeap pending(heapStorage);
  for (const int row : wantedMarks.rowList) {
    if (positionOf[row] > l.firstPosition) pending.push(positionOf[row]);
  }
  while (!pending.isEmpty()) {
    const int position = popMaxHeap(pending);
    Operand value = x[l.rowOrder[position]];
    if (!isZero(value)) subtractLine<R>(x, value, l.rowAt(position));
  }
}

template <class R>
void CLUFactorBase<R>::clearWantedMarks() {
  WantedMarks& marks = wantedMarks;
  for (const int row : marks.rowList) marks.rows[row] = 0;
  for (const int position : marks.positionList) marks.positions[position] = 0;
  marks.rowList.clear();
  marks.positionList.clear();
}

template <class R>
void CLUFactorBase<R>::solveWithUTransposed(R* x, R* b, bool checked) {
  for (int position = 0, end = positionCount(); position < end; ++position) {
    const int col = pivotColAt[position];
    if (col == vacant || isZero(b[col])) continue;
    const PivotView pivot = rowPivot(position);
    if constexpr (!isExact<R>) {
      if (checked) {
        substituteChecked(x[pivot.row], b, col, pivot.reciprocal, pivot.line);
        continue;
      }
    }
    substitute(x[pivot.row], b, col, pivot.reciprocal, pivot.line);
  }
}

template <class R>
void CLUFactorBase<R>::solveWithUTransposedSparse(System& system) {
  const double eps = system.eps;
  R* const b = system.b.val;
  Listed x = system.x;
  x.count = 0;
  const int* const positionOf = positionOfCol.data();
  MinHeap pending(heapStorage);
  PrefetchingQueue<R, MinHeap> queue(pending, uPivots.data());
  pushAll(queue, system.b, positionOf);

  const int end = positionCount();
  int denseFrom = end;
  while (!pending.isEmpty()) {
    const int position = popMinHeap(pending);
    if (!pending.isEmpty()) prefetchRowPivot(pending.top(), b);
    const PivotView pivot = rowPivot(position);
    if (clearsNegligible(b[pivot.col], eps)) [[unlikely]]
      continue;
    Operand value = solveForPivot(x, pivot.row, b[pivot.col], pivot.reciprocal);
    subtractLine<R>(b, value, pivot.line, queue, positionOf, eps);
    if (hasTurnedDenseTransposed(pending.size(), end - position)) {
      denseFrom = pending.top();
      break;
    }
  }
  system.x.count = x.count;
  finishUTransposedDensely(system, denseFrom);
}

/// The walk over the positions that follows the heap in a transposed pass through U. It drops what the heap pass
/// drops, so the values are those that the heap pass would have computed.
template <class R>
void CLUFactorBase<R>::finishUTransposedDensely(System& system, int position) {
  const double eps = system.eps;
  R* const b = system.b.val;
  Listed x = system.x;
  for (const int end = positionCount(); position < end; ++position) {
    const int col = pivotColAt[position];
    if (col == vacant || isZero(b[col])) continue;
    if (clearsNegligible(b[col], eps)) [[unlikely]]
      continue;
    const PivotView pivot = rowPivot(position);
    Operand value = solveForPivot(x, pivot.row, b[col], pivot.reciprocal);
    subtractLineAbove<R>(b, value, pivot.line, eps);
  }
  system.x.count = x.count;
}

template <class R>
void CLUFactorBase<R>::solveWithUTransposedSparseUnlisted(System& system) {
  System listed{{system.x.val, indexScratch.data()}, system.b, system.eps};
  solveWithUTransposedSparse(listed);
}

template <class R>
void CLUFactorBase<R>::applyRowEtasTransposed(R* x) {
  R factor = 0;
  for (int k = l.vectorCount - 1; k >= l.factorVectors; --k) transformByColumn(x, l.vectorRow[k], l.vector(k), factor);
}

template <class R>
void CLUFactorBase<R>::applyRowEtasTransposedSparse(double eps, Listed& x) {
  Listed local = x;
  for (int k = l.vectorCount - 1, last = l.factorVectors; k >= last; --k) {
    Operand value = local.val[l.vectorRow[k]];
    if (!isZero(value)) subtractLine<R>(local, value, l.vector(k), eps);
  }
  x = local;
}

template <class R>
void CLUFactorBase<R>::applyEtasTransposed(R* b) {
  R sum = 0;
  for (int k = l.vectorCount - 1; k >= l.factorVectors; --k) transformByRow(b, l.vectorRow[k], l.vector(k), sum);
}

template <class R>
void CLUFactorBase<R>::applyEtasTransposedSparse(double eps, Listed& b) {
  // A zero that the caller has listed would be listed again.
  dropNegligible(b, 0.0);
  R sum = 0;
  for (int k = l.vectorCount - 1; k >= l.factorVectors; --k) {
    setDotProduct(sum, l.vector(k), b.val);
    if (!isZero(sum)) subtractFromEntry(b, l.vectorRow[k], sum, eps);
  }
}

template <class R>
void CLUFactorBase<R>::solveWithLTransposed(R* x) {
  if constexpr (isExact<R>) {
    RationalSum sum;
    for (int k = l.factorVectors - 1; k >= 0; --k) subtractDotProduct(x[l.vectorRow[k]], l.vector(k), x, sum);
  } else {
    finishLTransposedDensely(x, dimension - 1);
  }
}

/// Walks the rows that have entries, from the last at or before `position` down to the first.
template <class R>
void CLUFactorBase<R>::finishLTransposedDensely(R* x, int position) {
  using RowStart = typename LFile<R>::RowStart;
  const RowStart* const first = l.rowStarts.data();
  const RowStart* start = l.rowStartAfter(position);
  while (start != first) {
    --start;
    Operand value = x[start->row];
    if (!isZero(value)) subtractLine<R>(x, value, l.rowFrom(start));
  }
}

/// The arithmetic of the dense pass, but for as long as x stays sparse its list spares the search for nonzeros. The
/// list that results covers the nonzeros, in no particular order, and x is left unlisted with that cover. A cover that
/// would be too large for its vector to use is not made. Either way the walk that ends the pass visits only the rows
/// that have entries, which costs so little that the heap gives up at a twentieth, as in the other transposed passes.
template <class R>
void CLUFactorBase<R>::solveWithLTransposedFromList(System& system) {
  Listed& x = system.x;
  R* const values = x.val;
  int* const list = x.idx;
  const int* const positionOf = l.rowPosition.data();
  const int first = l.firstPosition;
  MaxHeap pending(heapStorage);
  int count = 0;
  for (int j = 0, listed = x.count; j < listed; ++j) {
    const int row = list[j];
    if (l.isBeyondIdentity(row)) {
      pushMaxHeap(pending, positionOf[row]);
    } else {
      list[count++] = row;
    }
  }

  while (!pending.isEmpty() && !hasTurnedDenseTransposed(pending.size(), pending.top() - first)) {
    const int position = popMaxHeap(pending);
    const int row = list[count++] = l.rowOrder[position];
    subtractLine<R>(values, values[row], l.rowAt(position), pending, positionOf, 0.0);
  }
  x.count = 0;
  const int limit = dimension / largestUsefulCoverShare;
  if (!pending.isEmpty() && count + pending.size() > limit) {
    finishLTransposedDensely(values, pending.top());
    system.cover.reset();
    return;
  }
  if (pending.isEmpty()) {
    system.cover = count;
    return;
  }
  // The rows still queued go on the cover; the walk then finds what they and the rows before them become.
  const auto* start = l.rowStartAfter(pending.top());
  while (!pending.isEmpty()) list[count++] = l.rowOrder[popMaxHeap(pending)];
  system.cover = coverLTransposed(l, values, start, list, count, limit);
  if (!system.cover && start != l.rowStarts.data()) finishLTransposedDensely(values, start[-1].position);
}

template <class R>
void CLUFactorBase<R>::solveWithLTransposedListed(double eps, Listed& x) {
  listEntries(x, dimension, 0.0);
  solveWithLTransposedSparse(eps, x);
}

template <class R>
void CLUFactorBase<R>::solveWithLTransposedSparse(double eps, Listed& x) {
  R* const values = x.val;
  int* const list = x.idx;
  const int* const positionOf = l.rowPosition.data();
  const int first = l.firstPosition;
  MaxHeap pending(heapStorage);
  pushAll(pending, x, positionOf);

  int count = 0;
  while (!pending.isEmpty()) {
    const int position = popMaxHeap(pending);
    const int row = l.rowOrder[position];
    if (!exceeds(values[row], eps)) [[unlikely]] {
      setZero(values[row]);
      continue;
    }
    list[count++] = row;
    // The rows before the first position are L's identity, and after a factorization that found only singletons
    // there is nothing else: their turn only lists them.
    if (position < first) continue;
    subtractLine<R>(values, values[row], l.rowAt(position), pending, positionOf, eps);
    if (position > first && hasTurnedDenseTransposed(pending.size(), position - first)) {
      count = finishLTransposedListed(eps, x, pending.top(), count);
      // L adds nothing to the rows before the first position, so what is left of them was listed at the start.
      while (!pending.isEmpty() && pending.top() >= first) popMaxHeap(pending);
    }
  }
  std::reverse(list, list + count);
  x.count = count;
}

/// The walk from a position down to the first that takes over from the heap of `solveWithLTransposedSparse`, with
/// the values and the list that the heap would have given. Returns the count of the list.
template <class R>
int CLUFactorBase<R>::finishLTransposedListed(double eps, Listed& x, int position, int count) {
  R* const values = x.val;
  for (const int first = l.firstPosition; position >= first; --position) {
    const int row = l.rowOrder[position];
    if (isZero(values[row])) continue;
    if (exceeds(values[row], eps)) [[likely]] {
      x.idx[count++] = row;
      subtractLineAbove<R>(values, values[row], l.rowAt(position), eps);
    } else {
      setZero(values[row]);
    }
  }
  return count;
}

// Member by member, as the end of clufactor.h explains.
// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type, as in R*
#define DORVAN_INSTANTIATE_SOLVETRANSPOSED(R)                                               \
  template void CLUFactorBase<R>::solveTransposedDense(R*, R*);                             \
  template void CLUFactorBase<R>::solveTransposedDenseListed(double, Listed&, R*);          \
  template void CLUFactorBase<R>::solveTransposedDenseUpToL(R*, R*);                        \
  template void CLUFactorBase<R>::solveTransposed(System&);                                 \
  template void CLUFactorBase<R>::solveTransposedListed(System&);                           \
  template void CLUFactorBase<R>::solveTransposedUpToL(System&);                            \
  template void CLUFactorBase<R>::solveTransposedSparseUnlisted(System&);                   \
  template void CLUFactorBase<R>::solveTransposedUnlistedAt(System&, std::span<const int>); \
  template bool CLUFactorBase<R>::markRowsThatReachWanted(std::span<const int>, int, int);  \
  template int CLUFactorBase<R>::lowestPositionReached(const Listed&) const;                \
  template bool CLUFactorBase<R>::markPositionsThatReachWanted(int, int);                   \
  template void CLUFactorBase<R>::solveWithUTransposedAtMarks(System&);                     \
  template void CLUFactorBase<R>::solveWithLTransposedAtMarks(R*);                          \
  template void CLUFactorBase<R>::clearWantedMarks();                                       \
  template void CLUFactorBase<R>::solveWithUTransposed(R*, R*, bool);                       \
  template void CLUFactorBase<R>::solveWithUTransposedSparse(System&);                      \
  template void CLUFactorBase<R>::finishUTransposedDensely(System&, int);                   \
  template void CLUFactorBase<R>::solveWithUTransposedSparseUnlisted(System&);              \
  template void CLUFactorBase<R>::applyRowEtasTransposed(R*);                               \
  template void CLUFactorBase<R>::applyRowEtasTransposedSparse(double, Listed&);            \
  template void CLUFactorBase<R>::applyEtasTransposed(R*);                                  \
  template void CLUFactorBase<R>::applyEtasTransposedSparse(double, Listed&);               \
  template void CLUFactorBase<R>::solveWithLTransposed(R*);                                 \
  template void CLUFactorBase<R>::finishLTransposedDensely(R*, int);                        \
  template void CLUFactorBase<R>::solveWithLTransposedFromList(System&);                    \
  template void CLUFactorBase<R>::solveWithLTransposedListed(double, Listed&);              \
  template void CLUFactorBase<R>::solveWithLTransposedSparse(double, Listed&);              \
  template int CLUFactorBase<R>::finishLTransposedListed(double, Listed&, int, int);
// NOLINTEND(bugprone-macro-parentheses)

DORVAN_INSTANTIATE_SOLVETRANSPOSED(double)
DORVAN_INSTANTIATE_SOLVETRANSPOSED(Rational)
#undef DORVAN_INSTANTIATE_SOLVETRANSPOSED

}  // namespace dorvan
