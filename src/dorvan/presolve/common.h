#pragma once

// The vocabulary that the reductions and their postsolve steps share.

#include <algorithm>
#include <cmath>
#include <limits>

#include "dorvan/lp/lp.h"
#include "dorvan/lp/varstatus.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/tolerances.h"

namespace dorvan::presolve {

using LP = DvnLPBase<double>;
using Entry = Nonzero<double>;
using Entries = Array<Entry>;

/// The relative difference that a few roundings leave between two computations of one number. Presolving may take
/// values this close as equal where a choice between them moves the objective: a tolerance would let it pay.
inline constexpr double roundingNoise = 8 * std::numeric_limits<double>::epsilon();

inline bool isFinite(double value) { return std::abs(value) < infinity; }
inline bool hasLower(const LP& lp, int j) { return lp.lowerAt(j) > -infinity; }
inline bool hasUpper(const LP& lp, int j) { return lp.upperAt(j) < infinity; }
inline bool hasLhs(const LP& lp, int i) { return lp.lhsAt(i) > -infinity; }
inline bool hasRhs(const LP& lp, int i) { return lp.rhsAt(i) < infinity; }
inline bool isFreeRow(const LP& lp, int i) { return !hasLhs(lp, i) && !hasRhs(lp, i); }

/// A range of values. An absent end is +-infinity, which is a finite number: the operations here keep it absent, where
/// plain arithmetic would turn it into a bound.
struct Interval {
  double lower = -infinity;
  double upper = infinity;

  bool hasLower() const { return lower > -infinity; }
  bool hasUpper() const { return upper < infinity; }

  Interval operator-() const { return {-upper, -lower}; }
  Interval operator+(const Interval& other) const {
    return {hasLower() && other.hasLower() ? lower + other.lower : -infinity,
            hasUpper() && other.hasUpper() ? upper + other.upper : infinity};
  }
  Interval operator-(const Interval& other) const { return *this + -other; }
  Interval operator*(double a) const {
    if (a < 0.0) return -*this * -a;
    return {hasLower() ? lower * a : -infinity, hasUpper() ? upper * a : infinity};
  }
  Interval operator/(double a) const {
    if (a < 0.0) return -*this / -a;
    return {hasLower() ? lower / a : -infinity, hasUpper() ? upper / a : infinity};
  }
};

inline Interval boundsOf(const LP& lp, int j) { return {lp.lowerAt(j), lp.upperAt(j)}; }
inline Interval sidesOf(const LP& lp, int i) { return {lp.lhsAt(i), lp.rhsAt(i)}; }

/// Whether row i can be held at its lhs as an equation by a column with coefficient `a` in it: its sides agree up to
/// rounding, even where a small coefficient magnifies the room between them. Sides that are only within the
/// tolerance of each other are no equation: holding the row at the wrong one costs the objective |y_i| (rhs - lhs).
inline bool isEquationFor(const LP& lp, int i, double a) {
  const auto [lhs, rhs] = sidesOf(lp, i);
  return std::abs(rhs - lhs) <=
         roundingNoise * std::max({std::abs(lhs), std::abs(rhs), 1.0}) * std::min(std::abs(a), 1.0);
}

/// The number of rows that can stop a column from going up, and from going down.
struct Locks {
  int up = 0;
  int down = 0;

  /// Counts the row of one entry of the column.
  void add(const LP& lp, const Entry& entry) {
    if (entry.value == 0.0) return;
    (entry.value > 0.0 ? up : down) += hasRhs(lp, entry.index);
    (entry.value > 0.0 ? down : up) += hasLhs(lp, entry.index);
  }
};

inline Locks locksOf(const LP& lp, int j) {
  Locks locks;
  for (const Entry& entry : lp.colVector(j)) locks.add(lp, entry);
  return locks;
}

/// The tolerance by which a postsolve step judges values that a solver computed.
inline constexpr double postsolveTolerance = 1e-6;

inline bool isAt(double value, double limit) { return relEqual(value, limit, postsolveTolerance); }

/// a - b, or 0 where the two agree up to the relative tolerance `eps`.
inline double gap(double a, double b, double eps = ThreadTolerances::zeroEps()) {
  return relEqual(a, b, eps) ? 0.0 : a - b;
}

inline VarStatus onLowerIf(bool condition) { return condition ? VarStatus::ON_LOWER : VarStatus::ON_UPPER; }

/// The side of a row that its dual value presses on: a dual >= 0 binds at the lhs. Between sides closer together than
/// the tolerance the activity cannot tell which of them binds; the dual can.
inline VarStatus sidePressedBy(double dual) { return onLowerIf(dual >= 0.0); }

/// The status `onBound` for a variable with these bounds: FIXED if they coincide.
inline VarStatus statusWithin(const Interval& bounds, VarStatus onBound) {
  return bounds.lower == bounds.upper ? VarStatus::FIXED : onBound;
}

/// A copy of the entries of `vector`, less the one at index `except`.
inline Entries copyEntries(const SVectorBase<double>& vector, int except = -1) {
  Entries copy;
  copy.reserve(vector.size() - (except >= 0));
  for (const Entry& entry : vector)
    if (entry.index != except) copy.push_back(entry);
  return copy;
}

inline double dot(const Entries& entries, const VectorBase<double>& dense) {
  double sum = 0.0;
  for (const Entry& entry : entries) sum += entry.value * dense[entry.index];
  return sum;
}

/// The only entry of a singleton row or column.
inline Entry soleEntry(const SVectorBase<double>& vector) {
  assert(vector.size() == 1);
  return vector.entryAt(0);
}

}  // namespace dorvan::presolve
