#pragma once

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/poststep.h"

namespace dorvan::presolve {

/// The step of a column that was expressed through one of its rows, x_j = (side - rest of the row) / pivot, and
/// removed with that row. The column comes back basic, and the row nonbasic at that side.
class SubstitutionStep : public PostsolveStep {
public:
  /// To be made before the LP changes. `heldAsEquation` says that the row was held at its lhs because its sides agree
  /// up to the tolerance, without being equal.
  SubstitutionStep(const char* name, const LP& lp, int i, int j, double side, bool heldAsEquation);

  void undo(PostsolveSolution& sol) const final;

private:
  int row;
  int col;
  VarStatus rowStatus;
  /// The activity cannot tell apart sides that close; the sign of the row's dual value tells which of them binds.
  bool heldAsEquation;
  double side;
  double pivot;
  double objective;
  Entries restOfRow;
  Entries restOfCol;
};

}  // namespace dorvan::presolve
