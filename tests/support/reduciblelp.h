#pragma once

#include <span>

#include "dorvan/lp/lp.h"

namespace dorvan::test {

/// Binary fractions, so that most of presolving's arithmetic is exact.
inline constexpr double exactEntries[] = {1, -1, 1, -1, 2, -2, 0.5};
/// Numbers that leave rounding residue behind.
inline constexpr double decimalEntries[] = {1, -1, 0.1, -0.3, 0.7, -0.9, 3};

/// A small LP full of ties and of the patterns that presolving looks for: all kinds of limits, parallel rows and
/// columns, zero costs, and sides that are tight at a point on the bounds. Most are feasible, many unbounded.
DvnLPBase<double> reducibleLp(unsigned seed, std::span<const double> entries = exactEntries, int maxSize = 6);

}  // namespace dorvan::test
