#pragma once

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// Brings the entries of the matrix closer to 1, for the sake of the floating-point solves. Where column j has entries
/// above liftmaxval (below liftminval), with v that threshold, a new free column x' and the equation v x_j - x' = 0 are
/// added, and each such entry a moves to x' as a / v. A new column may be lifted in its turn.
class Lifting {
public:
  explicit Lifting(ExactWorkspace& work) : work(work) {}

  void liftCoefficients();
  /// Restores both LPs and cuts `sol` and the stored basis to their size. The dual solution and the basis are lost,
  /// with a warning, if they depend on what is cut off. All later transformations must have been undone.
  void projectLiftedSolution(ExactSolution& sol);

private:
  struct MovedEntry {
    int row;
    int col;
    Rational value;
    double realValue;
  };

  template <class Predicate>
  void liftEntries(const Rational& threshold, Predicate isExtreme);
  int appendLiftingColumn(int j, const Rational& threshold);
  void setElement(int i, int j, const Rational& value, double realValue);
  bool dualSurvives(const ExactSolution& sol) const;
  bool basisSurvives() const;

  ExactWorkspace& work;
  int rowsBeforeLifting = 0;
  int colsBeforeLifting = 0;
  Array<MovedEntry> moved;  ///< out of the original columns
};

}  // namespace dorvan
