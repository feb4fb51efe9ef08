#pragma once

#include "dorvan/facade/decomposition/complementary.h"

namespace dorvan {

/// The complementary problem as it is stated. Column j is the original one, fixed or free: a bound that is not tight is
/// left out. The last column is the violation -s >= 0, which can loosen a row on one side only, so each finite side of
/// an original row is an entry of its own.
class PrimalComplementary final : public ComplementaryProblem {
public:
  PrimalComplementary(const DecompContext& context, const ReducedProblem& reduced, DvnSolver& solver);

  void update() override { updateComplementaryPrimalProblem(); }
  Array<RowValue> complementaryValues() const override;
  Array<RowValue> outsideSlacks(double objective) const override;

  /// Trades the violation for the original objective, to optimise over the face. No update may follow.
  void restoreComplementaryPrimalObjective();

private:
  int slackCol() const { return original.colCount(); }

  void prepareComplementarySolver();
  void updateComplementaryPrimalProblem();
  void readmit(const Array<int>& rows);
  void fixAtSide(const Entry& entry, double side) override;
  void replaceSlackColumn();
  Array<Side> computeFixedDirectionsPrimal() const;
  void applyFixedDirectionsPrimal(const Array<Side>& directions);

  Array<Side> decompColFixState;
};

}  // namespace dorvan
