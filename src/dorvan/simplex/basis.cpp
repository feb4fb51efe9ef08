// The life of a basis: copying, attaching, and loading it from a descriptor.

#include "dorvan/simplex/basis.h"

#include "dorvan/simplex/variable.h"

namespace dorvan {
namespace {

using enum VectorStatus;

/// The status itself if it fits the limits, and otherwise one of the same sign that does.
VectorStatus fitted(VectorStatus status, const Limits& limits) {
  // A dual status is replaced by the one that the limits call for, so a stale one does not survive
  // a change of bounds.
  if (!isPrimalStatus(status)) return limits.dualStatus();
  // Only `DUAL_AT_BOTH` leaves a choice between two bounds; otherwise the limits settle the primal
  // status.
  if (limits.dualStatus() != DUAL_AT_BOTH) return limits.defaultPrimalStatus();
  if (status == PRIMAL_AT_LOWER || status == PRIMAL_AT_UPPER) return status;
  // Reached by a primal status that names neither bound. The sign of the objective then decides,
  // and zero goes to the upper bound.
  return limits.objective < 0.0 ? PRIMAL_AT_LOWER : PRIMAL_AT_UPPER;
}

}  // namespace

DvnBasis::DvnBasis(Timer::Kind kind) : timerKind(kind), timer(makeTimer(kind)) {}

DvnBasis::DvnBasis(const DvnBasis& other) : DvnBasis(other.timerKind) {
  copyFrom(other);
  luUpdateTotal = other.luUpdateTotal;
  lastTerminateIteration = other.lastTerminateIteration;
  lastDegeneracyCheck = other.lastDegeneracyCheck;
  messageOut = other.messageOut;
}

DvnBasis& DvnBasis::operator=(const DvnBasis& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

void DvnBasis::copyFrom(const DvnBasis& other) {
  solver = other.solver;
  status = other.status;
  descriptor = other.descriptor;
  basisIds = other.basisIds;
  basisVectors = other.basisVectors;
  vectorsLoaded = other.vectorsLoaded;
  nzCount = other.nzCount;
  linearSolver.duplicateFrom(other.linearSolver);
  isFactorized = other.isFactorized;
  maxUpdates = other.maxUpdates;
  nonzeroFactor = other.nonzeroFactor;
  fillFactor = other.fillFactor;
  memFactor = other.memFactor;
  lastMem = other.lastMem;
  lastFill = other.lastFill;
  lastNzCount = other.lastNzCount;
  minStab = other.minStab;
  iterationCount = other.iterationCount;
  updateCount = other.updateCount;
  lastEnteredId = other.lastEnteredId;
  lastLeftId = other.lastLeftId;
  lastPosition = other.lastPosition;
}

void DvnBasis::attachSolver(DvnSolver* newSolver, bool withSlackBasis) {
  solver = newSolver;
  messageOut = solver->messageOut;
  solver->resizeVectors();  // B is about to point at its unit vectors.
  adaptToRepresentation();
  if (!withSlackBasis) return;
  // Fills the descriptor and sets the status to `REGULAR`; the next call then builds B from that
  // same descriptor. Both rely on the arrays having been sized by `adaptToRepresentation()`.
  setupSlackBasis();
  assignDescriptor(descriptor);
}

void DvnBasis::detachSolver() {
  solver = nullptr;
  dropBasis();
}

// The descriptor and the ids keep their contents; `status` and the flags alone say that they no
// longer count.
void DvnBasis::dropBasis() {
  status = NO_PROBLEM;
  invalidateFactorization();
}

void DvnBasis::attachLinearSolver(SLinSolver* lu, bool owned) {
  if (lu) messageOut = lu->messageOut;
  log(messageOut, DvnOut::FULL, "IBASIS03 loading of Solver invalidates factorization\n");
  linearSolver.reset(lu, owned);
  // `vectorsLoaded` is left alone: the order of B does not depend on the linear solver, so only
  // the factors have to be computed again.
  isFactorized = false;
  if (lu) lu->reset();
}

void DvnBasis::adaptToRepresentation() {
  adjustDimensions();
  minStab = 0.0;
  descriptor.orientTo(solver->representation);
}

void DvnBasis::adjustDimensions() {
  descriptor.resizeArrays(solver->rowCount(), solver->colCount());
  // The descriptor follows every change in the number of rows or columns, but B depends on
  // `dimension()` alone. If that is unchanged, the loaded vectors and the factorization are kept.
  if (basisVectors.size() == solver->dimension()) return;
  log(messageOut, DvnOut::FULL, "ICHBAS02 basis redimensioning invalidates factorization\n");
  basisVectors.resize(solver->dimension());
  basisIds.resize(solver->dimension());
  vectorsLoaded = isFactorized = false;
}

void DvnBasis::invalidateFactorization() {
  if (isFactorized || vectorsLoaded) log(messageOut, DvnOut::FULL, "ICHBAS09 explicit invalidation of factorization\n");
  vectorsLoaded = isFactorized = false;
}

VectorStatus DvnBasis::dualStatusOfRow(int row) const { return limitsOf(*solver, DvnId::ROW, row).dualStatus(); }

VectorStatus DvnBasis::dualStatusOfColumn(int col) const { return limitsOf(*solver, DvnId::COLUMN, col).dualStatus(); }

VectorStatus DvnBasis::dualStatusOf(const DvnId& id) const {
  return limitsOf(*solver, id.kind(), solver->indexOf(id)).dualStatus();
}

VectorStatus slackBasisColumnStatus(int col, const DvnSolver& solver) {
  const Limits limits = limitsOf(solver, DvnId::COLUMN, col);
  if (limits.dualStatus() != DUAL_AT_BOTH) return limits.defaultPrimalStatus();
  // Without an objective, bounds of -2 and 5 compare 5 > 2 and give the lower one, which is nearer
  // to zero. A tie such as -3 and 3 goes to the upper bound.
  const bool atLower = limits.objective == 0.0 ? limits.upper > -limits.lower : limits.objective < 0.0;
  return atLower ? PRIMAL_AT_LOWER : PRIMAL_AT_UPPER;
}

bool DvnBasis::validateDescriptor(const Descriptor& candidate) const {
  int held = 0;
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    const PodArray<VectorStatus>& statuses = candidate.statuses(kind);
    // Has to come before the loop, which uses positions in `statuses` as indices into the LP.
    if (statuses.size() != countOf(*solver, kind)) return false;
    for (int i = 0; i < statuses.size(); ++i) {
      const Limits limits = limitsOf(*solver, kind, i);
      const bool isHeld = isPrimalStatus(statuses[i]);
      if (isHeld ? !limits.allows(statuses[i]) : statuses[i] != limits.dualStatus()) return false;
      held += isHeld;
    }
  }
  // Counts the statuses held at a bound instead of the basic ones, so the test does not depend on
  // the representation. With 3 rows and 5 columns there are 8 statuses; 5 must be held, which
  // leaves 3 dual ones.
  return held == solver->colCount();
}

void DvnBasis::assignDescriptor(const Descriptor& source) {
  log(messageOut, DvnOut::FULL, "IBASIS02 loading of Basis invalidates factorization\n");
  lastEnteredId = lastLeftId = DvnId();
  lastPosition = -1;
  iterationCount = updateCount = 0;
  // `source` may be this very descriptor, as it is when called from `attachSolver()` and
  // `ensureLoaded()`. Nothing before this line may therefore change `descriptor`.
  descriptor = source;
  adaptToRepresentation();

  // Cleared before the fallback below, so that `setupSlackBasis()` does not load B itself;
  // `markLoaded()` does so once for either outcome.
  vectorsLoaded = false;
  // A failed attempt may leave some statuses refitted and `basisIds` partly filled. That does no
  // harm, because the slack basis overwrites both completely.
  if (!placeBasicVectors()) setupSlackBasis();
  markLoaded();
}

/// Fits every status to its limits and lists the basic ids, rows first. False when they do not fill B exactly.
bool DvnBasis::placeBasicVectors() {
  int filled = 0;
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    PodArray<VectorStatus>& statuses = descriptor.statuses(kind);
    for (int i = 0; i < statuses.size(); ++i) {
      statuses[i] = fitted(statuses[i], limitsOf(*solver, kind, i));
      if (!solver->isBasic(statuses[i])) continue;
      // One basic id too many: stops before writing past the end of `basisIds`. Too few are
      // noticed only at the end, by the final comparison.
      if (filled == basisIds.size()) return false;
      basisIds[filled++] = idOf(*solver, kind, i);
    }
  }
  return filled == basisIds.size();
}

void DvnBasis::setupSlackBasis() {
  log(messageOut, DvnOut::FULL, "ICHBAS10 setup slack basis\n");
  for (int i = 0; i < solver->rowCount(); ++i) descriptor.rowStatus[i] = dualStatusOfRow(i);
  for (int j = 0; j < solver->colCount(); ++j) descriptor.colStatus[j] = slackBasisColumnStatus(j, *solver);
  // Position k of B gets co-vector k, so the ids match the dimension of B by construction.
  for (int k = 0; k < basisIds.size(); ++k) basisIds[k] = solver->coVectorId(k);
  // A basis in use is reloaded at once, since its vectors no longer match the new ids. Otherwise
  // loading is left to the caller or to `ensureLoaded()`.
  if (status != NO_PROBLEM && vectorsLoaded) loadMatrixVecs();
  status = REGULAR;
}

void DvnBasis::loadMatrixVecs() {
  log(messageOut, DvnOut::FULL, "IBASIS01 loadMatrixVecs() invalidates factorization\n");
  markLoaded();
}

// Common end of every load: the vectors are taken from the ids, and the old factors are given up
// because they belong to another B. The linear solver is optional here.
void DvnBasis::markLoaded() {
  pointAtBasisVectors();
  vectorsLoaded = true;
  isFactorized = false;
  if (linearSolver) linearSolver->reset();
}

void DvnBasis::pointAtBasisVectors() {
  // Lets whoever follows B by its exchanges notice that the ids have changed in some other way.
  ++basisLoads;
  // Summed afresh from the vectors, so `nzCount` is exact again after each load.
  nzCount = 0;
  for (int k = 0; k < basisIds.size(); ++k) {
    basisVectors[k] = &solver->vectorOf(basisIds[k]);
    nzCount += basisVectors[k]->size();
  }
}

void DvnBasis::ensureLoaded() {
  // Goes through the full assignment rather than just fetching vectors. It may therefore reorder
  // `basisIds`, restart `iterationCount` and `updateCount`, forget the last step, and even end in
  // the slack basis.
  if (!vectorsLoaded) assignDescriptor(descriptor);
}

}  // namespace dorvan
