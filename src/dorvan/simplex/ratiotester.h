#pragma once

#include "dorvan/lp/id.h"
#include "dorvan/simplex/status.h"

namespace dorvan {

class DvnSolver;

/// The rule that ends an iteration: it finds the value that first reaches a bound as the step grows, among the basic
/// values `Fvec` (ENTER) or the pricing values `Pvec` and `CoPvec` (LEAVE).
///
/// On entry `val` is the longest step allowed, signed by the direction: the values move by val times their delta.
/// There are three outcomes:
///  - a blocker is returned and `val` is its step;
///  - nothing is returned and `val` is unchanged: nothing blocks, so the caller flips a bound or has a proof;
///  - nothing is returned and `val` has changed: something blocks, but only with an unstable pivot.
/// A tester may move bounds that are already violated; it books the distance in the solver's `totalShift`.
class DvnRatioTester {
public:
  /// `name` must outlive the tester.
  explicit DvnRatioTester(const char* name) : name_(name) {}
  virtual ~DvnRatioTester() = default;

  virtual const char* name() const { return name_; }

  virtual void attachSolver(DvnSolver* newSolver) { solver = newSolver; }
  virtual void detachSolver() { solver = nullptr; }
  virtual DvnSolver* attachedSolver() const { return solver; }

  /// How far a step may carry a value past its bound; at least 1e-16.
  virtual void setTolerance(double value) { boundTolerance = value < MIN_TOLERANCE ? MIN_TOLERANCE : value; }
  virtual double tolerance() const { return boundTolerance; }

  /// The basis position that leaves, or -1. `enterTest` is the test value of the entering variable.
  virtual int findLeaving(double& val, double enterTest, bool polish) = 0;
  /// The row or column that enters at `leavePos`, or the invalid id.
  virtual DvnId findEntering(double& val, int leavePos, bool polish) = 0;

  virtual void prepareForType(AlgorithmType) {}

  /// A copy made with new. It still points at the same solver.
  virtual DvnRatioTester* duplicate() const = 0;

protected:
  DvnRatioTester(const DvnRatioTester&) = default;
  DvnRatioTester& operator=(const DvnRatioTester&) = default;

  /// A polishing pivot would hold `blocker` at a bound. True when the polishing mode wants that variable basic, so that
  /// the pivot would gain nothing; the tester then reports no blocker and leaves `val` as it was.
  bool polishingRefuses(const DvnId& blocker) const;

  DvnSolver* solver = nullptr;
  const char* name_;
  AlgorithmType type = AlgorithmType::LEAVE;
  double boundTolerance = 1e-6;

private:
  static constexpr double MIN_TOLERANCE = 1e-16;
};

}  // namespace dorvan
