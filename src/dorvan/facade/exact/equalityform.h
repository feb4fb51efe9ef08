#pragma once

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// Turns each row lhs <= a x <= rhs that is no equation into a x + z = 0, with a slack column z in [-rhs, -lhs]. The
/// correction problems then need no row objectives.
class EqualityForm {
public:
  explicit EqualityForm(ExactWorkspace& work) : work(work) {}

  void transformToEqualityForm();
  /// Carries `sol` and the stored basis back. All later transformations must have been undone.
  void untransformEqualityForm(ExactSolution& sol);

  /// A row and its slack column have the same vector. Where the stored basis has the row, this puts the column instead.
  /// It does nothing outside the equality form.
  void preferBasicSlackColumns() const;

private:
  int slackCount() const { return static_cast<int>(slackRows.size()); }

  ExactWorkspace& work;
  KeptProblem kept;
  int firstSlack = 0;
  Array<int> slackRows;  ///< column firstSlack + k belongs to row slackRows[k]
};

}  // namespace dorvan
