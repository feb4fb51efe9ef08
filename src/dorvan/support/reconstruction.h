#pragma once

// Rational reconstruction. Iterative refinement yields entries with huge denominators that lie very close to the true
// solution. When that solution is simple, each entry's continued fraction passes through it. The outcome is a guess,
// which the caller must verify.

#include <gmp.h>

#include "dorvan/support/idxset.h"
#include "dorvan/support/rational.h"
#include "dorvan/support/vector.h"

namespace dorvan {

/// Replaces each entry by the last convergent of its continued fraction whose denominator is at most the bound
/// B = max(floor(sqrt(denominatorBoundSquared)), 2^24). An entry whose denominator is within B stays as it is.
///
/// Returns false as soon as the common denominator of the *replaced* entries exceeds B. The entries up to that one
/// are then replaced, the later ones not. With `indices`, only the listed positions are considered, in their order.
bool reconstructFractions(VectorBase<Rational>& values, const Rational& denominatorBoundSquared,
                          const DIdxSet* indices = nullptr);

/// The same for the entries numerators[i] / commonDenominator, whose denominator must be positive. A position whose
/// numerator is 0 is not written.
bool reconstructFromNumerators(VectorBase<Rational>& values, const mpz_t* numerators, const mpz_t& commonDenominator,
                               int dimension, const Rational& denominatorBoundSquared,
                               const DIdxSet* indices = nullptr);

/// Make and release an array of numerators. They start as 0.
void initMpzArray(mpz_t* integers, int count);
void clearMpzArray(mpz_t* integers, int count);

}  // namespace dorvan
