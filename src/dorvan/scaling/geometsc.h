#pragma once

#include "dorvan/lp/scaler.h"

namespace dorvan {

/// Geometric scaling: divides each row and each column by the geometric mean of its smallest and largest magnitude,
/// one direction after the other, for a few rounds. Progress is measured by the ratio of those two magnitudes, at
/// its worst over a direction. Where scaling would not pay, the LP stays as it is and its scaled flag is not set.
class DvnGeometSC final : public DvnScaler {
public:
  /// A matrix whose ratio is below `acceptableRatio` is left alone. Another round follows, and in the end the result
  /// is applied, only if the ratio has fallen to `minImprovement` times what it was.
  explicit DvnGeometSC(int roundLimit = 8, double minImprovement = 0.85, double acceptableRatio = 1000.0)
      : DvnScaler("Geometric", false, true),
        roundLimit(roundLimit),
        minImprovement(minImprovement),
        acceptableRatio(acceptableRatio) {}
  DvnGeometSC(const DvnGeometSC&) = default;
  /// Keeps this scaler's own limits.
  DvnGeometSC& operator=(const DvnGeometSC& other) {
    DvnScaler::operator=(other);
    return *this;
  }

  DvnGeometSC* duplicate() const override { return new DvnGeometSC(*this); }
  void scaleProblem(LP& lp, bool persistent = true) override;

private:
  int roundLimit;
  double minImprovement;
  double acceptableRatio;
};

}  // namespace dorvan
