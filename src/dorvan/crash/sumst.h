#pragma once

#include "dorvan/crash/vectorst.h"

namespace dorvan {

/// Crashes towards a rough feasible point that it finds itself: starting from 0, it repeatedly moves by the sum of the
/// projections onto all violated rows and steps back into the bounds.
class DvnSumST final : public DvnVectorST {
public:
  DvnSumST() : DvnVectorST("Sum") {}

  DvnSumST* duplicate() const override { return new DvnSumST(*this); }

private:
  void computeWeights(const DvnSolver& solver) override;
};

}  // namespace dorvan
