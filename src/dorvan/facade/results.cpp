// The stored solutions. A solve fills the record of its own number type; the other is converted from it on demand.

#include "dorvan/facade/dorvan.h"

namespace dorvan {
namespace {

using enum SolutionVector;

/// With SYNC_MANUAL the solution may be that of the other LP.
template <class R>
const StoredSolution<R>* ifFitting(const StoredSolution<R>& solution, SolutionVector which, const DvnLPBase<R>& lp) {
  // The length wanted depends on the vector: row-indexed ones are measured against the rows, the
  // others against the columns. A solution with 5 column values is refused for an LP that now has
  // 6 columns.
  const int count = isIndexedByRow(which) ? lp.rowCount() : lp.colCount();
  return solution.vector(which).dimension() == count ? &solution : nullptr;
}

template <class R>
bool copyOut(const StoredSolution<R>* solution, SolutionVector which, VectorBase<R>& out) {
  // A longer `out` is accepted, a shorter one is refused before anything is written. The null test
  // must stay first, as the other two conditions use the pointer.
  return solution != nullptr && out.dimension() >= solution->vector(which).dimension() && solution->copy(which, out);
}

// The array carries no length, so the caller must provide at least as many elements as the vector
// has, each already initialized with mpq_init, as mpq_set requires.
bool copyOut(const StoredSolution<Rational>* solution, SolutionVector which, mpq_t out[]) {
  if (solution == nullptr) return false;
  for (const Rational& value : solution->vector(which)) mpq_set(*out++, value.asMpq());
  return true;
}

/// `best` is the infinite value that an unbounded problem approaches.
template <class R>
R objectiveValueOf(SolverStatus status, const StoredSolution<R>& solution, const R& best) {
  // For a maximization with infinity at 1e20, unbounded gives 1e20 and infeasible gives -1e20; for
  // a minimization `best` is -1e20 and the signs swap. These cases come first, so any stored
  // objective is ignored.
  if (status == SolverStatus::UNBOUNDED) return best;
  if (status == SolverStatus::INFEASIBLE) return -best;
  // The primal objective takes precedence, the dual one stands in for it, and 0 is returned if
  // neither is valid. A result of 0 therefore does not prove that there is a solution.
  return solution.primalValid ? solution.primalObjective : solution.dualValid ? solution.dualObjective : R(0);
}

// Converts at most once: the flag is set after the conversion, so later calls return the stored
// record until invalidateSolutions clears it. A valid record is never overwritten by the other. If
// both are invalid, the record is invalidated, and callers get an empty one rather than stale
// values.
template <class R, class S>
const StoredSolution<R>& derive(StoredSolution<R>& solution, bool& valid, const StoredSolution<S>& other,
                                bool otherValid) {
  if (!valid && otherValid) {
    solution.assignConverted(other);
    valid = true;
  }
  if (!valid) solution.invalidate();
  return solution;
}

}  // namespace

// Clears the status and both records together. If one flag stayed true, `derive` would rebuild the
// other record from an outdated solution.
void Dorvan::invalidateSolutions() {
  currentStatus = SolverStatus::UNKNOWN;
  realSolution.invalidate();
  rationalSolution.invalidate();
  realSolutionValid = rationalSolutionValid = false;
}

bool Dorvan::available(SolutionVector which) const {
  // Either record will do, since each can be converted into the other. The question is answered
  // without converting anything.
  return (realSolutionValid && realSolution.has(which)) || (rationalSolutionValid && rationalSolution.has(which));
}

const StoredSolution<double>& Dorvan::deriveRealSolution() {
  return derive(realSolution, realSolutionValid, rationalSolution, rationalSolutionValid);
}

const StoredSolution<Rational>& Dorvan::deriveRationalSolution() {
  return derive(rationalSolution, rationalSolutionValid, realSolution, realSolutionValid);
}

const StoredSolution<double>* Dorvan::realResult(SolutionVector which) {
  // Availability is asked first, so a vector that neither record has costs no conversion. The
  // result is null as well if the vector does not fit the present LP.
  return available(which) ? ifFitting(deriveRealSolution(), which, realProblem()) : nullptr;
}

const StoredSolution<Rational>* Dorvan::rationalResult(SolutionVector which) {
  // A rational LP must exist here because the length is compared with it; rationalObjectiveValue
  // does without one.
  return available(which) && rationalProblem ? ifFitting(deriveRationalSolution(), which, *rationalProblem) : nullptr;
}

double Dorvan::realObjectiveValue() {
  const double infty = settings[RealSetting::INFTY];
  return objectiveValueOf(currentStatus, deriveRealSolution(), objectiveSense() == SENSE_MAX ? infty : -infty);
}

Rational Dorvan::rationalObjectiveValue() {
  // The two exact infinities are kept in step with the INFTY setting by applyRealSetting, so both
  // number types report the same limit.
  return objectiveValueOf(currentStatus, deriveRationalSolution(),
                          objectiveSense() == SENSE_MAX ? exactInfinity : exactNegInfinity);
}

bool Dorvan::copyReal(SolutionVector which, VectorBase<double>& out) { return copyOut(realResult(which), which, out); }

bool Dorvan::copyRational(SolutionVector which, VectorBase<Rational>& out) {
  return copyOut(rationalResult(which), which, out);
}

bool Dorvan::copyToMpq(SolutionVector which, mpq_t out[]) { return copyOut(rationalResult(which), which, out); }

bool Dorvan::copyRealPrimal(VectorBase<double>& out) { return copyReal(PRIMAL, out); }
bool Dorvan::copyRealSlacks(VectorBase<double>& out) { return copyReal(SLACKS, out); }
bool Dorvan::copyRealPrimalRay(VectorBase<double>& out) { return copyReal(PRIMAL_RAY, out); }
bool Dorvan::copyRealDual(VectorBase<double>& out) { return copyReal(DUAL, out); }
bool Dorvan::copyRealReducedCosts(VectorBase<double>& out) { return copyReal(REDUCED_COSTS, out); }
bool Dorvan::copyRealDualFarkas(VectorBase<double>& out) { return copyReal(DUAL_FARKAS, out); }

bool Dorvan::copyRationalPrimal(VectorBase<Rational>& out) { return copyRational(PRIMAL, out); }
bool Dorvan::copyRationalSlacks(VectorBase<Rational>& out) { return copyRational(SLACKS, out); }
bool Dorvan::copyRationalPrimalRay(VectorBase<Rational>& out) { return copyRational(PRIMAL_RAY, out); }
bool Dorvan::copyRationalDual(VectorBase<Rational>& out) { return copyRational(DUAL, out); }
bool Dorvan::copyRationalReducedCosts(VectorBase<Rational>& out) { return copyRational(REDUCED_COSTS, out); }
bool Dorvan::copyRationalDualFarkas(VectorBase<Rational>& out) { return copyRational(DUAL_FARKAS, out); }

bool Dorvan::copyPrimalToMpq(mpq_t out[]) { return copyToMpq(PRIMAL, out); }
bool Dorvan::copySlacksToMpq(mpq_t out[]) { return copyToMpq(SLACKS, out); }
bool Dorvan::copyPrimalRayToMpq(mpq_t out[]) { return copyToMpq(PRIMAL_RAY, out); }
bool Dorvan::copyDualToMpq(mpq_t out[]) { return copyToMpq(DUAL, out); }
bool Dorvan::copyReducedCostsToMpq(mpq_t out[]) { return copyToMpq(REDUCED_COSTS, out); }
bool Dorvan::copyDualFarkasToMpq(mpq_t out[]) { return copyToMpq(DUAL_FARKAS, out); }

// The sizes are those of the rational record. After a floating-point solve the first of these
// calls does the conversion, and the following ones reuse it.
int Dorvan::totalSizePrimal(int base) { return deriveRationalSolution().totalSizePrimal(base); }
int Dorvan::totalSizeDual(int base) { return deriveRationalSolution().totalSizeDual(base); }
int Dorvan::dlcmSizePrimal(int base) { return deriveRationalSolution().dlcmSizePrimal(base); }
int Dorvan::dlcmSizeDual(int base) { return deriveRationalSolution().dlcmSizeDual(base); }
int Dorvan::dmaxSizePrimal(int base) { return deriveRationalSolution().dmaxSizePrimal(base); }
int Dorvan::dmaxSizeDual(int base) { return deriveRationalSolution().dmaxSizeDual(base); }

}  // namespace dorvan
