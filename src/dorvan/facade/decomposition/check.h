#pragma once

// The checks on the original problem: of the start basis before the decomposition, and of a reduced optimum during it.

#include "dorvan/facade/decomposition/reducedproblem.h"

namespace dorvan {

/// How far a point lies outside the bounds, or outside the sides.
struct LimitViolations {
  double max = 0.0;
  double sum = 0.0;
  Array<int> violated;  ///< the columns or rows that miss by more than feastol, the worst one first
};

struct OriginalViolations {
  LimitViolations bounds;
  LimitViolations rows;

  bool none() const { return bounds.violated.empty() && rows.violated.empty(); }
};

LimitViolations originalBoundViolations(const DecompContext& context, const VectorBase<double>& primal);
LimitViolations originalRowViolations(const DecompContext& context, const VectorBase<double>& primal);

/// Measures the point that a solution of the reduced problem stands for, and notes the figures in the statistics.
/// The reduced problem is a relaxation, so an optimum of it that violates nothing is optimal.
OriginalViolations checkOriginalProblemOptimality(const DecompContext& context, const ReducedProblem& reduced,
                                                  const VectorBase<double>& reducedPrimal, bool report);

/// Whether the main solver's basis, which has these multipliers, is dual feasible.
bool checkMultiplierSigns(const DecompContext& context, const VectorBase<double>& multipliers);

}  // namespace dorvan
