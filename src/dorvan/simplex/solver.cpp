// The life of a solver: building and copying it, loading an LP, attaching components and choosing modes.

#include "dorvan/simplex/solver.h"

#include <algorithm>

#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// A pricer or ratio tester knows its solver only while that is initialized.
template <class Component>
void replaceComponent(DvnSolver& solver, MaybeOwned<Component>& slot, Component* component, bool owned) {
  // Passing the component that already sits in the slot skips all attaching and detaching, so such
  // a call can change only its ownership. The old component is detached before the reset, while it
  // is still sure to exist.
  if (component != slot) {
    if (component && solver.initialized) component->attachSolver(&solver);
    if (component && !solver.initialized) component->detachSolver();
    if (slot) slot->detachSolver();
  }
  slot.reset(component, owned);
}

void requirePositive(double tol, const char* message) {
  if (tol <= 0.0) throw DvnInterfaceException(message);
}

}  // namespace

// The representation is set up last because that step sizes the vectors and must run even when
// `rep` equals the default; `setRepresentation` would return early then.
DvnSolver::DvnSolver(AlgorithmType type, Representation rep, Timer::Kind kind)
    : DvnBasis(Timer::CPU_TIME), timerKind(kind), timer(makeTimer(kind)) {
  algorithmType = type;
  solver = this;
  setupRepresentation(rep);
}

DvnSolver::DvnSolver(const DvnSolver& other)
    : DvnLPBase(other),
      DvnBasis(other),
      SimplexState(other),
      timerKind(other.timerKind),
      timer(makeTimer(other.timerKind)),
      clockSkipsLeft(other.clockSkipsLeft),
      timeLimitCalls(other.timeLimitCalls) {
  adoptCopiedParts(other);
  detachComponents();
  attachComponents();
}

DvnSolver& DvnSolver::operator=(const DvnSolver& other) {
  if (this == &other) return *this;
  DvnLPBase::operator=(other);
  DvnBasis::operator=(other);
  SimplexState::operator=(other);
  timerKind = other.timerKind;
  adoptCopiedParts(other);
  attachComponents();
  return *this;
}

/// Cuts every tie between a copy and its source.
void DvnSolver::adoptCopiedParts(const DvnSolver& other) {
  solver = this;
  messageOut = other.messageOut;
  // These come before the basis pointers are redirected, since B may contain unit vectors and must
  // refer to this object's own.
  unitVectors = other.unitVectors;
  pivotRowSet.clear();
  if (vectorsLoaded) pointAtBasisVectors();
  pricer.duplicateFrom(other.pricer);
  ratioTester.duplicateFrom(other.ratioTester);
  starter.duplicateFrom(other.starter);
}

void DvnSolver::attachComponents() {
  if (pricer) pricer->attachSolver(this);
  if (ratioTester) ratioTester->attachSolver(this);
}

void DvnSolver::detachComponents() {
  if (pricer) pricer->detachSolver();
  if (ratioTester) ratioTester->detachSolver();
}

// The LP arrives by value, so it is already a separate object when `makeEmpty` wipes the current
// one. Even a solver's own LP can be passed.
void DvnSolver::loadProblem(DvnLPBase<double> lp, bool initSlackBasis) {
  makeEmpty();
  resetTimeStatistics();
  detachComponents();
  DvnLPBase::operator=(std::move(lp));
  attachSolver(this, initSlackBasis);
}

bool DvnSolver::readAnyFormat(std::istream& in, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  if (initialized) {
    makeEmpty();
    detachComponents();
  }
  dropBasis();
  return DvnLPBase::readAnyFormat(in, rowNames, colNames, intVars);
}

// The vectors are zeroed at their old dimensions first; only after the LP is empty are the
// dimensions adjusted to it.
void DvnSolver::makeEmpty() {
  uninitialize();
  clearUpdateVectors();
  for (VectorBase<double>* values : std::initializer_list<VectorBase<double>*>{
           &Fvec, &Frhs, &CoPvec, &CoPrhs, &Pvec, &Ubound, &Lbound, &CoUbound, &CoLbound, &theTest, &theCoTest}) {
    values->zeroAll();
  }
  // The zeroing went past the change record of `theCoTest`, so every entry is noted as changed.
  coTestChanges.noteAll(theCoTest.dimension());
  infeasibleSet.clear();
  infeasibleVecSet.clear();
  infeasibleMark.clear();
  infeasibleVecMark.clear();
  unitVectors.clear();

  DvnLPBase::makeEmpty();
  setBasisStatus(DvnBasis::NO_PROBLEM);
  invalidateFactorization();
  if (solver) adjustDimensions();
}

void DvnSolver::attachLinearSolver(SLinSolver* lu, bool owned) {
  if (lu) lu->messageOut = messageOut;
  DvnBasis::attachLinearSolver(lu, owned);
}

void DvnSolver::attachPricer(DvnPricer* newPricer, bool owned) {
  // The mode is reset before the new pricer is attached, so a mode that it sets while attaching
  // stands. One chosen earlier by the caller is lost.
  if (newPricer && newPricer != pricer) setPricingMode(PRICE_ALL);
  replaceComponent(*this, pricer, newPricer, owned);
}

void DvnSolver::attachRatioTester(DvnRatioTester* newTester, bool owned) {
  replaceComponent(*this, ratioTester, newTester, owned);
}

// A starter needs no attaching: it is handed the solver when it builds a basis.
void DvnSolver::attachStarter(DvnStarter* newStarter, bool owned) { starter.reset(newStarter, owned); }

void DvnSolver::setRepresentation(Representation rep) {
  if (rep != representation) setupRepresentation(rep);
}

void DvnSolver::setupRepresentation(Representation rep) {
  // `feastol` is `leaveTol` in ROW but `enterTol` in COLUMN, so the swap keeps its value. With
  // `leaveTol` 1e-6 and `enterTol` 1e-9 in ROW, `feastol` is 1e-6; after the switch `enterTol`
  // holds 1e-6, and `feastol` still reads that. The test needs the old representation, so it
  // precedes the assignment.
  if (rep != representation) std::swap(enterTol, leaveTol);
  representation = rep;
  uninitialize();
  resizeVectors();
  adaptToRepresentation();
  // The descriptor is assigned again so that the same basis is taken up under the new
  // representation.
  if (hasBasis()) assignDescriptor(descriptor);
  if (pricer && pricer->attachedSolver() == this) pricer->prepareForRepresentation(rep);
}

// The tolerances stay put, because `feastol` and `opttol` depend on the representation alone. The
// caller must initialize again before iterating, as the alternation in `solve` does.
void DvnSolver::setAlgorithmType(AlgorithmType type) {
  if (type == algorithmType) return;
  algorithmType = type;
  uninitialize();
  log(messageOut, DvnOut::FULL, "Switching to ", type == LEAVE ? "leaving" : "entering", " algorithm\n");
}

void DvnSolver::setPricingMode(PricingMode mode) {
  pricingMode = mode;
  if (initialized && algorithmType == ENTER) recomputeEnterPricing();
}

void DvnSolver::setHyperPricing(bool on) {
  leaveHyperPricing = enterHyperPricing = on;
  if (!on) return;
  // The capacities follow the dimensions at the time of this call.
  updatedInfeasibleSet.setCapacity(dimension());
  updatedInfeasibleVecSet.setCapacity(coDimension());
}

// The choice of tolerance must match `feastol()` and the swap in `setupRepresentation`. The
// working state is not reset.
void DvnSolver::setFeastol(double tol) {
  requirePositive(tol, "XSOLVE30 Cannot set feastol less than or equal to zero.");
  (representation == COLUMN ? enterTol : leaveTol) = tol;
}

void DvnSolver::setOpttol(double tol) {
  requirePositive(tol, "XSOLVE31 Cannot set opttol less than or equal to zero.");
  (representation == COLUMN ? leaveTol : enterTol) = tol;
}

// With both equal, `feastol` and `opttol` agree in either representation.
void DvnSolver::setDelta(double tol) {
  requirePositive(tol, "XSOLVE32 Cannot set delta less than or equal to zero.");
  enterTol = leaveTol = tol;
}

void DvnSolver::setTimerKind(Timer::Kind kind) {
  // A timer of the right kind is kept along with its elapsed time.
  if (timer->kind() != kind) timer = makeTimer(kind);
  timerKind = kind;
}

void DvnSolver::setIntegralityFlags(int count, const int flags[]) {
  integralityFlags.resize(count);
  std::copy_n(flags, integralityFlags.size(), integralityFlags.begin());
}

SolverStatus DvnSolver::status() const {
  // A stored `NO_PROBLEM` is reported as `ERROR`; callers see `NO_PROBLEM` only when it is derived
  // from the basis below.
  if (solverStatus == NO_PROBLEM || solverStatus < ERROR || solverStatus > OPTIMAL) return ERROR;
  if (solverStatus != UNKNOWN) return solverStatus;
  switch (DvnBasis::status) {
    case DvnBasis::NO_PROBLEM: return NO_PROBLEM;
    case DvnBasis::SINGULAR: return SINGULAR;
    // Being regular, or feasible on one side only, settles nothing about the LP, so the answer
    // remains `UNKNOWN`.
    case DvnBasis::REGULAR:
    case DvnBasis::DUAL:
    case DvnBasis::PRIMAL: return UNKNOWN;
    case DvnBasis::OPTIMAL: return OPTIMAL;
    case DvnBasis::UNBOUNDED: return UNBOUNDED;
    case DvnBasis::INFEASIBLE: return INFEASIBLE;
  }
  return ERROR;
}

}  // namespace dorvan
