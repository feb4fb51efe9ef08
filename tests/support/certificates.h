#pragma once

// Checks that prove an answer right from the LP's data alone, for R = double or Rational. They read the values as the
// LP stores them, so give them the unscaled LP. Row objectives are not taken into account.

#include <gtest/gtest.h>

#include <concepts>

#include "dorvan/lp/lp.h"

namespace dorvan::test {

/// Relative to the size of the numbers compared, where that exceeds 1. Rationals are compared exactly.
template <class R>
inline constexpr double checkTolerance = std::same_as<R, double> ? 1e-6 : 0.0;

/// A x, c - y A and c x + offset.
template <class R>
DVectorBase<R> activitiesOf(const DvnLPBase<R>& lp, const VectorBase<R>& primal);
template <class R>
DVectorBase<R> reducedCostsOf(const DvnLPBase<R>& lp, const VectorBase<R>& dual);
template <class R>
R objectiveValueOf(const DvnLPBase<R>& lp, const VectorBase<R>& primal);

template <class R>
testing::AssertionResult isFeasible(const DvnLPBase<R>& lp, const VectorBase<R>& primal,
                                    double tolerance = checkTolerance<R>);

/// The point is feasible, and each dual value and reduced cost c - y A is 0 unless the limit that its sign names is
/// tight. Both are in the user's sense: when minimising, a positive one belongs to a lower limit.
template <class R>
testing::AssertionResult isOptimal(const DvnLPBase<R>& lp, const VectorBase<R>& primal, const VectorBase<R>& dual,
                                   double tolerance = checkTolerance<R>);

/// Also checks that the reported activities and reduced costs belong to the two vectors.
template <class R>
testing::AssertionResult isOptimal(const DvnLPBase<R>& lp, const VectorBase<R>& primal, const VectorBase<R>& activities,
                                   const VectorBase<R>& dual, const VectorBase<R>& reducedCosts,
                                   double tolerance = checkTolerance<R>);

/// No finite limit stops a move along the ray, and the objective improves. A feasible LP is then unbounded.
template <class R>
testing::AssertionResult isImprovingRay(const DvnLPBase<R>& lp, const VectorBase<R>& ray,
                                        double tolerance = checkTolerance<R>);

/// The rows, summed with these multipliers (positive for a left-hand side), demand more than the bounds allow. An LP
/// with crossed limits, or with a limit that is infinite on the wrong side, needs no multipliers.
template <class R>
testing::AssertionResult isFarkasProof(const DvnLPBase<R>& lp, const VectorBase<R>& multipliers,
                                       double tolerance = checkTolerance<R>);

}  // namespace dorvan::test
