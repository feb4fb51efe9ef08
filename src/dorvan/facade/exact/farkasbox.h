#pragma once

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

class FeasibilityProblem;

/// Reports exactly what the approximate Farkas ray of `sol` proves: that the LP is infeasible, that no feasible point
/// lies within a box around the origin, or nothing. While the LP is transformed into a feasibility problem, pass that
/// as `transformed`; the report is then about the LP as it was before.
/// Whether the multipliers y prove exactly that the LP as it stands has no feasible point: summed with them, the rows
/// ask for more than the bounds allow.
bool provesInfeasibility(const ExactWorkspace& work, const VectorBase<Rational>& y);

void computeFarkasBox(const ExactWorkspace& work, const ExactSolution& sol,
                      const FeasibilityProblem* transformed = nullptr);

}  // namespace dorvan
