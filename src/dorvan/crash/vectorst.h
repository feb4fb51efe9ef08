#pragma once

#include "dorvan/crash/weightst.h"
#include "dorvan/support/vector.h"

namespace dorvan {

/// Crashes towards a primal point: the farther a column or row lies from its bounds there, the more it is wanted basic.
/// Without a point that fits the LP it scores like DvnWeightST.
class DvnVectorST : public DvnWeightST {
public:
  DvnVectorST() : DvnWeightST("Vector") {}

  DvnVectorST* duplicate() const override { return new DvnVectorST(*this); }

protected:
  explicit DvnVectorST(const char* name) : DvnWeightST(name) {}

  void computeWeights(const DvnSolver& solver) override;

  enum class Mode { NO_VECTOR, PRIMAL_POINT };
  Mode mode = Mode::NO_VECTOR;
  DVectorBase<double> vector;
};

}  // namespace dorvan
