// The records of the pivots that the passes through U read (see lu::UPivot).

#include "dorvan/lu/clufactor.h"

namespace dorvan {

using namespace lu;

namespace {

template <class R>
UPivot recordOf(const CLUFactorBase<R>& factors, int position) {
  const int row = factors.pivotRowAt[position];
  if (row == vacant) return {};
  const int col = factors.pivotColAt[position];
  const auto& column = factors.u.col.stretch[col];
  const auto& line = factors.u.row.stretch[row];
  return {row, col, factors.diag[row], column.begin, column.length, line.begin, line.length};
}

}  // namespace

template <class R>
void CLUFactorBase<R>::recordUPivots() {
  if constexpr (!isExact<R>) {
    resizeExactly(uPivots, pivotRowAt.size());
    for (int position = 0, end = positionCount(); position < end; ++position)
      uPivots[position] = recordOf(*this, position);
  }
}

template <class R>
void CLUFactorBase<R>::refreshUPivot(int position) {
  if constexpr (!isExact<R>) uPivots[position] = recordOf(*this, position);
}

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_UPIVOTS(R)              \
  template void CLUFactorBase<R>::recordUPivots(); \
  template void CLUFactorBase<R>::refreshUPivot(int);

DORVAN_INSTANTIATE_UPIVOTS(double)
DORVAN_INSTANTIATE_UPIVOTS(Rational)
#undef DORVAN_INSTANTIATE_UPIVOTS

}  // namespace dorvan
