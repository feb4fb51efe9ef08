#pragma once

// The two rules that choose the original rows by which the reduced problem grows. Each is called while the main solver
// is at its optimum, and adds about decomp_maxaddedrows rows at most.

#include <span>

#include "dorvan/facade/decomposition/complementary.h"

namespace dorvan {

/// Adds the rows that have a multiplier in the complementary optimum, whose value is negative, or failing that, the
/// rows that it violates.
void updateReducedProblem(const DecompContext& context, ReducedProblem& reduced,
                          const ComplementaryProblem& complementary, double compObjective);

/// Adds those of the violated rows that are compatible with the present basis, or all if none is. The one nearest to
/// being compatible is added once more.
void updateReducedProblemViolations(const DecompContext& context, ReducedProblem& reduced,
                                    std::span<const int> violatedRows);

}  // namespace dorvan
