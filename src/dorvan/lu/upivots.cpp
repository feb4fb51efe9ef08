// The records of the pivots that the passes through U read (see lu::UPivot).

#include "dorvan/lu/clufactor.h"

namespace dorvan {

using namespace lu;

template <class R>
void CLUFactorBase<R>::recordUPivots() {
  if constexpr (isExact<R>) return;
  uPivots.resize(pivotRowAt.size());
  for (int position = 0, end = positionCount(); position < end; ++position) refreshUPivot(position);
}

template <class R>
void CLUFactorBase<R>::refreshUPivot(int position) {
  if constexpr (!isExact<R>) {
    UPivot& pivot = uPivots[position];
    pivot.row = pivotRowAt[position];
    pivot.col = pivotColAt[position];
    if (pivot.row == vacant) {
      pivot = UPivot{};
      return;
    }
    pivot.reciprocal = diag[pivot.row];
    const auto& column = u.col.stretch[pivot.col];
    const auto& row = u.row.stretch[pivot.row];
    pivot.colBegin = column.begin;
    pivot.colLength = column.length;
    pivot.rowBegin = row.begin;
    pivot.rowLength = row.length;
  }
}

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_UPIVOTS(R)              \
  template void CLUFactorBase<R>::recordUPivots(); \
  template void CLUFactorBase<R>::refreshUPivot(int);

DORVAN_INSTANTIATE_UPIVOTS(double)
DORVAN_INSTANTIATE_UPIVOTS(Rational)
#undef DORVAN_INSTANTIATE_UPIVOTS

}  // namespace dorvan
