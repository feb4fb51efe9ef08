#pragma once

#include "dorvan/lp/scaler.h"

namespace dorvan {

/// Least-squares scaling: fits a value rho_i to each row and gamma_j to each column so as to minimise
///
///     the sum over the entries of (rho_i + gamma_j - log2 |a_ij|)^2,
///
/// and takes their rounded negatives as exponents, which brings all magnitudes as close to 1 as such a fit allows.
class DvnLeastSqSC final : public DvnScaler {
public:
  DvnLeastSqSC() : DvnScaler("Least squares", false, false) {}
  /// The two settings are not copied: a copy starts from the defaults, and an assignment keeps the target's.
  DvnLeastSqSC(const DvnLeastSqSC& other) : DvnScaler(other) {}
  DvnLeastSqSC& operator=(const DvnLeastSqSC& other) {
    DvnScaler::operator=(other);
    return *this;
  }

  DvnLeastSqSC* duplicate() const override { return new DvnLeastSqSC(*this); }
  /// The accuracy: the fit ends once its squared residual is below the number of entries divided by this.
  void setRealSetting(double value, const char* /*name*/ = "realparam") override { accuracy = value; }
  /// The largest number of rounds, each over one direction.
  void setIntSetting(int value, const char* /*name*/ = "intparam") override { roundLimit = value; }
  void scaleProblem(LP& lp, bool persistent = true) override;

private:
  double accuracy = 1000.0;
  int roundLimit = 50;
};

}  // namespace dorvan
