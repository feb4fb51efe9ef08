#pragma once

#include "dorvan/simplex/pricer.h"

namespace dorvan {

/// Prices with fixed penalties that tell how well a variable is aligned with the objective c (in max form): c_j / |c|
/// for a column and (a . c) / (|c| |a|^2) for a row a. Empty rows and a zero objective have penalty 0.
class DvnWgtPR final : public DvnPricer {
public:
  DvnWgtPR() : DvnPricer("Weight") {}

  void attachSolver(DvnSolver* newSolver) override;
  void prepareForType(AlgorithmType type) override;

  int chooseLeaving() override;
  /// Throws DvnInternalCodeException when a violated variable has a status that cannot enter.
  DvnId chooseEntering() override;

  void vectorsAdded(int count) override;
  void coVectorsAdded(int count) override { vectorsAdded(count); }
  void vectorRemoved(int index) override;
  void vectorsRemoved(const int perm[]) override;
  void coVectorRemoved(int index) override;
  void coVectorsRemoved(const int perm[]) override;

  DvnWgtPR* duplicate() const override { return new DvnWgtPR(*this); }

private:
  /// The penalties of the vectors and of the co-vectors in the solver's representation.
  DVectorBase<double>& penalty();
  DVectorBase<double>& coPenalty();

  void extendPenalties();
  void extendLeavePenalties();

  DVectorBase<double> colPenalty;
  DVectorBase<double> rowPenalty;
  DVectorBase<double> leavePenalty;  ///< per basis position, of the variable that held it when the pass began
  double objLength = 0;              ///< 1 / |c|
};

}  // namespace dorvan
