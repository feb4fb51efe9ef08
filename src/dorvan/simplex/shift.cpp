// Shifting bounds. An algorithm needs a point that satisfies the bounds it maintains, so a violated one is moved out
// beyond its value instead; and when it is stuck in a degenerate vertex, the tight bounds are moved out at random.
// `totalShift` adds up the moves. The walks all run downward, which fixes the order of the random draws.

#include <algorithm>
#include <cmath>
#include <utility>

#include "dorvan/simplex/bounds.h"

namespace dorvan {
namespace {

/// A value with its current bounds, and the ways of moving these out and back. Each returns what it adds to the shift.
struct BoundedValue {
  double value;
  double& lower;
  double& upper;

  double moveUpperOut(double gap) const {
    const double old = std::exchange(upper, value + gap);
    return upper - old;
  }

  double moveLowerOut(double gap) const {
    const double old = std::exchange(lower, value - gap);
    return old - lower;
  }

  /// Equal bounds stay equal, so that the variable stays fixed.
  double pinBounds() const {
    const double distance = std::abs(value - upper);
    lower = upper = value;
    return distance;
  }

  double outwardShift(const Interval& original) const {
    return std::max(upper - original.upper, 0.0) + std::max(original.lower - lower, 0.0);
  }

  /// For bounds that move together: the first of the two that lies outward.
  double jointShift(const Interval& original) const {
    return upper > original.upper ? upper - original.upper : std::max(original.lower - lower, 0.0);
  }

  /// Restores each bound that the value exceeds by less than `margin`, which is negative to demand some room.
  double restoreBasic(const Interval& original, double margin) const {
    double remaining = 0.0;
    if (value < original.upper + margin) {
      upper = original.upper;
    } else if (value > original.upper) {
      remaining += upper - original.upper;
    }
    if (value > original.lower - margin) {
      lower = original.lower;
    } else if (value < original.lower) {
      remaining += original.lower - lower;
    }
    return remaining;
  }

  /// Bounds that were equal return together or not at all.
  double restoreNonbasic(const Interval& original, double tol) const {
    const bool upperHolds = value < original.upper + tol;
    const bool lowerHolds = value > original.lower - tol;
    if (original.lower != original.upper || (upperHolds && lowerHolds)) {
      if (upperHolds) upper = original.upper;
      if (lowerHolds) lower = original.lower;
    }
    return outwardShift(original);
  }
};

BoundedValue basicValue(DvnSolver& solver, int position) {
  return {solver.Fvec[position], solver.LBbound[position], solver.UBbound[position]};
}

BoundedValue pricingValue(const Variable& v) { return {v.price(), v.workingLower, v.workingUpper}; }

double randomGap(KissRandom& random, double tol) { return random.uniform(10.0 * tol, 100.0 * tol); }

double shiftViolated(const BoundedValue& x, bool above, bool below, KissRandom& random, double tol) {
  if (!above && !below) return 0.0;
  if (x.lower == x.upper) return x.pinBounds();
  return above ? x.moveUpperOut(randomGap(random, tol)) : x.moveLowerOut(randomGap(random, tol));
}

/// The bounds of a basic variable can be restored, since it is free to move. A nonbasic one stands on its bound.
double unshiftEntering(DvnSolver& solver) {
  const bool primal = solver.representation == Representation::COLUMN;
  const double tol = solver.entertol();
  double remaining = 0.0;
  for (int k = solver.dimension() - 1; k >= 0; --k) {
    const Variable v = variableOf(solver, solver.basisIds[k]);
    const BoundedValue x = basicValue(solver, k);
    const Interval original = primal ? primalBounds(v) : signBounds(v.status);
    if (primal) {
      remaining += original.lower == original.upper ? x.jointShift(original) : x.restoreBasic(original, tol);
    } else if (x.lower == x.upper) {
      remaining += x.restoreBasic(original, -tol);
    } else {
      remaining += std::abs(x.upper - original.upper) + std::abs(x.lower - original.lower);
    }
  }
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    for (int i = countOf(solver, kind) - 1; i >= 0; --i) {
      const Variable v = variableOf(solver, kind, i);
      if (solver.isBasic(v.status)) continue;
      remaining += pricingValue(v).outwardShift(primal ? primalBounds(v) : signBounds(v.status));
    }
  }
  return remaining;
}

/// Here it is the price of a basic variable that stands on its bound.
double unshiftLeaving(DvnSolver& solver) {
  const bool primal = solver.representation == Representation::ROW;
  double remaining = 0.0;
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    for (int i = countOf(solver, kind) - 1; i >= 0; --i) {
      const Variable v = variableOf(solver, kind, i);
      const BoundedValue x = pricingValue(v);
      const Interval original = primal ? primalBounds(v) : dualBoundsInColumnRep(v);
      const bool stands = solver.isBasic(v.status) || (primal && v.lower == v.upper);
      remaining += stands ? x.jointShift(original) : x.restoreNonbasic(original, solver.leavetol());
    }
  }
  return remaining;
}

/// One perturbation of one vector's bounds. Infinite bounds and those of a fixed entry never move.
struct Perturbation {
  DvnSolver& solver;
  const UpdateVector& vec;
  VectorBase<double>& low;
  VectorBase<double>& up;
  double eps = 0;
  double tol = 0;
  int start = 0;
  int incr = 1;
  double zero = ThreadTolerances::zeroEps();

  /// `direction` is the sign of the pending step. Returns the sum of the moves.
  template <class Filter>
  double apply(double direction, Filter mayMove) const {
    double sum = 0.0;
    if (solver.fullPerturbation) {
      for (int k = vec.dimension() - start - 1; k >= 0; k -= incr) {
        sum += relax(k, up[k] <= vec[k] + tol, low[k] >= vec[k] - tol, mayMove);
      }
      return sum;
    }
    const SSVectorBase<double>& delta = vec.delta();
    for (int listed = delta.size() - start - 1; listed >= 0; listed -= incr) {
      const int k = delta.indexAt(listed);
      const double move = direction * delta[k];
      sum += relax(k, move > eps && vec[k] >= up[k] - eps, move < -eps && vec[k] <= low[k] + eps, mayMove);
    }
    return sum;
  }

  template <class Filter>
  double relax(int k, bool upperIsTight, bool lowerIsTight, Filter mayMove) const {
    if (!(upperIsTight || lowerIsTight) || std::abs(up[k] - low[k]) <= zero || !mayMove(k)) return 0.0;
    const BoundedValue x{vec[k], low[k], up[k]};
    double sum = 0.0;
    if (upperIsTight && x.upper < infinity) sum += x.moveUpperOut(randomGap(solver.random, tol));
    if (lowerIsTight && x.lower > -infinity) sum += x.moveLowerOut(randomGap(solver.random, tol));
    return sum;
  }

  double ofBasicValues(double direction) const {
    return apply(direction, [&](int k) {
      return solver.fullPerturbation || solver.dualStatusOf(solver.basisIds[k]) != VectorStatus::DUAL_AT_BOTH;
    });
  }

  double ofNonbasicPrices(double direction, const PodArray<VectorStatus>& statuses) const {
    return apply(direction, [&](int k) { return !solver.isBasic(statuses[k]); });
  }
};

}  // namespace

void DvnSolver::shiftBasicBounds() {
  const double margin = entertol() - epsilon();
  for (int k = dimension() - 1; k >= 0; --k) {
    const BoundedValue x = basicValue(*this, k);
    totalShift += shiftViolated(x, x.value > x.upper + margin, x.value < x.lower - margin, random, entertol());
  }
}

void DvnSolver::shiftPricingBounds() {
  const double margin = leavetol() - epsilon();
  for (const DvnId::Kind kind : {coVectorKind(), vectorKind()}) {
    for (int i = countOf(*this, kind) - 1; i >= 0; --i) {
      const Variable v = variableOf(*this, kind, i);
      if (isBasic(v.status)) continue;
      const BoundedValue x = pricingValue(v);
      totalShift += shiftViolated(x, x.value >= x.upper + margin, x.value <= x.lower - margin, random, leavetol());
    }
  }
}

void DvnSolver::unshift() {
  log(messageOut, DvnOut::FULL, "DSHIFT07 = unshifting ...\n");
  if (!initialized) return;
  totalShift = algorithmType == ENTER ? unshiftEntering(*this) : unshiftLeaving(*this);
  invalidateNonbasicValue();
}

void DvnSolver::perturbForNegativeStep(const UpdateVector& vec, VectorBase<double>& low, VectorBase<double>& up,
                                       double eps, double tol, int start, int incr) {
  totalShift += Perturbation{*this, vec, low, up, eps, tol, start, incr}.ofBasicValues(-1.0);
}

void DvnSolver::perturbForPositiveStep(const UpdateVector& vec, VectorBase<double>& low, VectorBase<double>& up,
                                       double eps, double tol, int start, int incr) {
  totalShift += Perturbation{*this, vec, low, up, eps, tol, start, incr}.ofBasicValues(1.0);
}

double DvnSolver::perturbNonbasicForNegativeStep(const UpdateVector& vec, VectorBase<double>& low,
                                                 VectorBase<double>& up, double eps, double tol,
                                                 const PodArray<VectorStatus>& statuses, int start, int incr) {
  return Perturbation{*this, vec, low, up, eps, tol, start, incr}.ofNonbasicPrices(-1.0, statuses);
}

double DvnSolver::perturbNonbasicForPositiveStep(const UpdateVector& vec, VectorBase<double>& low,
                                                 VectorBase<double>& up, double eps, double tol,
                                                 const PodArray<VectorStatus>& statuses, int start, int incr) {
  return Perturbation{*this, vec, low, up, eps, tol, start, incr}.ofNonbasicPrices(1.0, statuses);
}

void DvnSolver::perturbEntering(double direction) {
  Fvec.delta().buildIndex();
  totalShift += Perturbation{*this, Fvec, LBbound, UBbound, epsilon(), entertol()}.ofBasicValues(direction);
}

void DvnSolver::perturbLeaving(double direction) {
  Pvec.delta().buildIndex();
  CoPvec.delta().buildIndex();
  totalShift += Perturbation{*this, Pvec, Lbound, Ubound, epsilon(), leavetol()}.ofNonbasicPrices(
      direction, descriptor.vectorStatus());
  totalShift += Perturbation{*this, CoPvec, CoLbound, CoUbound, epsilon(), leavetol()}.ofNonbasicPrices(
      direction, descriptor.coVectorStatus());
}

void DvnSolver::perturbEnterMin() { perturbEntering(-1.0); }
void DvnSolver::perturbEnterMax() { perturbEntering(1.0); }
void DvnSolver::perturbLeaveMin() { perturbLeaving(-1.0); }
void DvnSolver::perturbLeaveMax() { perturbLeaving(1.0); }

}  // namespace dorvan
