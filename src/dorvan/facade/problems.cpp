// Where the real and the rational LP live, and the copies between them.

#include <optional>

#include "dorvan/facade/dorvan.h"

namespace dorvan {
namespace {

/// Classifies the members of `set` that have no entry in `kinds` yet.
template <class R, class Classify>
void extendKinds(Array<BoundKind>& kinds, const LPVectorSet<R>& set, Classify classify) {
  for (int k = static_cast<int>(kinds.size()); k < set.memberCount(); ++k)
    kinds.push_back(classify(set.lowerLimits[k], set.upperLimits[k]));
}

}  // namespace

// The real LP

void Dorvan::holdRealProblemApart() {
  assert(realProblemLoaded());
  if (basisStored) exportSolverBasis();
  // The solver is about to need the most memory of the whole solve, and nobody reads this matrix before it is done.
  heldProblem = std::make_unique<DvnLPBase<double>>(mainSolver.copyWithMatrixAside());
}

void Dorvan::reloadRealProblem(bool slackBasis) {
  assert(!realProblemLoaded());
  const auto lp = std::move(heldProblem);
  // The solver is about to give up its own matrix, and its room is what the matrix to be built again needs.
  if (lp->matrixSetAside()) {
    lp->restoreMatrix(std::move(mainSolver.mutableRowSet()), std::move(mainSolver.mutableColSet()));
    mainSolver.makeEmpty();
  }
  mainSolver.loadProblem(std::move(*lp), slackBasis);
}

void Dorvan::ensureRealProblemLoaded() {
  if (realProblemLoaded()) return;
  reloadRealProblem(!basisStored);
  if (basisStored) installInSolver(storedRowStatus.data(), storedColStatus.data());
}

void Dorvan::unscaleRealProblem() {
  ensureRealProblemLoaded();
  if (!realProblemScaled()) return;
  mainSolver.removePersistentScaling();
  noteRescaling(mainSolver);
  ++unscaleEvents;
}

void Dorvan::noteRescaling(DvnSolver& solver) {
  solver.invalidateFactorization();
  solver.uninitialize();
}

const DvnLPBase<double>& Dorvan::unscaledRealProblem(DvnLPBase<double>& scratch) const {
  if (!realProblemScaled()) return realProblem();
  scratch = realProblem();
  scratch.removePersistentScaling();
  return scratch;
}

// Emptying. An empty LP has the sense and the offset of the settings, like any other.

void Dorvan::clearRealProblem() {
  heldProblem.reset();
  mainSolver.makeEmpty();
  mainSolver.setSense(objectiveSense());
  mainSolver.setObjOffset(settings[RealSetting::OBJ_OFFSET]);
  basisStored = false;
  rationalFactor.reset();
}

void Dorvan::clearRationalProblem() {
  destroyRationalProblem();
  createRationalProblem();
}

void Dorvan::emptyRealProblem() {
  clearRealProblem();
  if (syncMode() == SYNC_AUTO) clearRationalProblem();
  if (syncMode() == SYNC_REAL_ONLY) destroyRationalProblem();
  invalidateSolutions();
}

void Dorvan::emptyRationalProblem() {
  if (syncMode() == SYNC_REAL_ONLY) return;
  clearRationalProblem();
  if (syncMode() == SYNC_AUTO) clearRealProblem();
  invalidateSolutions();
}

// The rational LP

void Dorvan::createRationalProblem() {
  if (rationalProblem) return;
  rationalProblem = std::make_unique<DvnLPBase<Rational>>();
  rationalProblem->messageOut = &messages;
  rationalProblem->setSense(objectiveSense());
  rationalProblem->setObjOffset(settings[RealSetting::OBJ_OFFSET]);
}

void Dorvan::destroyRationalProblem() {
  if (!rationalProblem) return;
  rationalProblem.reset();
  rowBoundKinds.clear();
  colBoundKinds.clear();
  rationalFactor.reset();
}

// Copies

void Dorvan::copyRealIntoRational(bool timed) {
  std::optional<ScopedTimer> timing;
  if (timed) timing.emplace(*runStats.syncTimer);
  DvnLPBase<double> scratch;
  rationalProblem = std::make_unique<DvnLPBase<Rational>>(unscaledRealProblem(scratch));
  recomputeBoundKinds();
  rationalFactor.reset();
}

void Dorvan::copyRationalIntoReal(bool timed) {
  std::optional<ScopedTimer> timing;
  if (timed) timing.emplace(*runStats.syncTimer);
  mainSolver.loadProblem(DvnLPBase<double>(*rationalProblem), true);
  heldProblem.reset();
  basisStored = false;
  rationalFactor.reset();
}

void Dorvan::refreshRealFromRational() {
  if (syncMode() != SYNC_MANUAL) return;
  copyRationalIntoReal(true);
  invalidateSolutions();
}

void Dorvan::refreshRationalFromReal() {
  if (syncMode() != SYNC_MANUAL) return;
  copyRealIntoRational(true);
  invalidateSolutions();
}

// Bound kinds

BoundKind Dorvan::realBoundKind(double lower, double upper) {
  return classifyLimits(lower, upper, -infinity, infinity);
}

BoundKind Dorvan::rationalBoundKind(const Rational& lower, const Rational& upper) const {
  return classifyLimits(lower, upper, exactNegInfinity, exactInfinity);
}

void Dorvan::completeBoundKinds() {
  const auto classify = [this](const Rational& lower, const Rational& upper) {
    return rationalBoundKind(lower, upper);
  };
  extendKinds(rowBoundKinds, rationalProblem->rowSet(), classify);
  extendKinds(colBoundKinds, rationalProblem->colSet(), classify);
}

void Dorvan::recomputeBoundKinds() {
  rowBoundKinds.clear();
  colBoundKinds.clear();
  completeBoundKinds();
}

void Dorvan::recomputeBoundKindsFromReal() {
  rowBoundKinds.clear();
  colBoundKinds.clear();
  extendKinds(rowBoundKinds, realProblem().rowSet(), realBoundKind);
  extendKinds(colBoundKinds, realProblem().colSet(), realBoundKind);
}

}  // namespace dorvan
