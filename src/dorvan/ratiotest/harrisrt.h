#pragma once

#include "dorvan/simplex/ratiotester.h"

namespace dorvan {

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
};

}  // namespace dorvan
