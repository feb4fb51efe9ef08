// Removing rows and columns.

#include <numeric>

#include "dorvan/lp/lp.h"
#include "dorvan/support/memory.h"

namespace dorvan {

namespace {

/// A permutation array that starts out keeping everything: the caller's if there is one, or else a scratch array.
class Marks {
public:
  // The caller's array is used in place, and its old content is overwritten, so it needs room for
  // `count` entries but no particular values.
  Marks(int count, int callersPerm[])
      : scratch(callersPerm == nullptr ? count : 0), perm(callersPerm == nullptr ? scratch.data() : callersPerm) {
    std::iota(perm, perm + count, 0);
  }

  // A negative k, such as a failed lookup, is ignored. Marking a member twice changes nothing.
  // There is no upper check: k must be below the count given to the constructor.
  void mark(int k) {
    if (k >= 0) perm[k] = -1;
  }
  int* data() { return perm; }

private:
  // Declared before `perm`, whose initializer takes the address of this storage.
  Array<int> scratch;
  int* perm;
};

/// Touches only the vectors that cross member k or the last member.
template <class R>
void dropOne(LPVectorSet<R>& own, LPVectorSet<R>& other, int k) {
  // Member k must still be in place here, since its entries tell which crossing vectors to visit.
  // This also has to precede the renumbering below, or a vector that crosses both k and the last
  // member would hold two entries numbered k.
  for (const Nonzero<R>& entry : own.memberAt(k)) other.removeEntry(entry.index, k);

  // The last member takes over the index k. With five rows and k = 1, the entries of row 4 in the
  // columns are renumbered to 1. If k is itself the last, nothing moves.
  const int last = own.memberCount() - 1;
  if (k != last)
    for (const Nonzero<R>& entry : own.memberAt(last)) other.entryOf(entry.index, last).index = k;
  own.removeAt(k);
}

/// One pass over the matrix, however many members go.
template <class R>
void dropMarked(LPVectorSet<R>& own, LPVectorSet<R>& other, int perm[]) {
  // Turns the marks into a map that the loop below relies on: perm[old] is then the new index, or
  // negative for a member that is gone.
  own.removeMarked(perm);
  for (int k = 0; k < other.memberCount(); ++k) {
    SVectorBase<R>& vector = other.memberAt(k);
    // Backwards, so that the entry which fills a gap has been renumbered already.
    for (int position = vector.size() - 1; position >= 0; --position) {
      // A reference into the vector, so the assignment renumbers the entry in place. It must be
      // tested before removeEntry() changes what stands at that position.
      int& index = vector.entryAt(position).index;
      index = perm[index];
      if (index < 0) vector.removeEntry(position);
    }
  }
}

}  // namespace

// The index must be valid. Afterwards the former last row has the index i, so indices taken
// earlier may be stale.
template <class R>
void DvnLPBase<R>::dropRow(int i) {
  dropOne(rows_, cols_, i);
}

// On entry a negative perm[i] marks row i for removal; on return perm maps old rows to new ones.
template <class R>
void DvnLPBase<R>::dropRows(int perm[]) {
  dropMarked(rows_, cols_, perm);
}

template <class R>
void DvnLPBase<R>::dropCol(int j) {
  dropOne(cols_, rows_, j);
}

template <class R>
void DvnLPBase<R>::dropCols(int perm[]) {
  dropMarked(cols_, rows_, perm);
}

template <class R>
void DvnLPBase<R>::eraseRow(int i) {
  if (i >= 0) dropRow(i);
}

// The numbers all refer to the rows as they are before the call, because nothing is erased until
// the last one is marked. Their order and duplicates therefore don't matter.
template <class R>
void DvnLPBase<R>::eraseRowsByIndex(const int nums[], int n, int perm[]) {
  Marks marks(rowCount(), perm);
  for (int k = 0; k < n; ++k) marks.mark(nums[k]);
  eraseMarkedRows(marks.data());
}

template <class R>
void DvnLPBase<R>::eraseRowsById(const LPRowId ids[], int n, int perm[]) {
  Marks marks(rowCount(), perm);
  for (int k = 0; k < n; ++k) marks.mark(indexOf(ids[k]));
  eraseMarkedRows(marks.data());
}

// Both ends belong to the span: 2 to 4 marks three rows. A start beyond the end marks none.
template <class R>
void DvnLPBase<R>::eraseRowSpan(int start, int end, int perm[]) {
  Marks marks(rowCount(), perm);
  for (int i = start; i <= end; ++i) marks.mark(i);
  eraseMarkedRows(marks.data());
}

template <class R>
void DvnLPBase<R>::eraseCol(int j) {
  if (j >= 0) dropCol(j);
}

template <class R>
void DvnLPBase<R>::eraseColsByIndex(const int nums[], int n, int perm[]) {
  Marks marks(colCount(), perm);
  for (int k = 0; k < n; ++k) marks.mark(nums[k]);
  eraseMarkedCols(marks.data());
}

template <class R>
void DvnLPBase<R>::eraseColsById(const LPColId ids[], int n, int perm[]) {
  Marks marks(colCount(), perm);
  for (int k = 0; k < n; ++k) marks.mark(indexOf(ids[k]));
  eraseMarkedCols(marks.data());
}

template <class R>
void DvnLPBase<R>::eraseColSpan(int start, int end, int perm[]) {
  Marks marks(colCount(), perm);
  for (int j = start; j <= end; ++j) marks.mark(j);
  eraseMarkedCols(marks.data());
}

// The bodies are visible only in this source file, so a new member that other files call must be
// added here too.
#define DORVAN_INSTANTIATE_ERASE(R)                                       \
  template void DvnLPBase<R>::dropRow(int);                               \
  template void DvnLPBase<R>::dropRows(int[]);                            \
  template void DvnLPBase<R>::dropCol(int);                               \
  template void DvnLPBase<R>::dropCols(int[]);                            \
  template void DvnLPBase<R>::eraseRow(int);                              \
  template void DvnLPBase<R>::eraseRowsByIndex(const int[], int, int[]);  \
  template void DvnLPBase<R>::eraseRowsById(const LPRowId[], int, int[]); \
  template void DvnLPBase<R>::eraseRowSpan(int, int, int[]);              \
  template void DvnLPBase<R>::eraseCol(int);                              \
  template void DvnLPBase<R>::eraseColsByIndex(const int[], int, int[]);  \
  template void DvnLPBase<R>::eraseColsById(const LPColId[], int, int[]); \
  template void DvnLPBase<R>::eraseColSpan(int, int, int[]);

DORVAN_INSTANTIATE_ERASE(double)
DORVAN_INSTANTIATE_ERASE(Rational)
#undef DORVAN_INSTANTIATE_ERASE

}  // namespace dorvan
