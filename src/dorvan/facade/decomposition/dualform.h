#pragma once

#include "dorvan/facade/decomposition/complementary.h"

namespace dorvan {

/// The dual of the complementary problem, which minimises. Row j belongs to the original column j and the last row to
/// s; it normalises the multipliers of the rows outside. The entries are columns: a signed multiplier for each side of
/// a row outside, and a free one for a tight row. Unlike the primal form it keeps every bound, as a further column.
class DualComplementary final : public ComplementaryProblem {
public:
  DualComplementary(const DecompContext& context, const ReducedProblem& reduced, DvnSolver& solver);

  void update() override { updateComplementaryDualProblem(); }
  Array<RowValue> complementaryValues() const override;
  Array<RowValue> outsideSlacks(double objective) const override;

  /// Trades s for the original objective, to optimise over the face. No update may follow.
  void restoreComplementaryDualSides();

private:
  int slackRow() const { return original.colCount(); }
  bool isSecondOfPair(std::size_t entry) const { return entry > 0 && entries[entry - 1].row == entries[entry].row; }
  /// The coefficient of an entry in the last row, which makes its multiplier count by its magnitude.
  double compSlackCoefficient(std::size_t entry) const;

  void prepareComplementarySolver();
  void splitEqualityDualColumns();
  void updateComplementaryDualProblem();
  Array<int> mergePairsInReduced();
  void readmit(const Array<int>& rows);
  void fixAtSide(const Entry& entry, double side) override;
  void replaceSlackRow();
  Array<Side> computeFixedDirectionsDual() const;
  void removeBoundColumns();
  void addBoundColumns(const Array<Side>& directions);

  Array<LPColId> decompBoundColIds;  ///< the multipliers of the bounds, those of the tight ones included
};

}  // namespace dorvan
