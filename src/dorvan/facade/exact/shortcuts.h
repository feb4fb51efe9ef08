#pragma once

// The two ways from a refined solution to the exact one. Both check what they find with no tolerance at all, and both
// go by the stored status arrays, which must have the size of the problem.

#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

/// Rounds the basic primal values and the dual values to fractions with denominators up to sqrt(`boundSquared`). If the
/// outcome is optimal, it replaces `sol` and the result is true; should it not be the basic solution of the stored
/// basis, that basis is dropped. Either way, nonbasic variables may have been moved to the limit that they rest on.
bool reconstructRationalSolution(ExactWorkspace& work, ExactSolution& sol, const Rational& boundSquared);

enum class BasicSolutionResult {
  OPTIMAL,
  NOT_OPTIMAL,
  STOPPED,  ///< by a limit
  ERROR     ///< the statuses are no basis, or a singular one
};

/// Solves the stored basis with the rational LU. The basic solution replaces `sol` if it is optimal, and with the
/// setting ratfacjump also if it is not. Nonbasic variables between equal limits get the status FIXED.
BasicSolutionResult computeExactBasicSolution(ExactWorkspace& work, ExactSolution& sol);

/// Moves the primal and dual vectors of `found` into `sol`, whose rays stay as they are.
inline void adoptSolution(ExactSolution& sol, ExactSolution&& found) {
  sol.primalValues = std::move(found.primalValues);
  sol.slackValues = std::move(found.slackValues);
  sol.dualValues = std::move(found.dualValues);
  sol.reducedCosts = std::move(found.reducedCosts);
  sol.primalValid = sol.dualValid = true;
}

}  // namespace dorvan
