#pragma once

namespace dorvan {

/// Which of a row's sides, or of a column's bounds, are finite.
enum BoundKind : int { BOUND_NONE, BOUND_LOWER_ONLY, BOUND_UPPER_ONLY, BOUND_BOTH, BOUND_EQUAL };

/// A limit at or beyond `minusInfinity` or `plusInfinity` is absent.
template <class R>
BoundKind classifyLimits(const R& lower, const R& upper, const R& minusInfinity, const R& plusInfinity) {
  if (lower <= minusInfinity) return upper >= plusInfinity ? BOUND_NONE : BOUND_UPPER_ONLY;
  if (upper >= plusInfinity) return BOUND_LOWER_ONLY;
  return lower == upper ? BOUND_EQUAL : BOUND_BOTH;
}

/// The kind of the negated row or column.
constexpr BoundKind mirroredBoundKind(BoundKind kind) {
  return kind == BOUND_LOWER_ONLY ? BOUND_UPPER_ONLY : kind == BOUND_UPPER_ONLY ? BOUND_LOWER_ONLY : kind;
}

constexpr bool hasFiniteLowerSide(BoundKind kind) { return kind != BOUND_NONE && kind != BOUND_UPPER_ONLY; }
constexpr bool hasFiniteUpperSide(BoundKind kind) { return kind != BOUND_NONE && kind != BOUND_LOWER_ONLY; }

}  // namespace dorvan
