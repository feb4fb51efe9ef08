#pragma once

// The storage of the factors. A "file" keeps many sparse lines, rows or columns, in one pair of arrays.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <utility>

#include "dorvan/lu/factorstatus.h"
#include "dorvan/lu/rings.h"
#include "dorvan/support/memory.h"

namespace dorvan::lu {

/// The entries of one row or column. Valid until its file next grows or is packed.
template <class R>
struct Line {
  const int* idx;
  const R* val;
  int length;
};

/// What has to move when a line moves. During a factorization the columns have no values.
enum class Content { INDICES, ENTRIES };

/// The rows, or the columns, of U. Each line owns a stretch of the file, and the stretches tile its used part in the
/// order of a ring. A line that outgrows its stretch moves to the end and leaves the stretch to its predecessor; the
/// file is packed only when the free tail runs out. The entries of a line are in no particular order.
template <class R>
struct UFile {
  struct Stretch {
    int begin = 0;
    int length = 0;
    int capacity = 0;
  };

  int length(int i) const { return stretch[i].length; }
  int* indices(int i) { return idx.data() + stretch[i].begin; }
  R* values(int i) { return val.data() + stretch[i].begin; }
  Line<R> line(int i) const {
    return {idx.data() + stretch[i].begin, val.data() + stretch[i].begin, stretch[i].length};
  }

  /// The offset of `index` in line i, which must hold it.
  int find(int i, int index) const {
    const int* first = idx.data() + stretch[i].begin;
    int offset = stretch[i].length - 1;
    while (assert(offset >= 0), first[offset] != index) --offset;
    return offset;
  }

  /// The line must have room.
  template <class Value>
  void append(int i, int index, Value&& value) {
    assert(stretch[i].length < stretch[i].capacity);
    const int slot = stretch[i].begin + stretch[i].length++;
    idx[slot] = index;
    val[slot] = std::forward<Value>(value);
  }

  /// The line's last entry fills the gap.
  void removeAt(int i, int offset) {
    const int slot = stretch[i].begin + offset;
    const int last = stretch[i].begin + --stretch[i].length;
    idx[slot] = idx[last];
    val[slot] = std::move(val[last]);
  }
  void remove(int i, int index) { removeAt(i, find(i, index)); }

  /// Gives the file `lines` lines without entries or room, in the order of their numbers.
  void clear(int lines);
  void reserve(double size);
  /// Makes the arrays cover the used part of the file.
  void allocateUsed(Content content);
  /// Widens line i to `capacity`. If the file is still tight after packing, it gets `growth` times its used size.
  void grow(int i, int capacity, Content content, double memoryFactor, double growth);
  /// Closes all gaps, so that every capacity equals its length.
  void pack(Content content);
  /// Places the lines, which must be empty, one after another in the order given, which names each line once. Each
  /// keeps its capacity, and the ring follows the new order.
  void layOut(std::span<const int> lines);
  /// The same for lines that hold entries, from the lines' ranks in the new order (`rankOf`) and the lines by rank
  /// (`lineAt`). The entries move with their lines, in their order, to new arrays. `begins` lends room for a number
  /// for each line.
  void rearrange(std::span<const int> lineAt, const int* rankOf, int* begins);

  Array<Stretch> stretch;  ///< one for each line, and one for the head of the ring
  Rings order;
  /// These two cover the used part and grow with it, so the reserve of the file costs no memory. They keep their
  /// length when the used part shrinks, except where rearrange() moves the lines to arrays of the used size.
  Array<int> idx;
  Array<R> val;
  int fileSize = 0;
  int fileUsed = 0;
  int packings = 0;  ///< how often the file has been packed, which may have moved every line
};

/// L as a sequence of vectors, each of which belongs to a row. A vector of the factorization lists the multiples of its
/// pivot row that were subtracted from other rows. One vector for each update follows: a row transformation that acts
/// between L and U (Forrest-Tomlin), or a column transformation that acts on the solution (eta).
template <class R>
struct LFile {
  Line<R> vector(int k) const { return {idx.data() + begin[k], val.data() + begin[k], begin[k + 1] - begin[k]}; }
  int entryCount() const { return vectorCount == 0 ? 0 : begin[vectorCount]; }

  /// The factorization's entries by pivot position; `columnAt` serves from `firstPosition` on.
  Line<R> columnAt(int p) const {
    return {idx.data() + columnBegin[p], val.data() + columnBegin[p], columnBegin[p + 1] - columnBegin[p]};
  }
  Line<R> rowAt(int p) const {
    return {rowIdx.data() + rowBegin[p], rowVal.data() + rowBegin[p], rowBegin[p + 1] - rowBegin[p]};
  }

  Array<int> idx;
  Array<R> val;
  Array<int> begin;  ///< vector k is the entries from begin[k] to begin[k + 1] - 1
  Array<int> vectorRow;
  int factorVectors = 0;  ///< the update vectors start here
  int vectorCount = 0;
  UpdateKind updateKind = FORREST_TOMLIN_UPDATE;

  // Updates reorder U but not L, which therefore keeps the pivot order of the factorization.
  Array<int> rowOrder;
  Array<int> rowPosition;
  int firstPosition = 0;  ///< L is the identity before this position
  Array<int> columnBegin;

  // The factorization's entries once more, by rows, for the transposed solves.
  Array<int> rowBegin;
  Array<int> rowIdx;
  Array<R> rowVal;

  /// A position whose row has entries, with its row and the place of its first entry.
  struct RowStart {
    int position = 0;
    int row = 0;
    int begin = 0;
  };
  /// The positions after `firstPosition` whose rows have entries, in ascending order, and after them one that ends the
  /// entries of the last. A dense pass over the rows walks these alone: a row singleton's row, for one, is empty, and
  /// the records lie in the order of the walk, where rowOrder and rowBegin would be two loads more for each position.
  Array<RowStart> rowStarts;

  /// Lists rowStarts from rowBegin.
  void listRowStarts(int dimension) {
    int nonempty = 1;
    for (int p = firstPosition + 1; p < dimension; ++p) nonempty += rowBegin[p] < rowBegin[p + 1];
    resizeExactly(rowStarts, nonempty);
    int k = 0;
    for (int p = firstPosition + 1; p < dimension; ++p) {
      if (rowBegin[p] < rowBegin[p + 1]) rowStarts[k++] = {p, rowOrder[p], rowBegin[p]};
    }
    rowStarts[k] = {dimension, -1, rowBegin[dimension]};
  }
  /// A bit for each row whose position is at or after `firstPosition`. The transposed pass that keeps a cover asks it
  /// of every entry of its long vectors, most of which lie where L is the identity, and the bits take far fewer cache
  /// lines than the positions. (The forward pass asks the positions: its vectors are shorter, and there the test of a
  /// bit cost more instructions than the misses that it spared.)
  Array<std::uint64_t> beyondIdentity;

  /// Marks the rows in beyondIdentity.
  void markRowsBeyondIdentity(int dimension) {
    beyondIdentity.assign(static_cast<std::size_t>(dimension) / 64 + 1, 0);
    for (int p = firstPosition; p < dimension; ++p) {
      const auto row = static_cast<unsigned>(rowOrder[p]);
      beyondIdentity[row / 64] |= std::uint64_t{1} << row % 64;
    }
  }
  bool isBeyondIdentity(int row) const {
    return (beyondIdentity[static_cast<unsigned>(row) / 64] >> static_cast<unsigned>(row) % 64 & 1U) != 0;
  }

  /// The record after the last row with entries at or before the position.
  const RowStart* rowStartAfter(int position) const {
    const RowStart* const first = rowStarts.data();
    return std::upper_bound(first, first + rowStarts.size() - 1, position,
                            [](int p, const RowStart& s) { return p < s.position; });
  }
  Line<R> rowFrom(const RowStart* start) const {
    return {rowIdx.data() + start->begin, rowVal.data() + start->begin, start[1].begin - start->begin};
  }
};

}  // namespace dorvan::lu
