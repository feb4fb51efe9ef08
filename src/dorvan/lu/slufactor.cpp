// Loading, updating and copying. The solves are in slusolve.cpp.

#include "dorvan/lu/slufactor.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "dorvan/support/exceptions.h"
#include "dorvan/support/messages.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

// Serves the constructor and `loadMatrix` when the dimension changes. It leaves `updateKind`, the
// threshold floor and the contents of the kept vectors alone: clearing `updateDataValid` is enough
// to stop `replaceColumn` from using what they hold.
template <class Interface>
void SLUFactorBase<Interface>::reset() {
  engine.reset();
  dropTolerance = ThreadTolerances::factorEps();
  updateDataValid = false;
  thresholdInUse = thresholdFloor;
  stabilityTarget = 0.04;
}

template <class Interface>
void SLUFactorBase<Interface>::freeArrays() {
  engine.freeArrays();
  updateDataValid = false;
}

// The scratch and kept vectors are zeroed before they are resized, so that no value from the
// former matrix lives on in them. `rhsScratch` in particular has to be all zero when the next
// solve begins.
template <class Interface>
void SLUFactorBase<Interface>::setDimension(int dim) {
  for (SSVectorBase<R>* vector : {&rhsScratch, &keptEta, &keptSpike}) {
    vector->zeroAll();
    vector->setDimension(dim);
  }
  engine.dimension = dim;
}

// A new dimension starts again from the threshold floor. With the same dimension, factors far
// better than needed allow a lower threshold: with the target at 0.04, a stability of 0.1 exceeds
// 0.08 and takes it one step down. `stability` is 0 after a failure, so failed factors do not
// lower it.
template <class Interface>
FactorStatus SLUFactorBase<Interface>::loadMatrix(const SVectorBase<R>* const* columns, int dim) {
  try {
    if (dim != dimension()) {
      reset();
      setDimension(dim);
    } else if (stability() > 2 * stabilityTarget) {
      lowerThreshold();
    }
    updateDataValid = false;
    // The engine learns the kind of update here, and the solves and updates ask the engine rather
    // than `updateKind`. A call of `setUpdateKind` between two loads thus cannot mix both kinds in
    // one set of factors.
    engine.l.updateKind = updateKind;
    factorizeStably(columns);
  } catch (const DvnMemoryException&) {
    freeArrays();
    throw;
  }
  return status();
}

// From 0.01 the floating-point sequence is 0.1, 0.55, 0.775, 0.8875, 0.94375, 0.99999, and there
// it stays. The exact branch changes over at 0.8 instead of 0.9, so it goes from 0.8875 straight
// to 0.99999. A result equal to x tells the callers that the sequence has ended.
template <class Interface>
auto SLUFactorBase<Interface>::raiseThreshold(const R& x) -> R {
  constexpr double highest = 0.99999;
  if constexpr (isExact<R>) {
    if (10 * x < 1) return 10 * x;
    if (10 * x < 8) return (x + 1) / 2;
    return x < 0.999 ? R(highest) : x;
  } else {
    // A value within the tolerance of a bound counts as having reached it. Otherwise a threshold
    // that rounding left just under 0.1 would be multiplied by ten once more, to almost 1.
    const double eps = ThreadTolerances::zeroEps();
    if (x - 0.1 < -eps) return 10 * x;
    if (x - 0.9 < -eps) return (x + 1) / 2;
    return x - 0.999 < -eps ? highest : x;
  }
}

// The sequence cannot be run backwards, so this walks it from the floor and keeps the last value
// below the threshold in use. With 0.775 in use and the floor at 0.01 it passes 0.1 and ends at
// 0.55. At the floor nothing changes.
template <class Interface>
void SLUFactorBase<Interface>::lowerThreshold() {
  R below = thresholdFloor;
  // The sequence can stand still short of the threshold in use if the zero tolerance was raised in between.
  for (R next = raiseThreshold(below); below < next && next < thresholdInUse; next = raiseThreshold(next)) below = next;
  thresholdInUse = below;
  // The lower threshold has to prove itself against a stricter target. If it misses 0.08,
  // `factorizeStably` raises the threshold again and halves the target to 0.04.
  stabilityTarget = 0.08;
}

template <class Interface>
void SLUFactorBase<Interface>::factorizeStably(const SVectorBase<R>* const* columns) {
  engine.factorize(columns, thresholdInUse, dropTolerance);
  if constexpr (!isExact<R>) {
    // The negated comparison also treats a NaN as unstable. As `stability` is 0 for any status but
    // FACTOR_OK, a matrix found singular is tried again with higher thresholds too.
    while (!(stability() >= stabilityTarget)) {
      const double old = std::exchange(thresholdInUse, raiseThreshold(thresholdInUse));
      // The end of the sequence ends the loop, and the last factors stand whatever their
      // stability. From 0.01 that is after at most six further factorizations.
      if (std::abs(old - thresholdInUse) <= ThreadTolerances::zeroEps()) break;
      stabilityTarget *= 0.5;
      log(this->messageOut, DvnOut::FULL, "ISLUFA01 refactorizing with increased Markowitz threshold: ", thresholdInUse,
          '\n');
      engine.factorize(columns, thresholdInUse, dropTolerance);
    }
  }
}

// For example, entries that grew from at most 5 to at most 100 give 0.05, which just meets a
// target of 0.04.
template <class Interface>
auto SLUFactorBase<Interface>::stability() const -> R {
  if (status() != FACTOR_OK) return 0;
  return engine.maxAbs <= engine.initialMaxAbs ? R(1) : engine.initialMaxAbs / engine.maxAbs;
}

// Data kept by a solve for update comes first, then a given `eta`, and last a solve of its own in
// `updateFromColumn`. `eta` helps with eta updates alone, and must be set up because its index
// list is passed on.
template <class Interface>
FactorStatus SLUFactorBase<Interface>::replaceColumn(int position, const SVectorBase<R>& column,
                                                     const SSVectorBase<R>* eta) {
  if (status() != FACTOR_OK) return status();

  const bool usesEtas = engine.l.updateKind == ETA_UPDATE;
  if (updateDataValid && usesEtas) {
    applyKeptEta(position, keptEta);
  } else if (updateDataValid) {
    engine.forrestTomlinUpdate(position, keptSpike.data(), keptSpike.size(), keptSpike.indexData());
    keptSpike.markSetUp(0);
  } else if (usesEtas && eta != nullptr && eta->isSetUp()) {
    engine.etaUpdateKeepVector(position, eta->data(), eta->indexData(), eta->size());
  } else {
    updateFromColumn(position, column);
  }
  // The kept data belongs to the column just brought in. A second replacement without a new solve
  // for update must not find it valid.
  updateDataValid = false;
  return status();
}

template <class Interface>
void SLUFactorBase<Interface>::applyKeptEta(int position, SSVectorBase<R>& eta) {
  engine.etaUpdate(position, eta.data(), eta.indexData(), eta.size());
  eta.markSetUp(0);
}

template <class Interface>
void SLUFactorBase<Interface>::updateFromColumn(int position, const SVectorBase<R>& column) {
  if (engine.l.updateKind == ETA_UPDATE) {
    keptEta.zeroAll();
    VectorBase<R>(dimension(), engine.work.data()).scatter(column);
    keptEta.markNotSetUp();
    // The right side was scattered into the engine's work array through a vector laid over it, so
    // `column` itself stays as it is.
    engine.solveDense(keptEta.data(), engine.work.data());
    // Its tolerance is for floating point: to the exact LU no value but zero is negligible.
    keptEta.buildIndex(isExact<R> ? R(0) : keptEta.epsilon());
    // The solve can end with another status, such as the time limit; its result is then not
    // applied.
    if (status() == FACTOR_OK) applyKeptEta(position, keptEta);
  } else {
    keptSpike.zeroAll();
    keptSpike.loadFromSparse(column);
    if (engine.abandonAtTimeLimit(keptSpike.data())) return;
    // Solving with L can create nonzeros that the column's index list lacks. The list is therefore
    // withdrawn, and the update below gets a count of 0 and no indices.
    keptSpike.markNotSetUp();
    engine.solveWithL(keptSpike.data());
    engine.forrestTomlinUpdate(position, keptSpike.data(), 0, nullptr);
    keptSpike.markSetUp(0);
  }
}

template <class Interface>
std::string SLUFactorBase<Interface>::statisticsReport() const {
  std::ostringstream report;
  report << std::fixed << std::setprecision(2);
  report << "Factorizations     : " << std::setw(10) << factorizationCount() << '\n';
  report << "  Time spent       : " << std::setw(10) << factorizationSeconds() << '\n';
  report << "Solves             : " << std::setw(10) << solveCallCount() << '\n';
  report << "  Time spent       : " << std::setw(10) << solveSeconds() << '\n';
  return report.str();
}

template <class Interface>
void SLUFactorBase<Interface>::clearStatistics() {
  engine.factorizations.clear();
  solves.clear();
}

template <class Interface>
SLUFactorBase<Interface>& SLUFactorBase<Interface>::operator=(const SLUFactorBase& source) {
  if (this != &source) {
    Interface::operator=(source);
    copyFrom(source);
  }
  return *this;
}

// `spike` is left out because it points into the arrays of the source's `keptSpike`; `spikeTarget`
// sets it afresh before it is used.
template <class Interface>
void SLUFactorBase<Interface>::copyFrom(const SLUFactorBase& source) {
  try {
    engine = source.engine;
    if constexpr (isExact<R>) engine.factorizations.count = source.factorizationCount();
    solves = source.solves;
    rhsScratch = source.rhsScratch;
    keptEta = source.keptEta;
    keptSpike = source.keptSpike;
    updateDataValid = source.updateDataValid;
    updateKind = source.updateKind;
    thresholdInUse = source.thresholdInUse;
    thresholdFloor = source.thresholdFloor;
    stabilityTarget = source.stabilityTarget;
    dropTolerance = source.dropTolerance;
  } catch (const DvnMemoryException&) {
    freeArrays();
    throw;
  }
}

// The new values count from the next load on. As the floor moves too, `reset` returns to this
// threshold: 0.005, say, becomes 0.01 and stays the start of the sequence.
void SLUFactor::setThresholds(double threshold) { thresholdInUse = thresholdFloor = std::clamp(threshold, 0.01, 0.99); }

// Member by member, as the end of clufactor.h explains.
#define DORVAN_INSTANTIATE_SLUFACTOR(I)                                                                      \
  template void SLUFactorBase<I>::reset();                                                                   \
  template void SLUFactorBase<I>::freeArrays();                                                              \
  template void SLUFactorBase<I>::setDimension(int);                                                         \
  template FactorStatus SLUFactorBase<I>::loadMatrix(const SVectorBase<R>* const*, int);                     \
  template auto SLUFactorBase<I>::raiseThreshold(const R&)->R;                                               \
  template void SLUFactorBase<I>::lowerThreshold();                                                          \
  template void SLUFactorBase<I>::factorizeStably(const SVectorBase<R>* const*);                             \
  template auto SLUFactorBase<I>::stability() const->R;                                                      \
  template FactorStatus SLUFactorBase<I>::replaceColumn(int, const SVectorBase<R>&, const SSVectorBase<R>*); \
  template void SLUFactorBase<I>::applyKeptEta(int, SSVectorBase<R>&);                                       \
  template void SLUFactorBase<I>::updateFromColumn(int, const SVectorBase<R>&);                              \
  template std::string SLUFactorBase<I>::statisticsReport() const;                                           \
  template void SLUFactorBase<I>::clearStatistics();                                                         \
  template SLUFactorBase<I>& SLUFactorBase<I>::operator=(const SLUFactorBase&);                              \
  template void SLUFactorBase<I>::copyFrom(const SLUFactorBase&);

// A member defined above and called from another source needs its line in the macro, or linking
// fails.
DORVAN_INSTANTIATE_SLUFACTOR(SLinSolver)
DORVAN_INSTANTIATE_SLUFACTOR(SLinSolverRational)
#undef DORVAN_INSTANTIATE_SLUFACTOR

}  // namespace dorvan
