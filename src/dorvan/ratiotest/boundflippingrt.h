#pragma once

#include "dorvan/ratiotest/breakpoints.h"
#include "dorvan/ratiotest/fastrt.h"
#include "dorvan/support/ssvector.h"

namespace dorvan {

/// The long-step ratio test of the dual simplex.
///
/// Along the step the dual objective improves at a slope that starts as the violation being removed. A blocker whose
/// variable has two finite bounds need not end the step: flipping the variable to its other bound keeps it dual
/// feasible and only lowers the slope, by its range times its pivot. The test passes such breakpoints while the slope
/// stays positive, flips them all at once, and leaves the solver one more system to solve for the primal correction.
///
/// In the primal simplex, while polishing, and when long steps have lately gained nothing, it is the fast test.
class DvnBoundFlippingRT final : public DvnFastRT {
public:
  DvnBoundFlippingRT() : DvnFastRT("Bound Flipping") {}
  /// Copies take over the settings and tolerances, but not the record of recent steps.
  DvnBoundFlippingRT(const DvnBoundFlippingRT& other) : DvnFastRT(other), flipRowBounds(other.flipRowBounds) {}
  DvnBoundFlippingRT& operator=(const DvnBoundFlippingRT& other);

  int findLeaving(double& val, double enterTest, bool polish) override;
  DvnId findEntering(double& val, int leavePos, bool polish) override;
  DvnBoundFlippingRT* duplicate() const override { return new DvnBoundFlippingRT(*this); }

  bool flipRowBounds = false;  ///< take long steps in the ROW representation too

private:
  struct LongStep;

  bool mayStepLong(int iterations, Representation needed, bool polish);
  LongStep takeLongStep(double maxStep, double slope, bool isRetry);
  void flipPassedBounds(int& usedCount);

  /// Long steps are tried while this is positive. Fruitless ones use it up; many flips and every hundredth iteration
  /// restore it.
  double flipAllowance = 1;
  int relaxations = 0;  ///< since the last success
  BreakpointList breakpointList;
  SSVectorBase<double> flipRhs;     ///< right-hand side of the primal correction
  SSVectorBase<double> flipUpdate;  ///< its solution, which the solver computes
};

}  // namespace dorvan
