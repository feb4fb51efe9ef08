// Building and copying the facade, and the queries that merely pass a question on.

#include "dorvan/facade/dorvan.h"

#include "dorvan/facade/components.h"

namespace dorvan {
namespace {

template <class R>
std::unique_ptr<DvnLPBase<R>> copyOf(const std::unique_ptr<DvnLPBase<R>>& lp) {
  // An absent LP stays absent in the copy.
  return lp ? std::make_unique<DvnLPBase<R>>(*lp) : nullptr;
}

/// The scaler among `ours` that corresponds to one among `theirs`.
DvnScaler* counterpart(const DvnScaler* scaler, Components& theirs, Components& ours) {
  // Scalers are matched by their choice number, not by address, as each facade owns a set of its
  // own. A scaler found under no number gives null.
  for (int choice = SCALING_NONE; choice <= SCALING_LEAST_SQUARES; ++choice)
    if (theirs.scaler(choice) == scaler) return ours.scaler(choice);
  return nullptr;
}

template <class Component>
const char* nameOf(const Component* component) {
  return component != nullptr ? component->name() : "none";
}

}  // namespace

// The components get their message output and the solver its factorization before any setting is
// applied.
Dorvan::Dorvan() : components(std::make_unique<Components>()) {
  connectComponents();
  applySettings(settings);
}

// The assignment copies into existing components, so they must be created first. Settings need not
// be applied here, since the assignment brings its own.
Dorvan::Dorvan(const Dorvan& other) : HeapAllocated(), components(std::make_unique<Components>()) { *this = other; }

// Defined here because the header only declares Components, and the unique_ptr needs the complete
// type to delete it.
Dorvan::~Dorvan() = default;

// Stores addresses of this object's own members, so it must run again whenever the solver or the
// components have been overwritten by those of another facade.
void Dorvan::connectComponents() {
  mainSolver.messageOut = &messages;
  // The solver and its LP base class each have a messageOut; the qualified name reaches the second
  // one.
  mainSolver.DvnLPBase<double>::messageOut = &messages;
  for (int choice = SCALING_UNI_EQUILIBRIUM; choice <= SCALING_LEAST_SQUARES; ++choice)
    components->scaler(choice)->setOutput(&messages);
  mainSolver.attachLinearSolver(&realFactor);
}

Dorvan& Dorvan::operator=(const Dorvan& other) {
  if (this == &other) return *this;
  messages = other.messages;
  runStats = other.runStats;
  // The settings must be in place before copySolverOf, which picks the pricer, ratio tester and
  // preprocessors by them.
  settings = other.settings;
  exactInfinity = other.exactInfinity;
  exactNegInfinity = other.exactNegInfinity;
  exactFeastol = other.exactFeastol;
  exactOpttol = other.exactOpttol;
  exactMaxScaleIncr = other.exactMaxScaleIncr;

  copySolverOf(other);
  copyProblemsOf(other);
  copyBasisAndResultsOf(other);
  return *this;
}

void Dorvan::copySolverOf(const Dorvan& other) {
  *components = *other.components;
  realFactor = other.realFactor;
  mainSolver = other.mainSolver;
  mainSolver.random = other.mainSolver.random;
  // The solver now has duplicates that the setters would never reach. It gets our own components instead, and sets its
  // working state up again with them when it next solves.
  mainSolver.uninitialize();
  connectComponents();
  mainSolver.attachPricer(components->pricer(settings[IntSetting::PRICER]));
  mainSolver.attachRatioTester(components->ratioTester(settings[IntSetting::RATIOTESTER]));
  // Taken from the settings and not from the source's pointers: those point into the source's
  // components, and may be null because an attempt dropped them.
  activeSimplifier = components->simplifier(settings[IntSetting::SIMPLIFIER]);
  activeScaler = components->scaler(settings[IntSetting::SCALER]);
  activeStarter = components->starter(settings[IntSetting::STARTER]);
}

/// Each LP's messages and scaler must be ours, so this follows copySolverOf.
void Dorvan::copyProblemsOf(const Dorvan& other) {
  heldProblem = copyOf(other.heldProblem);
  rationalProblem = copyOf(other.rationalProblem);
  // A copied LP still points to the source's messages and scaler, which would dangle once the
  // source is gone. The lambda is generic because it serves both double and rational LPs, and it
  // passes over those that do not exist.
  const auto adopt = [&](auto* lp) {
    if (lp == nullptr) return;
    lp->messageOut = &messages;
    lp->scaler = counterpart(lp->scaler, *other.components, *components);
  };
  adopt(static_cast<DvnLPBase<double>*>(&mainSolver));
  adopt(heldProblem.get());
  adopt(rationalProblem.get());
  rowBoundKinds = other.rowBoundKinds;
  colBoundKinds = other.colBoundKinds;
}

void Dorvan::copyBasisAndResultsOf(const Dorvan& other) {
  basisStored = other.basisStored;
  storedRowStatus = other.storedRowStatus;
  storedColStatus = other.storedColStatus;
  rationalBasisIndices = other.rationalBasisIndices;
  // Only a usable factorization is worth copying. In any other state the target's own is reset, so
  // that none from its former problem survives.
  if (other.rationalFactor.status() == FACTOR_OK)
    rationalFactor = other.rationalFactor;
  else
    rationalFactor.reset();

  currentStatus = other.currentStatus;
  solveModeUsed = other.solveModeUsed;
  presolveApplied = other.presolveApplied;
  realSolutionValid = other.realSolutionValid;
  rationalSolutionValid = other.rationalSolutionValid;
  // An invalid record is not copied. The target may keep old vectors then, but the flags copied
  // above keep them from being used.
  if (realSolutionValid) realSolution = other.realSolution;
  if (rationalSolutionValid) rationalSolution = other.rationalSolution;
}

const char* Dorvan::starterName() const { return nameOf(activeStarter); }
const char* Dorvan::simplifierName() const { return nameOf(activeSimplifier); }
const char* Dorvan::scalerName() const { return nameOf(activeScaler); }
// Unlike the three names above, these two have no "none" case: a pricer and a ratio tester must be
// attached.
const char* Dorvan::pricerName() const { return mainSolver.pricer->name(); }
const char* Dorvan::ratiotesterName() const { return mainSolver.ratioTester->name(); }

void Dorvan::edgeWeightCounts(int& count1, int& count2) const { mainSolver.edgeWeightCounts(count1, count2); }

bool Dorvan::copyEdgeWeights(int& count1, int& count2, double* out) const {
  return mainSolver.copyEdgeWeights(count1, count2, out);
}

bool Dorvan::loadEdgeWeights(int count1, int count2, const double* in) {
  return mainSolver.loadEdgeWeights(count1, count2, in);
}

void Dorvan::setIntegralityFlags(int n, const int flags[]) { mainSolver.setIntegralityFlags(n, flags); }

double Dorvan::realCoefficientAt(int i, int j) const {
  const DvnLPBase<double>& lp = realProblem();
  // The stored coefficient may be scaled, and the scaler that did it is needed to recover the
  // user's value. That is why copyProblemsOf must give each copied LP a matching scaler.
  return lp.scaledFlag ? lp.scaler->originalCoef(lp, i, j) : lp.colVector(j)[i];
}

void Dorvan::fetchRationalRows(int start, int end, LPRowSetBase<Rational>& out) const {
  rationalProblem->fetchRows(start, end, out);
}

void Dorvan::fetchRationalCols(int start, int end, LPColSetBase<Rational>& out) const {
  rationalProblem->fetchCols(start, end, out);
}

}  // namespace dorvan
