#pragma once

#include "dorvan/support/ssvector.h"
#include "dorvan/support/tolerances.h"
#include "dorvan/support/vector.h"

namespace dorvan {

/// A dense vector with a pending change, values += stepValue * delta. A simplex iteration first computes the direction,
/// then lets the ratio test choose the step, and only then applies it.
///
/// What is inherited, including assignment from other kinds of vector, concerns the values alone.
class UpdateVector : public DVectorBase<double> {
public:
  UpdateVector() : UpdateVector(0) {}
  /// `epsilon` is the zero tolerance of the direction.
  explicit UpdateVector(int dimension, double epsilon = ThreadTolerances::zeroEps())
      : DVectorBase(dimension), delta_(dimension, epsilon) {}
  using DVectorBase::operator=;

  double stepValue() const { return stepValue_; }
  void setStepValue(double step) { stepValue_ = step; }
  SSVectorBase<double>& delta() { return delta_; }
  const SSVectorBase<double>& delta() const { return delta_; }

  /// The change stays pending until clearUpdate().
  void applyUpdate() { addScaled(stepValue_, delta_); }
  /// Zeroes the direction and leaves the step.
  void clearUpdate() { delta_.zeroAll(); }

  /// Resizes the values and the direction; new entries are 0.
  void setDimension(int dimension) {
    DVectorBase::setDimension(dimension, true);
    delta_.setDimension(dimension);
  }
  bool checkConsistency() const { return true; }

private:
  double stepValue_ = 0;
  SSVectorBase<double> delta_;
};

}  // namespace dorvan
