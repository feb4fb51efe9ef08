#pragma once

// The inner loops of the solves and updates: what one row or column does to a vector.

#include <algorithm>

#include "dorvan/lu/clufactor.h"
#include "dorvan/support/rationalsum.h"

namespace dorvan::lu {

/// A sparse pass gives up its heap when that holds more than a fifth of the positions still to come.
constexpr bool hasTurnedDense(int pending, int positionsLeft) { return pending > positionsLeft / 5; }

/// The walks over all positions go in blocks of this many positions. A block is taken with no branch on the values
/// when the one before it had a nonzero at a quarter of its positions or more, and so is the first: a walk begins
/// where the vector has turned dense.
constexpr int walkBlock = 64;
constexpr bool isDenseBlock(int nonzeros, int positions) { return 4 * nonzeros >= positions; }

/// Walks from `position` towards `end`, which it stops short of, up or down, a block at a time: each block goes to
/// `walkThroughZeros` or to `skipZeros`, as the block before it asks. Both take the block's first position, the one
/// past its last and the number of entries listed so far, starting from `count`, and return the new number, which the
/// walk returns at its end.
template <class Dense, class Sparse>
int walkInBlocks(int position, int end, int count, Dense walkThroughZeros, Sparse skipZeros) {
  const bool upward = position < end;
  bool dense = true;
  while (position != end) {
    const int blockEnd = upward ? std::min(position + walkBlock, end) : std::max(position - walkBlock, end);
    const int before = count;
    count = dense ? walkThroughZeros(position, blockEnd, count) : skipZeros(position, blockEnd, count);
    dense = isDenseBlock(count - before, upward ? blockEnd - position : position - blockEnd);
    position = blockEnd;
  }
  return count;
}

/// x -= factor * line. A turn is little more than a load, a multiply and a store, so on a long line the counting weighs
/// and unrolling spares a part of the instructions; a short line would pay more for the unrolled loop's entry and exit
/// than it saves. Both loops do the same operations in the same order.
template <class R>
inline void subtractLine(R* __restrict x, Operand<R> factor, Line<R> line) {
  if (line.length < 16) {
    for (int j = 0; j < line.length; ++j) subtractProduct(x[line.idx[j]], factor, line.val[j]);
    return;
  }
#pragma GCC unroll 4
  for (int j = 0; j < line.length; ++j) subtractProduct(x[line.idx[j]], factor, line.val[j]);
}

/// target -= line . x. The second half of an exact dense solve gathers each entry like this, where floating point
/// scatters: the entries of x then share their denominator, so it pays to reduce the sum once and not after every term.
inline void subtractDotProduct(Rational& target, Line<Rational> line, const Rational* x, RationalSum& sum) {
  for (int j = 0; j < line.length; ++j) sum.addProduct(line.val[j], x[line.idx[j]]);
  sum.subtractFrom(target);
}

/// sum = line . x
template <class R>
inline void setDotProduct(R& sum, Line<R> line, const R* x) {
  setZero(sum);
  for (int j = 0; j < line.length; ++j) addProduct(sum, line.val[j], x[line.idx[j]]);
}

/// x -= factor * line, where `pending` holds the positions of the nonzeros of x. A negligible value makes no new one.
template <class R, class Heap>
[[gnu::always_inline]] inline void subtractLine(R* __restrict x, Operand<R> factor, Line<R> line, Heap& pending,
                                                const int* __restrict positionOf, double eps) {
  for (int j = 0; j < line.length; ++j) {
    const int i = line.idx[j];
    const bool wasZero = isZero(x[i]);
    subtractProduct(x[i], factor, line.val[j]);
    if (!wasZero) continue;
    if (exceeds(x[i], eps)) [[likely]] {
      pending.push(positionOf[i]);
    } else {
      setZero(x[i]);
    }
  }
}

/// The same at the entries whose positions are marked, the others being left as they are.
template <class R, class Heap>
inline void subtractLineAtMarks(R* __restrict x, Operand<R> factor, Line<R> line, Heap& pending,
                                const int* __restrict positionOf, const std::uint8_t* __restrict marked, double eps) {
  for (int j = 0; j < line.length; ++j) {
    const int i = line.idx[j];
    const int position = positionOf[i];
    if (marked[position] == 0) continue;
    const bool wasZero = isZero(x[i]);
    subtractProduct(x[i], factor, line.val[j]);
    if (!wasZero) continue;
    if (exceeds(x[i], eps)) [[likely]] {
      pending.push(position);
    } else {
      setZero(x[i]);
    }
  }
}

/// x -= factor * line, and appends to the list each entry that was zero before. Returns the new count.
template <class R>
inline int subtractLineListingFill(R* __restrict x, Operand<R> factor, Line<R> line, int* __restrict list, int count) {
  for (int j = 0; j < line.length; ++j) {
    const int i = line.idx[j];
    list[count] = i;
    count += isZero(x[i]);
    subtractProduct(x[i], factor, line.val[j]);
  }
  return count;
}

/// x -= factor * line, where a zero that the line would make negligible stays zero. It gives the values of the heap
/// form above, so a pass that gives up its heap half way computes what it would have computed with it.
template <class R>
inline void subtractLineAbove(R* __restrict x, Operand<R> factor, Line<R> line, double eps) {
  for (int j = 0; j < line.length; ++j) {
    const int i = line.idx[j];
    const bool wasZero = isZero(x[i]);
    subtractProduct(x[i], factor, line.val[j]);
    if (wasZero && !exceeds(x[i], eps)) [[unlikely]] {
      setZero(x[i]);
    }
  }
}

/// x = b * factor and b = 0, for a pass through U that goes on with x's value. The value comes from a register: read
/// back from x, it would wait on the store to b, which the compiler cannot tell apart from x.
template <class R>
inline Operand<R> takeProductOfRow(R& x, R& b, Operand<R> factor) {
  if constexpr (isExact<R>) {
    takeProduct(x, b, factor);
    return x;
  } else {
    const double value = b * factor;
    b = 0.0;
    x = value;
    return value;
  }
}

/// Queues the listed entries of x.
template <class R, class Heap>
inline void pushAll(Heap& pending, const Listed<R>& x, const int* __restrict positionOf) {
  for (int j = 0, count = x.count; j < count; ++j) pending.push(positionOf[x.idx[j]]);
}

/// Zeroes and unlists the negligible entries of b and queues the positions of the others, each also copied to `keep`
/// where there is one (all zero before): dropNegligible, a copy and pushAll in one pass over the list.
template <class R, class Heap>
inline void queueNonNegligible(Heap& pending, Listed<R>& b, Listed<R>* keep, const int* __restrict positionOf,
                               double eps) {
  int kept = 0;
  for (int j = 0, count = b.count; j < count; ++j) {
    const int i = b.idx[j];
    if (!exceeds(b.val[i], eps)) [[unlikely]] {
      setZero(b.val[i]);
      continue;
    }
    if (keep != nullptr) {
      keep->idx[kept] = i;
      keep->val[i] = b.val[i];
    }
    b.idx[kept++] = i;
    pending.push(positionOf[i]);
  }
  b.count = kept;
  if (keep != nullptr) keep->count = kept;
}

/// Takes the place of a heap for a pass that walks every position, so that queueNonNegligible drops and copies alone.
struct NoQueue {
  void push(int /*position*/) {}
};

/// What an entry holds that has cancelled but is still listed.
inline constexpr double cancellationMarker = 1e-100;

/// Mends the list after x[i] has changed, so that an entry is listed, and once only, exactly if it is not zero.
/// A negligible value makes no new entry. One that has cancelled gets the marker or, being exact, leaves the list.
template <class R>
inline void relist(Listed<R>& x, int i, bool wasZero, double eps) {
  if (wasZero) {
    if (exceeds(x.val[i], eps)) {
      x.idx[x.count++] = i;
    } else {
      setZero(x.val[i]);
    }
  } else if (isZero(x.val[i])) {
    if constexpr (isExact<R>) {
      int* slot = std::find(x.idx, x.idx + x.count, i);
      *slot = x.idx[--x.count];
    } else {
      x.val[i] = cancellationMarker;
    }
  }
}

/// x -= factor * line, with the list kept up.
template <class R>
inline void subtractLine(Listed<R>& x, Operand<R> factor, Line<R> line, double eps) {
  for (int j = 0; j < line.length; ++j) {
    const int i = line.idx[j];
    const bool wasZero = isZero(x.val[i]);
    subtractProduct(x.val[i], factor, line.val[j]);
    relist(x, i, wasZero, eps);
  }
}

/// x[i] -= amount, with the list kept up.
template <class R>
inline void subtractFromEntry(Listed<R>& x, int i, const R& amount, double eps) {
  const bool wasZero = isZero(x.val[i]);
  x.val[i] -= amount;
  relist(x, i, wasZero, eps);
}

/// x -= x[row] * line. The line may have an entry in that row itself.
template <class R>
inline void transformByColumn(R* x, int row, Line<R> line, R& factor) {
  if (isZero(x[row])) return;
  factor = x[row];
  subtractLine<R>(x, factor, line);
}

/// x[row] -= line . x
template <class R>
inline void transformByRow(R* x, int row, Line<R> line, R& sum) {
  setDotProduct(sum, line, x);
  x[row] -= sum;
}

/// Zeroes and unlists the entries that do not exceed eps.
template <class R>
inline void dropNegligible(Listed<R>& x, double eps) {
  int kept = 0;
  for (int j = 0, count = x.count; j < count; ++j) {
    const int i = x.idx[j];
    if (exceeds(x.val[i], eps)) [[likely]] {
      x.idx[kept++] = i;
    } else {
      setZero(x.val[i]);
    }
  }
  x.count = kept;
}

/// Lists the entries among the first n that exceed eps, in ascending order, and zeroes the others.
template <class R>
void listEntries(Listed<R>& x, int n, double eps) {
  x.count = 0;
  for (int i = 0; i < n; ++i) {
    if (exceeds(x.val[i], eps)) {
      x.idx[x.count++] = i;
    } else {
      setZero(x.val[i]);
    }
  }
}

/// Pushes positions of U onto a heap and asks for each one's record on the way. A pass reads the record when it pops
/// the position, many entries later, and the record's load would otherwise head the chain of loads of that pivot.
template <class R, class Heap>
class PrefetchingQueue {
public:
  PrefetchingQueue(Heap& heap, const UPivot* records) : heap(heap), records(records) {}

  void push(int position) {
    if constexpr (!isExact<R>) __builtin_prefetch(records + position);
    heap.push(position);
  }

private:
  Heap& heap;
  const UPivot* records;
};

}  // namespace dorvan::lu
