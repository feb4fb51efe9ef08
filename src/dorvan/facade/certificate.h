#pragma once

// Whether the ray of an unbounded or infeasible answer proves it for the problem as the user gave it. A ray taken from
// an ill-conditioned basis can meet every tolerance of the simplex method and still prove nothing: its terms then
// cancel down to rounding noise. So each sum is weighed against the largest of its terms, and a sum smaller than
// `tolerance` times that term counts as zero; a proof of infeasibility must also clear its margin by that much.

#include "dorvan/lp/lp.h"

namespace dorvan {

/// Below this share of the largest term, a sum is taken for rounding noise. It is far finer than the solver's
/// tolerances, since a nearly infeasible problem has a proof whose margin lies in small terms.
inline constexpr double PROOF_NOISE = 1e-9;

/// Along the ray the objective improves, and no finite bound or side is ever reached. Scaled to a largest entry of 1,
/// the ray must improve the objective by more than `leastGain`: a smaller rate is one that an optimum may show too.
bool rayProvesUnbounded(const DvnLPBase<double>& lp, const VectorBase<double>& ray, double tolerance, double leastGain);

/// Summed with these multipliers, or with their negatives, the rows ask for more than the bounds of the columns allow.
/// Where two limits admit no value at all, no multipliers are needed.
bool multipliersProveInfeasible(const DvnLPBase<double>& lp, const VectorBase<double>& multipliers, double tolerance);

}  // namespace dorvan
