#pragma once

#include <cmath>

#include "dorvan/support/random.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"

namespace dorvan::test {

/// max 3x + 2y with 64x + 64y <= 256, x + 3y <= 6, x - y <= 2: the optimum 11 lies at (3, 1), where all three rows
/// meet.
inline DvnLPBase<double> smallLp() {
  return makeLp(SENSE_MAX, {{3}, {2}}, {{-infinity, {64, 64}, 256}, {-infinity, {1, 3}, 6}, {-infinity, {1, -1}, 2}});
}

/// The same problem in other units, so that a scaler has work to do and a value left scaled stands out.
inline DvnLPBase<double> inOtherUnits(DvnLPBase<double> lp, unsigned seed) {
  KissRandom random(seed);
  const auto unit = [&] { return std::exp2(std::round(random.uniform(-4, 4))); };
  const auto times = [](double limit, double factor) { return std::abs(limit) < infinity ? limit * factor : limit; };
  for (int i = 0; i < lp.rowCount(); ++i) {
    const double factor = unit();
    for (const auto& entry : DSVectorBase<double>(lp.rowVector(i)))
      lp.setElementAt(i, entry.index, entry.value * factor);
    lp.setSidesAt(i, times(lp.lhsAt(i), factor), times(lp.rhsAt(i), factor));
  }
  for (int j = 0; j < lp.colCount(); ++j) {
    const double factor = unit();
    for (const auto& entry : DSVectorBase<double>(lp.colVector(j)))
      lp.setElementAt(entry.index, j, entry.value / factor);
    lp.setBoundsAt(j, times(lp.lowerAt(j), factor), times(lp.upperAt(j), factor));
    lp.setObjectiveAt(j, lp.objectiveAt(j) / factor);
  }
  return lp;
}

/// Large enough to need a few dozen pivots, also after presolving.
inline DvnLPBase<double> mediumLp(unsigned seed = 1) {
  return inOtherUnits(randomLp(seed, LpKind::SOLVABLE, {30, 40, 0.3}), seed);
}

}  // namespace dorvan::test
