// Several systems in one call. Their nonzeros rarely coincide, so a joint pass would test each vector at the positions
// of all the others; one pass after another is no slower, and there is only one set of kernels.

#include "dorvan/lu/clufactor.h"

namespace dorvan {

// Only the first system fills keep, which its U pass receives once L has been applied to b; the
// others pass nullptr. The solves share this object's heap storage, index scratch and reader
// marks, so each must finish before the next starts.
template <class R>
void CLUFactorBase<R>::solveForUpdate2(System& first, System& second, Listed* keep) {
  solveSparseForUpdate(first, keep);
  solveSparseForUpdate(second, nullptr);
}

template <class R>
void CLUFactorBase<R>::solveForUpdate3(System& first, System& second, System& third, Listed* keep) {
  solveForUpdate2(first, second, keep);
  solveSparseForUpdate(third, nullptr);
}

// The second system comes back without a list: its U pass writes the column indices to
// indexScratch, so second.x.idx and second.x.count stay as they were and the caller has to scan
// second.x.val. Its b must still be listed on entry, since the L pass starts from that list.
template <class R>
void CLUFactorBase<R>::solveForUpdate2Dense(System& first, System& second, Listed* keep) {
  solveSparseForUpdate(first, keep);
  solveSparseUnlisted(second);
}

template <class R>
void CLUFactorBase<R>::solveForUpdate3Dense(System& first, System& second, System& third, Listed* keep) {
  solveForUpdate2Dense(first, second, keep);
  solveSparseUnlisted(third);
}

template <class R>
void CLUFactorBase<R>::solveTransposed2(System& first, System& second) {
  solveTransposedListed(first);
  solveTransposedListed(second);
}

template <class R>
void CLUFactorBase<R>::solveTransposed3(System& first, System& second, System& third) {
  solveTransposed2(first, second);
  solveTransposedListed(third);
}

template <class R>
void CLUFactorBase<R>::solveTransposed2Dense(System& first, System& second) {
  solveTransposedListed(first);
  solveTransposedSparseUnlisted(second);
}

template <class R>
void CLUFactorBase<R>::solveTransposed3Dense(System& first, System& second, System& third) {
  solveTransposed2Dense(first, second);
  solveTransposedSparseUnlisted(third);
}

// The systems are independent, so taking both through L before either enters U gives the values of
// two separate solves. b and d are working space and are overwritten. The time limit test of
// solveDense is not made here.
template <class R>
void CLUFactorBase<R>::solveDense2(R* x, R* b, R* y, R* d) {
  solveWithL2(b, d);
  solveWithU2(x, b, y, d);
  if (usesEtas()) applyEtasRight2(x, y);
}

// eps serves the first system alone, and only without etas; with etas x.val is filled but x's list
// is not written. The second goes through solveDense, which in exact arithmetic may give up at the
// time limit, leaving d zero and y unwritten.
template <class R>
void CLUFactorBase<R>::solveDense2ForUpdate(double eps, Listed& x, R* b, R* y, R* d, Listed& keep) {
  solveDenseForUpdate(eps, x, b, keep);
  solveDense(y, d);
}

// The factors come in the reverse of solveDense's order. Etas, applied last there, come first here
// and act on the right-hand sides; row transformations, which follow L there, come between U and L
// here and act on x and y. An update is stored in one of the two forms, so just one branch runs.
template <class R>
void CLUFactorBase<R>::solveTransposedDense2(R* x, R* b, R* y, R* d) {
  if (usesEtas()) applyEtasTransposed2(b, d);
  solveWithUTransposed2(x, b, y, d);
  if (!usesEtas()) applyRowEtasTransposed2(x, y);
  solveWithLTransposed2(x, y);
}

// Without etas, solveWithL also applies the row transformations, so b and d are ready for U in
// both cases.
template <class R>
void CLUFactorBase<R>::solveWithL2(R* b, R* d) {
  solveWithL(b);
  solveWithL(d);
}

// Each b must list its nonzeros on entry and is listed anew. In the pass through L, a nonzero that
// does not exceed its system's eps stays on the list but subtracts no column.
template <class R>
void CLUFactorBase<R>::solveWithL2Sparse(System& first, System& second) {
  solveWithLSparse(first.eps, first.b);
  solveWithLSparse(second.eps, second.b);
}

template <class R>
void CLUFactorBase<R>::solveWithL3Sparse(System& first, System& second, System& third) {
  solveWithL2Sparse(first, second);
  solveWithLSparse(third.eps, third.b);
}

// x and y must come in as zeros: solveWithU skips a pivot whose b is zero without writing its x,
// so an old 5 in that column would survive as part of the solution.
template <class R>
void CLUFactorBase<R>::solveWithU2(R* x, R* b, R* y, R* d) {
  solveWithU(x, b);
  solveWithU(y, d);
}

// Each list restarts at count 0 and runs from the last pivot position to the first, so it is not
// sorted by column. A value that does not exceed eps is set to zero and left off.
template <class R>
void CLUFactorBase<R>::solveWithU2Listed(double eps, Listed& x, R* b, Listed& y, R* d) {
  solveWithUListed(eps, x, b);
  solveWithUListed(eps, y, d);
}

// Both passes put their lists in indexScratch from slot 0 on, so the second overwrites the
// first's; only the values in x.val outlast the call.
template <class R>
void CLUFactorBase<R>::solveWithU2SparseUnlisted(System& first, System& second) {
  solveWithUSparseUnlisted(first);
  solveWithUSparseUnlisted(second);
}

// Valid only with etas. Otherwise the vectors after L's factor vectors are row transformations,
// which solveWithL has applied already.
template <class R>
void CLUFactorBase<R>::applyEtasRight2(R* x, R* y) {
  applyEtasRight(x);
  applyEtasRight(y);
}

template <class R>
void CLUFactorBase<R>::solveWithUTransposed2(R* x, R* b, R* y, R* d) {
  solveWithUTransposed(x, b, false);
  solveWithUTransposed(y, d, false);
}

template <class R>
void CLUFactorBase<R>::applyRowEtasTransposed2(R* x, R* y) {
  applyRowEtasTransposed(x);
  applyRowEtasTransposed(y);
}

// Counterpart of applyRowEtasTransposed2 for the eta form: it must run before U, while the systems
// are still in b and d.
template <class R>
void CLUFactorBase<R>::applyEtasTransposed2(R* b, R* d) {
  applyEtasTransposed(b);
  applyEtasTransposed(d);
}

// Last step of the transposed solve; it works in place on what U left in x and y.
template <class R>
void CLUFactorBase<R>::solveWithLTransposed2(R* x, R* y) {
  solveWithLTransposed(x);
  solveWithLTransposed(y);
}

// Member by member, as the end of clufactor.h explains.
// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type, as in R*
#define DORVAN_INSTANTIATE_SOLVESEVERAL(R)                                                    \
  template void CLUFactorBase<R>::solveForUpdate2(System&, System&, Listed*);                 \
  template void CLUFactorBase<R>::solveForUpdate3(System&, System&, System&, Listed*);        \
  template void CLUFactorBase<R>::solveForUpdate2Dense(System&, System&, Listed*);            \
  template void CLUFactorBase<R>::solveForUpdate3Dense(System&, System&, System&, Listed*);   \
  template void CLUFactorBase<R>::solveTransposed2(System&, System&);                         \
  template void CLUFactorBase<R>::solveTransposed3(System&, System&, System&);                \
  template void CLUFactorBase<R>::solveTransposed2Dense(System&, System&);                    \
  template void CLUFactorBase<R>::solveTransposed3Dense(System&, System&, System&);           \
  template void CLUFactorBase<R>::solveDense2(R*, R*, R*, R*);                                \
  template void CLUFactorBase<R>::solveDense2ForUpdate(double, Listed&, R*, R*, R*, Listed&); \
  template void CLUFactorBase<R>::solveTransposedDense2(R*, R*, R*, R*);                      \
  template void CLUFactorBase<R>::solveWithL2(R*, R*);                                        \
  template void CLUFactorBase<R>::solveWithL2Sparse(System&, System&);                        \
  template void CLUFactorBase<R>::solveWithL3Sparse(System&, System&, System&);               \
  template void CLUFactorBase<R>::solveWithU2(R*, R*, R*, R*);                                \
  template void CLUFactorBase<R>::solveWithU2Listed(double, Listed&, R*, Listed&, R*);        \
  template void CLUFactorBase<R>::solveWithU2SparseUnlisted(System&, System&);                \
  template void CLUFactorBase<R>::applyEtasRight2(R*, R*);                                    \
  template void CLUFactorBase<R>::solveWithUTransposed2(R*, R*, R*, R*);                      \
  template void CLUFactorBase<R>::applyRowEtasTransposed2(R*, R*);                            \
  template void CLUFactorBase<R>::applyEtasTransposed2(R*, R*);                               \
  template void CLUFactorBase<R>::solveWithLTransposed2(R*, R*);
// NOLINTEND(bugprone-macro-parentheses)

DORVAN_INSTANTIATE_SOLVESEVERAL(double)
DORVAN_INSTANTIATE_SOLVESEVERAL(Rational)
#undef DORVAN_INSTANTIATE_SOLVESEVERAL

}  // namespace dorvan
