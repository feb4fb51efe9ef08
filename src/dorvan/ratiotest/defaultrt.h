#pragma once

#include "dorvan/simplex/ratiotester.h"

namespace dorvan {

/// The textbook ratio test: the smallest ratio wins, however small its pivot, and no bound is ever shifted. Fit for
/// small, well-scaled problems only.
class DvnDefaultRT final : public DvnRatioTester {
public:
  DvnDefaultRT() : DvnRatioTester("Default") {}

  int findLeaving(double& val, double enterTest, bool polish) override;
  DvnId findEntering(double& val, int leavePos, bool polish) override;
  DvnDefaultRT* duplicate() const override { return new DvnDefaultRT(*this); }
};

}  // namespace dorvan
