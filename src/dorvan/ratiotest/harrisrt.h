#pragma once

#include "dorvan/simplex/ratiotester.h"

namespace dorvan {

struct Blocker;

/// Harris's two-pass test. The first pass limits the step with every bound widened by the tolerance; the second takes
/// the largest pivot among the entries that reach their true bound within that limit. A value found beyond its bound
/// has the bound shifted, and the test starts again.
class DvnHarrisRT final : public DvnRatioTester {
public:
  DvnHarrisRT() : DvnRatioTester("Harris") {}

  int findLeaving(double& val, double enterTest, bool polish) override;
  DvnId findEntering(double& val, int leavePos, bool polish) override;
  DvnHarrisRT* duplicate() const override { return new DvnHarrisRT(*this); }

private:
  /// The violation that is borne without a shift: the solver's tolerance, or none once the solver is cycling.
  double degeneracyMargin() const;
  /// Looks at the chosen entry once more, with a recomputed value. False, with the data changed so that the next
  /// attempt fares better, when it is basic, has a small pivot next to its bound, or no longer blocks within
  /// `maxLength`.
  bool confirmEntering(const Blocker& chosen, double maxLength, double& minStability) const;
};

}  // namespace dorvan
