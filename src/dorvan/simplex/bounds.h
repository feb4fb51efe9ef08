#pragma once

// The unshifted working bounds of a variable: what initializing loads and unshifting returns to. Internal to this
// folder.

#include "dorvan/simplex/variable.h"

namespace dorvan {

struct Interval {
  double lower;
  double upper;
};

inline Interval primalBounds(const Variable& v) { return {v.lowerEnd(), v.upperEnd()}; }

/// The side of `pivot` on which a dual value must lie under this status: both, one or neither.
Interval signBounds(VectorStatus status, double pivot = 0.0);

Interval dualBoundsInColumnRep(const Variable& v);

}  // namespace dorvan
