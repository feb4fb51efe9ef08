/*
 * Gives each vector of one direction a power-of-two exponent and then, if `bothDirections` is set,
 * treats the other direction the same way, working from the exponents just found.
 */
#include "dorvan/scaling/equilisc.h"

namespace dorvan {

void DvnEquiliSC::scaleProblem(LP& lp, bool persistent) {
  beginScaling(lp, "Equilibrium scaling LP", persistent);

  const auto [first, second] = scalingOrder(lp);
  computeEquilibriumExponents(first, second.scaleExponents, first.scaleExponents);
  // Must follow the first pass, whose results it reads.
  if (bothDirections) computeEquilibriumExponents(second, first.scaleExponents, second.scaleExponents);

  finishScaling(lp);
}

void DvnEquiliSC::computeEquilibriumExponents(const SVSetBase<double>& vectors, const PodArray<int>& otherExponents,
                                              PodArray<int>& exponents) const {
  for (int k = 0; k < vectors.memberCount(); ++k) exponents[k] = vectorExponent(vectors.memberAt(k), otherExponents);
}

}  // namespace dorvan
