#pragma once

// These keep an array with one weight per variable in step with the LP. `count` is the new number of variables.

#include <algorithm>

#include "dorvan/support/vector.h"

namespace dorvan {

/// New variables get the weight `start`.
inline void resizeWeights(DVectorBase<double>& weights, int count, double start) {
  const int kept = std::min(weights.dimension(), count);
  weights.setDimension(count, false);
  std::fill(weights.begin() + kept, weights.end(), start);
}

inline void fillWeights(DVectorBase<double>& weights, int count, double start) {
  weights.setDimension(0);
  resizeWeights(weights, count, start);
}

/// The last variable has taken the place of the removed one.
inline void removeWeight(DVectorBase<double>& weights, int index, int count) {
  if (index < weights.dimension()) weights[index] = weights[weights.dimension() - 1];
  weights.setDimension(count);
}

/// Variable i has become perm[i] <= i, or is gone when that is negative.
inline void removeWeights(DVectorBase<double>& weights, const int perm[], int count) {
  for (int i = 0; i < weights.dimension(); ++i)
    if (perm[i] >= 0) weights[perm[i]] = weights[i];
  weights.setDimension(count);
}

}  // namespace dorvan
