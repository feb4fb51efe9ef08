#pragma once

#include <optional>
#include <span>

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
  using Sides = std::span<const BoundedVector>;

  /// Sets `val` as the interface demands. Nothing, with `val` untouched, when the fast test is to decide.
  std::optional<Blocker> takeLongStep(Sides sides, double& val, double slope);
  /// Takes breakpoints until the slope is used up, and returns what is left of it.
  double passBreakpoints(Sides sides, double slope, double& largestPivot);
  /// The position in the list of the breakpoint at which the step ends, or -1 when no pivot is stable.
  int chooseStableBreakpoint(Sides sides, double& largestPivot);
  /// The same for a larger pivot than all passed, which the tolerance puts within reach of the last one passed.
  int searchBeyond(Sides sides, double& largestPivot);

  void finishLongStep(Sides sides, int passed);
  /// Flips the first `count` breakpoints and returns how many of them could be flipped.
  int flipPassedBounds(Sides sides, int count);
  bool flip(const BoundedVector& side, const FlipBreakpoint& breakpoint);

  /// Long steps are tried while this is positive. Fruitless ones use it up; many flips and every hundredth iteration
  /// restore it.
  double flipAllowance = 1;
  int relaxations = 0;  ///< since the last success
  BreakpointList breakpointList;
  SSVectorBase<double> flipRhs;     ///< right-hand side of the primal correction
  SSVectorBase<double> flipUpdate;  ///< its solution, which the solver computes
};

}  // namespace dorvan
