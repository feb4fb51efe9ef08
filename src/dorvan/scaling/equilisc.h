#pragma once

#include "dorvan/lp/scaler.h"

namespace dorvan {

/// Equilibrium scaling: brings the largest magnitude of each row, or of each column, into (0.5, 1]. It takes the
/// direction whose vectors have the smaller spread of magnitudes and, if asked to, then the other one as well.
class DvnEquiliSC final : public DvnScaler {
public:
  explicit DvnEquiliSC(bool bothDirections = true)
      : DvnScaler(bothDirections ? "bi-Equilibrium" : "uni-Equilibrium", false, bothDirections) {}

  DvnEquiliSC* duplicate() const override { return new DvnEquiliSC(*this); }
  void scaleProblem(LP& lp, bool persistent = true) override;

private:
  void computeEquilibriumExponents(const SVSetBase<double>& vectors, const PodArray<int>& otherExponents,
                                   PodArray<int>& exponents) const;
};

}  // namespace dorvan
