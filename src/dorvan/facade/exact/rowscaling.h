#pragma once

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// Brings rows that a double cannot hold into its range, for the sake of the floating-point solves. Where the largest
/// coefficient of row i lies beyond the range of doubles, the row and its sides are multiplied by the power of two f_i
/// that takes that coefficient near 1. That is exact: the activity of the new row is f_i times the old one, and its
/// dual value 1 / f_i times the old one. Rows that doubles can hold are left alone, and most LPs have no other.
class RowScaling {
public:
  explicit RowScaling(ExactWorkspace& work) : work(work) {}

  void scaleRows();
  /// Restores both LPs and takes `sol` back to the rows as they were. All later transformations must have been undone.
  void unscaleRows(ExactSolution& sol);

private:
  struct ScaledRow {
    int row = 0;
    Rational factor;
    DSVectorBase<double> realEntries;  ///< as the real LP had them
  };

  void scaleRow(int i, const Rational& factor);

  ExactWorkspace& work;
  Array<ScaledRow> scaled;
};

}  // namespace dorvan
