/*
 * Holds what both forms of the complementary problem share: the choice of form, the bare LP they
 * start from, and the two sweeps that keep entries and eliminated rows in step with the reduced
 * optimum. Both sweeps use the same gap test, so they agree on which rows are tight.
 */
#include "dorvan/facade/decomposition/complementary.h"

#include "dorvan/facade/decomposition/dualform.h"
#include "dorvan/facade/decomposition/primalform.h"

namespace dorvan {

std::unique_ptr<ComplementaryProblem> buildComplementaryProblem(const DecompContext& context,
                                                                const ReducedProblem& reduced, DvnSolver& solver) {
  if (context.settings[BoolSetting::USECOMPDUAL]) return std::make_unique<DualComplementary>(context, reduced, solver);
  return std::make_unique<PrimalComplementary>(context, reduced, solver);
}

ComplementaryProblem::ComplementaryProblem(const DecompContext& context, const ReducedProblem& reduced,
                                           DvnSolver& solver, GapTest gapTest)
    : context(context), original(context.original), reduced(reduced), solver(solver), gapTest(gapTest) {}

DvnLPBase<double> ComplementaryProblem::skeleton() const {
  DvnLPBase<double> lp(original);
  lp.setSense(SENSE_MAX);
  lp.zeroRowObjectives();
  for (int j = 0; j < lp.colCount(); ++j) {
    lp.setBoundsAt(j, -infinity, infinity);
    lp.setMaxObjectiveAt(j, 0.0);
  }
  return lp;
}

Array<int> ComplementaryProblem::takeReturningRows() {
  Array<int> returning;
  // The predicate also collects, so one pass both fills the result and shortens the list.
  std::erase_if(eliminatedRows, [&](int row) {
    const bool tight = reduced.tightSide(row, gapTest) != Side::NONE;
    if (tight) returning.push_back(row);
    return tight;
  });
  return returning;
}

Array<int> ComplementaryProblem::eliminateSlackRows() {
  Array<int> obsolete;
  // Rows outside the reduced problem keep their entries untouched.
  std::erase_if(entries, [&](const Entry& entry) {
    if (!reduced.contains(entry.row)) return false;
    if (reduced.tightSide(entry.row, gapTest) != Side::NONE) {
      fixAtSide(entry, tightValue(entry.row));
      return false;
    }
    // Nothing is erased from the solver during the sweep, so all collected indices refer to the
    // same numbering.
    obsolete.push_back(solver.indexOf(entry.id));
    eliminatedRows.push_back(entry.row);
    return true;
  });
  return obsolete;
}

// The offset of 1 lets index 0 be flagged too: -1 stands for 0 and -4 for 3, while members mapped
// to 0 or more are skipped.
Array<int> collectFlaggedIndices(std::span<const int> list, std::span<const int> map) {
  Array<int> flagged;
  for (const int member : list)
    if (map[member] < 0) flagged.push_back(-1 - map[member]);
  return flagged;
}

}  // namespace dorvan
