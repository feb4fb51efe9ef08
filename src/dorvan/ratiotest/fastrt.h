#pragma once

#include <span>

#include "dorvan/simplex/ratiotester.h"

namespace dorvan {

class BoundedVector;
struct Blocker;

/// A two-phase ratio test whose tolerances adapt.
///
/// Phase one finds the first blocker with all bounds widened by `currentDelta`. Usually its pivot is not tiny beside
/// the largest one, and a single pass has been enough. Otherwise phase two takes the largest pivot that blocks within
/// the same limit. A failure relaxes the tolerances and tries again; every success tightens them a little.
class DvnFastRT : public DvnRatioTester {
public:
  DvnFastRT() : DvnFastRT("Fast") {}

  void attachSolver(DvnSolver* newSolver) override;
  void setTolerance(double value) override;
  double tolerance() const override { return currentDelta; }
  void prepareForType(AlgorithmType newType) override;

  int findLeaving(double& val, double enterTest, bool polish) override;
  DvnId findEntering(double& val, int leavePos, bool polish) override;

  DvnFastRT* duplicate() const override { return new DvnFastRT(*this); }

protected:
  /// Delta entries up to this size are noise and never block.
  static constexpr double zeroEpsilon = 1e-10;
  /// The pivot size that must do on a retry.
  static constexpr double lowStab = 1e-10;

  explicit DvnFastRT(const char* name) : DvnRatioTester(name) {}

  void relaxTolerances();
  void tightenTolerances();
  /// The smallest pivot that counts as stable beside one of size `maxAbs`.
  double stabilityThreshold(double maxAbs) const;

  /// The step that takes the chosen entry to its bound. It is 0 for a fixed entry, and for one that is so far past its
  /// bound that the step would go back by more than `degenEps`; the bound is then shifted onto the value.
  double releaseLeave(const Blocker& chosen, double degenEps, bool polish);
  double releaseEnter(const Blocker& chosen, double degenEps);

  /// The solver has put the current candidate aside before, for want of a stable pivot.
  bool isRetry() const;

  double stabilityFloor = 1e-6;
  double currentDelta = 1e-6;

private:
  struct Search;

  Search findBlocker(std::span<const BoundedVector> sides, double maxLength);
  void boundPass(const BoundedVector& side, Search& search) const;
  bool isLongPivot(const Search& search) const;
};

}  // namespace dorvan
