// A free column singleton can give its row any activity, so the row rests on the side that the objective prefers.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/presolve/reductions/substitution.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

using namespace presolve;

// Picks the side at which the row will hold, then records the step and eliminates column and row
// through it. The step only passes this choice on to SubstitutionStep.
class DvnMainSM::FreeColSingletonPS final : public CopyableStep<FreeColSingletonPS, SubstitutionStep> {
public:
  FreeColSingletonPS(const LP& lp, int i, int j, double side, bool heldAsEquation)
      : CopyableStep("FreeColSingleton", lp, i, j, side, heldAsEquation) {}
};

DvnSimplifier::Outcome DvnMainSM::removeFreeColSingleton(LP& lp, int j, Counts& counts) {
  const Entry entry = soleEntry(lp.colVector(j));
  const int i = entry.index;

  double side = lp.lhsAt(i);
  const bool heldAsEquation = isEquationFor(lp, i, entry.value);
  if (!heldAsEquation) {
    if (isFreeRow(lp, i)) return SUCCESS;
    // What one more unit of activity earns when the column supplies it: objective 2 with
    // coefficient -1 gives -2, so the row stays at its lhs. Without any gain the rhs serves only
    // if there is no lhs.
    const double gainPerActivity = zeroIfTiny(lp.maxObjectiveAt(j) / entry.value);
    if (gainPerActivity > 0.0 || (gainPerActivity == 0.0 && !hasLhs(lp, i))) side = lp.rhsAt(i);
    if (!isFinite(side)) {
      // Zero gain leaves an infinite side only if both are infinite, and such a row has already
      // returned above.
      if (gainPerActivity == 0.0) throwShouldNeverHappen("XMAISM13");
      return UNBOUNDED;
    }
  }

  history.record<FreeColSingletonPS>(lp, i, j, side, heldAsEquation);
  eliminateThroughRow(lp, i, j, side, counts);
  ++stepCounts[FREE_COL_SINGLETONS];
  return SUCCESS;
}

}  // namespace dorvan
