/*
 * Computes real-valued factors for rows and columns by turns, each pass working from the other
 * direction's latest factors. The rounds work on local arrays, and only a result that improves the
 * matrix enough is turned into integer exponents and applied to the LP.
 */
#include "dorvan/scaling/geometsc.h"

#include <algorithm>
#include <cmath>

#include "dorvan/lp/powers.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/messages.h"

namespace dorvan {

namespace {

/// Chooses a factor for each vector, given those of the other direction, and returns the worst ratio that it met.
double computeGeometricFactors(const SVSetBase<double>& vectors, const Array<double>& otherFactors,
                               Array<double>& factors) {
  const double eps = ThreadTolerances::zeroEps();
  double worstRatio = 0.0;
  for (int k = 0; k < vectors.memberCount(); ++k) {
    double smallest = infinity;
    double largest = 0.0;
    for (const Nonzero<double>& entry : vectors.memberAt(k)) {
      const double magnitude = std::abs(otherFactors[entry.index] * entry.value);
      // Noise must not become the smallest magnitude, where it would inflate both the factor and
      // the ratio.
      if (magnitude <= eps) continue;
      smallest = std::min(smallest, magnitude);
      largest = std::max(largest, magnitude);
    }
    // A vector without usable entries gets factor 1 and ratio 1, so infinity never reaches the
    // formulas below.
    if (smallest == infinity) smallest = largest = 1.0;
    // Magnitudes 4 and 100 give 1 / sqrt(400) = 0.05, which takes them to 0.2 and 5. Their ratio
    // stays 25, since a vector's own factor cancels out of it; only the other direction's factors
    // can lower it.
    factors[k] = 1.0 / std::sqrt(smallest * largest);
    worstRatio = std::max(worstRatio, largest / smallest);
  }
  return worstRatio;
}

}  // namespace

void DvnGeometSC::scaleProblem(LP& lp, bool persistent) {
  beginScaling(lp, "Geometric scaling LP", persistent);

  const auto [first, second] = scalingOrder(lp);
  const bool startsWithColumns = &first == &lp.colSet();
  Array<double> firstFactors(first.memberCount(), 1.0);
  Array<double> secondFactors(second.memberCount(), 1.0);

  double initialRatio = 0.0;
  double finalRatio = 0.0;
  for (int round = 0; round < roundLimit; ++round) {
    const double ratio = computeGeometricFactors(first, secondFactors, firstFactors);
    finalRatio = computeGeometricFactors(second, firstFactors, secondFactors);
    log(messageOut, DvnOut::FULL, "Geometric scaling round ", round,
        " col-ratio= ", startsWithColumns ? ratio : finalRatio, " row-ratio= ", startsWithColumns ? finalRatio : ratio,
        '\n');

    if (round == 0) initialRatio = ratio;
    // The first round asks only whether the matrix needs scaling at all. Later ones compare the
    // two passes of the same round: with 0.85, a fall from 2000 to 1800 ends the loop, as 1800 >
    // 1700.
    if (round == 0 ? ratio < acceptableRatio : finalRatio > minImprovement * ratio) break;
  }

  // Judges all rounds together against the first ratio measured. The exponents are written only
  // below this return.
  if (roundLimit <= 0 || initialRatio < acceptableRatio || finalRatio > minImprovement * initialRatio) {
    log(messageOut, DvnOut::HIGH, "No scaling done.\n");
    return;
  }

  std::transform(firstFactors.begin(), firstFactors.end(), first.scaleExponents.begin(), floorLog2);
  std::transform(secondFactors.begin(), secondFactors.end(), second.scaleExponents.begin(), floorLog2);
  finishScaling(lp, "IGEOSC06 ");
}

}  // namespace dorvan
