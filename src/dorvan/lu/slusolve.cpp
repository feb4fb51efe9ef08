// The solves of the linear solver: they hand the arrays of their vectors to the engine and record what it listed.

#include <algorithm>

#include "dorvan/lu/slufactor.h"

namespace dorvan {
namespace {

/// The second result of `solveTransposed2` is expected to be dense when its right side has this many nonzeros.
constexpr int denseRightSideSize = 10;

// Becomes the `eps` of a system. The exact LU gets 0.0, whatever tolerance the vector carries.
template <class R>
double toleranceOf(const SSVectorBase<R>& v) {
  if constexpr (isExact<R>) return 0.0;
  return static_cast<double>(v.epsilon());
}

// The returned list refers to x's own arrays, so the engine writes the result straight into x. The
// number of entries ends up in the list and not in x: until the caller passes it on with
// `markSetUp`, x does not know its nonzeros.
template <class R>
lu::Listed<R> emptied(SSVectorBase<R>& x) {
  x.zeroAll();
  return {x.data(), x.indexData()};
}

// A plain vector has no index array, so the engine gets the values alone and nothing has to be
// recorded afterwards.
template <class R>
lu::Listed<R> emptied(VectorBase<R>& x) {
  x.zeroAll();
  return {x.data()};
}

/// Clears y and sets up the system for a right side that the engine will use up.
template <class Result, class R>
lu::System<R> furtherSystem(Result& y, SSVectorBase<R>& d, double eps) {
  // To the exact LU no value but zero is negligible, whatever the vector's tolerance.
  d.buildIndex(isExact<R> ? R(0) : d.epsilon());
  // The size must be read before `markSetUp(0)` resets it. The engine then works on d's own
  // arrays, while d already carries the marks with which it goes back to the caller: no entries,
  // and not set up.
  const lu::Listed<R> rightSide{d.data(), d.indexData(), d.size()};
  d.markSetUp(0);
  d.markNotSetUp();
  return {emptied(y), rightSide, eps};
}

// The count is recorded even when the list is not trusted, so that a caller may still read the
// listed entries. The order matters, since `markSetUp` would undo an earlier `markNotSetUp`.
template <class R>
void acceptList(SSVectorBase<R>& x, const lu::System<R>& system, bool trusted) {
  x.markSetUp(system.x.count);
  if (!trusted) x.markNotSetUp();
}

/// From a transposed solve, an empty list may stand for a dense result.
template <class R>
void acceptTransposed(SSVectorBase<R>& x, const lu::System<R>& system) {
  // An empty list can mean a zero vector or a dense result that was never listed. Both are marked
  // as not set up, so that nobody takes a dense result for zero.
  acceptList(x, system, system.x.count > 0);
  if (system.cover) x.markCovered(*system.cover);
}

}  // namespace

// The caller must hold the timer in a local variable, which then measures up to the end of the
// method, preparation and bookkeeping included. A call with three systems adds 3 to the count in
// floating point and 1 in exact arithmetic.
template <class Interface>
ScopedTimer SLUFactorBase<Interface>::startSolve(int systems) {
  assert(status() == FACTOR_OK || status() == FACTOR_TIME_LIMIT);
  solves.count += isExact<R> ? 1 : systems;
  return ScopedTimer(*solves.timer);
}

// The engine uses up its right side, but b belongs to the caller, so a copy in `rhsScratch` is
// handed over. The scratch is marked empty in advance, after its size was read. This relies on the
// engine leaving the values all zero, as the next solve expects them.
template <class Interface>
auto SLUFactorBase<Interface>::firstSystem(SSVectorBase<R>& x, const SVectorBase<R>& b) -> System {
  rhsScratch.loadFromSparse(b);
  const lu::Listed<R> rightSide{rhsScratch.data(), rhsScratch.indexData(), rhsScratch.size()};
  rhsScratch.markSetUp(0);
  return {emptied(x), rightSide, toleranceOf(x)};
}

// The engine gets a copy in its own work array, which keeps b intact. b may be longer than the
// matrix; its first `dimension()` entries are taken. The pointer serves one solve, as later ones
// write to the same array.
template <class Interface>
auto SLUFactorBase<Interface>::denseRightSide(const VectorBase<R>& b) -> R* {
  assert(b.dimension() >= dimension());
  std::copy_n(b.data(), dimension(), engine.work.data());
  return engine.work.data();
}

// Asks the engine for the update kind, because `updateKind` may already name the one for the next
// load. The engine fills the count in `spike`, where `keepForUpdate` reads it, so this must be
// called before the solve and `keepForUpdate` after it.
template <class Interface>
auto SLUFactorBase<Interface>::spikeTarget() -> lu::Listed<R>* {
  if (engine.l.updateKind == ETA_UPDATE) return nullptr;
  spike = emptied(keptSpike);
  return &spike;
}

// With eta updates the result is itself the update data. It is copied to `keptEta`, so that the
// caller may change x before `replaceColumn`. With Forrest-Tomlin updates the engine has already
// written the spike into `keptSpike`, and just its count is missing.
template <class Interface>
void SLUFactorBase<Interface>::keepForUpdate(SSVectorBase<R>& x, System& system) {
  if (engine.l.updateKind == ETA_UPDATE) {
    engine.sortList(system.eps, system.x);
    // Must come before the loop below, which walks x by its index list.
    x.markSetUp(system.x.count);
    keptEta.zeroAll();
    for (const int i : x.indices()) keptEta.appendEntry(i, x[i]);
  } else {
    x.markSetUp(system.x.count);
    keptSpike.markSetUp(spike.count);
  }
  updateDataValid = true;
}

// A dense solve produces no index list, so x is complete in its values but not set up. The data
// kept for an update is untouched, and such a solve may come between a solve for update and
// `replaceColumn`.
template <class Interface>
void SLUFactorBase<Interface>::solve(SSVectorBase<R>& x, const SVectorBase<R>& b) {
  const auto timed = startSolve(1);
  VectorBase<R>(dimension(), engine.work.data()).scatter(b);
  engine.solveDense(emptied(x).val, engine.work.data());
  x.markNotSetUp();
}

template <class Interface>
void SLUFactorBase<Interface>::solveDense(VectorBase<R>& x, const VectorBase<R>& b) {
  const auto timed = startSolve(1);
  R* rightSide = denseRightSide(b);
  engine.solveDense(emptied(x).val, rightSide);
}

// The other solves for update follow the same steps: prepare the systems, name the place for the
// spike, let the engine solve, then keep the data. The right side b is the column that a following
// `replaceColumn` will bring in.
template <class Interface>
void SLUFactorBase<Interface>::solveForUpdate(SSVectorBase<R>& x, const SVectorBase<R>& b) {
  const auto timed = startSolve(1);
  System first = firstSystem(x, b);
  engine.solveSparseForUpdate(first, spikeTarget());
  keepForUpdate(x, first);
}

template <class Interface>
void SLUFactorBase<Interface>::solveForUpdate2Dense(SSVectorBase<R>& x, VectorBase<R>& y, const SVectorBase<R>& b,
                                                    SSVectorBase<R>& d) {
  const auto timed = startSolve(2);
  System first = firstSystem(x, b);
  // y is a plain vector without a tolerance of its own, so that of its right side d is used.
  System second = furtherSystem(y, d, toleranceOf(d));
  engine.solveForUpdate2Dense(first, second, spikeTarget());
  keepForUpdate(x, first);
}

template <class Interface>
void SLUFactorBase<Interface>::solveForUpdate3Dense(SSVectorBase<R>& x, VectorBase<R>& y, VectorBase<R>& z,
                                                    const SVectorBase<R>& b, SSVectorBase<R>& d, SSVectorBase<R>& e) {
  const auto timed = startSolve(3);
  System first = firstSystem(x, b);
  System second = furtherSystem(y, d, toleranceOf(d));
  System third = furtherSystem(z, e, toleranceOf(e));
  engine.solveForUpdate3Dense(first, second, third, spikeTarget());
  keepForUpdate(x, first);
}

// Data for the update is kept for the first system alone; d is merely solved along with it. Unlike
// the dense variant, this one takes the tolerance of y itself.
void SLUFactor::solveForUpdate2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                SSVectorBase<double>& d) {
  const auto timed = startSolve(2);
  System first = firstSystem(x, b);
  System second = furtherSystem(y, d, y.epsilon());
  engine.solveForUpdate2(first, second, spikeTarget());
  keepForUpdate(x, first);
  // With eta updates `keepForUpdate` passes the list of x through `sortList`, but the list of y
  // has not been through it. y is therefore recorded without being marked as set up.
  acceptList(y, second, engine.l.updateKind != ETA_UPDATE);
}

void SLUFactor::solveForUpdate3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                                const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) {
  const auto timed = startSolve(3);
  System first = firstSystem(x, b);
  System second = furtherSystem(y, d, y.epsilon());
  System third = furtherSystem(z, e, z.epsilon());
  engine.solveForUpdate3(first, second, third, spikeTarget());
  keepForUpdate(x, first);
  acceptList(y, second, engine.l.updateKind != ETA_UPDATE);
  acceptList(z, third, engine.l.updateKind != ETA_UPDATE);
}

// Neither the kept vectors nor `updateDataValid` change in the transposed solves, so they too may
// come between a solve for update and `replaceColumn`.
template <class Interface>
void SLUFactorBase<Interface>::solveTransposed(SSVectorBase<R>& x, const SVectorBase<R>& b) {
  const auto timed = startSolve(1);
  System first = firstSystem(x, b);
  engine.solveTransposed(first);
  acceptTransposed(x, first);
}

template <class Interface>
void SLUFactorBase<Interface>::solveTransposedDense(VectorBase<R>& x, const VectorBase<R>& b) {
  const auto timed = startSolve(1);
  R* rightSide = denseRightSide(b);
  engine.solveTransposedDense(emptied(x).val, rightSide);
}

template <class Interface>
void SLUFactorBase<Interface>::solveTransposed2Dense(SSVectorBase<R>& x, VectorBase<R>& y, const SVectorBase<R>& b,
                                                     SSVectorBase<R>& d) {
  const auto timed = startSolve(2);
  System first = firstSystem(x, b);
  // Unlike in the solves for update, the further systems share the tolerance of x.
  System second = furtherSystem(y, d, first.eps);
  engine.solveTransposed2Dense(first, second);
  acceptTransposed(x, first);
  if constexpr (isExact<R>) d.markSetUp(0);
}

template <class Interface>
void SLUFactorBase<Interface>::solveTransposed3Dense(SSVectorBase<R>& x, VectorBase<R>& y, VectorBase<R>& z,
                                                     const SVectorBase<R>& b, SSVectorBase<R>& d, SSVectorBase<R>& e) {
  const auto timed = startSolve(3);
  System first = firstSystem(x, b);
  System second = furtherSystem(y, d, first.eps);
  System third = furtherSystem(z, e, first.eps);
  engine.solveTransposed3Dense(first, second, third);
  // x alone can carry an index list here; y and z are plain vectors and complete as they are.
  acceptTransposed(x, first);
}

void SLUFactor::solveTransposed2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                 SSVectorBase<double>& d) {
  const auto timed = startSolve(2);
  System first = firstSystem(x, b);
  System second = furtherSystem(y, d, first.eps);
  // The count is that of d after `furtherSystem` has rebuilt its index. Nine nonzeros still take
  // the sparse way; with ten, y comes from a dense pass, has an empty list and ends not set up.
  if (second.b.count < denseRightSideSize) {
    engine.solveTransposed2(first, second);
  } else {
    engine.solveTransposed2Dense(first, second);
  }
  acceptTransposed(x, first);
  acceptTransposed(y, second);
}

// Deferring pays where y would come out unlisted anyway. If d is not set up, its size says nothing
// reliable about its nonzeros, so both systems are solved at once. When this returns true, neither
// y nor d has been touched.
bool SLUFactor::solveTransposed2Deferring(SSVectorBase<double>& x, SSVectorBase<double>& y,
                                          const SVectorBase<double>& b, SSVectorBase<double>& d) {
  if (d.size() < denseRightSideSize || !d.isSetUp()) {
    solveTransposed2(x, y, b, d);
    return false;
  }
  // One system is counted here and one in `solveTransposedAt`, together the two that
  // `solveTransposed2` counts.
  const auto timed = startSolve(1);
  System first = firstSystem(x, b);
  engine.solveTransposedListed(first);
  acceptTransposed(x, first);
  // `solveTransposedAt` does not see x, so the tolerance has to be stored for it.
  deferredTolerance = first.eps;
  return true;
}

// Belongs after a `solveTransposed2Deferring` that returned true, whose tolerance it uses. It
// solves with the factors as they are now, so a `replaceColumn` or a load in between would give y
// for another matrix.
void SLUFactor::solveTransposedAt(SSVectorBase<double>& y, SSVectorBase<double>& d, std::span<const int> wanted) {
  const auto timed = startSolve(1);
  System second = furtherSystem(y, d, deferredTolerance);
  engine.solveTransposedUnlistedAt(second, wanted);
  acceptTransposed(y, second);
}

// There is no switch to a dense pass by the size of d or e as in `solveTransposed2`. Each of the
// three results is judged by its own list, so one may end set up and another not.
void SLUFactor::solveTransposed3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                                 const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) {
  const auto timed = startSolve(3);
  System first = firstSystem(x, b);
  System second = furtherSystem(y, d, first.eps);
  System third = furtherSystem(z, e, first.eps);
  engine.solveTransposed3(first, second, third);
  acceptTransposed(x, first);
  acceptTransposed(y, second);
  acceptTransposed(z, third);
}

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_SLUSOLVE(I)                                                                             \
  template ScopedTimer SLUFactorBase<I>::startSolve(int);                                                          \
  template auto SLUFactorBase<I>::firstSystem(SSVectorBase<R>&, const SVectorBase<R>&)->System;                    \
  template auto SLUFactorBase<I>::denseRightSide(const VectorBase<R>&)->R*;                                        \
  template auto SLUFactorBase<I>::spikeTarget()->lu::Listed<R>*;                                                   \
  template void SLUFactorBase<I>::keepForUpdate(SSVectorBase<R>&, System&);                                        \
  template void SLUFactorBase<I>::solve(SSVectorBase<R>&, const SVectorBase<R>&);                                  \
  template void SLUFactorBase<I>::solveDense(VectorBase<R>&, const VectorBase<R>&);                                \
  template void SLUFactorBase<I>::solveForUpdate(SSVectorBase<R>&, const SVectorBase<R>&);                         \
  template void SLUFactorBase<I>::solveForUpdate2Dense(SSVectorBase<R>&, VectorBase<R>&, const SVectorBase<R>&,    \
                                                       SSVectorBase<R>&);                                          \
  template void SLUFactorBase<I>::solveForUpdate3Dense(SSVectorBase<R>&, VectorBase<R>&, VectorBase<R>&,           \
                                                       const SVectorBase<R>&, SSVectorBase<R>&, SSVectorBase<R>&); \
  template void SLUFactorBase<I>::solveTransposed(SSVectorBase<R>&, const SVectorBase<R>&);                        \
  template void SLUFactorBase<I>::solveTransposedDense(VectorBase<R>&, const VectorBase<R>&);                      \
  template void SLUFactorBase<I>::solveTransposed2Dense(SSVectorBase<R>&, VectorBase<R>&, const SVectorBase<R>&,   \
                                                        SSVectorBase<R>&);                                         \
  template void SLUFactorBase<I>::solveTransposed3Dense(SSVectorBase<R>&, VectorBase<R>&, VectorBase<R>&,          \
                                                        const SVectorBase<R>&, SSVectorBase<R>&, SSVectorBase<R>&);

// The members of SLUFactor above are no templates and need no line in the macro.
DORVAN_INSTANTIATE_SLUSOLVE(SLinSolver)
DORVAN_INSTANTIATE_SLUSOLVE(SLinSolverRational)
#undef DORVAN_INSTANTIATE_SLUSOLVE

}  // namespace dorvan
