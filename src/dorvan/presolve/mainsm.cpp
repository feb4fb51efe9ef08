// The presolve driver, its reports, and the helpers through which all reductions change the LP.

#include "dorvan/presolve/mainsm.h"

#include <algorithm>
#include <numeric>

#include "dorvan/presolve/common.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/messages.h"

namespace dorvan {

using namespace presolve;

namespace {

void rejectNegative(double tolerance, const char* message) {
  if (tolerance < 0.0) throw DvnInterfaceException(message);
}

void setToIdentity(Array<int>& map, int size) {
  map.resize(size);
  std::iota(map.begin(), map.end(), 0);
}

/// Takes the positions `removed` out of an index map and returns the marks by which the LP does the same.
Array<int> removeFromMap(Array<int>& map, std::span<const int> removed, int count) {
  // A mark of -1 takes the entry out and 0 keeps it. The order of `removed` does not matter, and a
  // position listed twice does no harm.
  Array<int> marks(count, 0);
  for (const int k : removed) marks[k] = -1;
  // The kept entries close ranks in their old order. With map {4, 7, 9} and position 1 removed,
  // the map becomes {4, 9, 9}: it is not shrunk, so only entries below the LP's new count mean
  // anything.
  for (int k = 0, kept = 0; k < count; ++k)
    if (marks[k] == 0) map[kept++] = map[k];
  return marks;
}

}  // namespace

DvnSimplifier::Outcome DvnMainSM::simplify(LP& lp, double epsilon, double feastol, double opttol, bool retain) {
  messageOut = lp.messageOut;
  objSense = lp.sense();
  timer->clear();
  const ScopedTimer timing(*timer);
  // The old state goes before the tolerances are checked, so a call that throws leaves no
  // postsolve steps of an earlier run behind.
  forgetLastRun();

  rejectNegative(epsilon, "XMAISM30 Cannot use negative epsilon in simplify().");
  rejectNegative(feastol, "XMAISM31 Cannot use negative feastol in simplify().");
  rejectNegative(opttol, "XMAISM32 Cannot use negative opttol in simplify().");
  zeroTolerance = epsilon;
  feasibilityTolerance = feastol;
  optimalityTolerance = opttol;
  retainBounds = retain;

  reportRanges("LP", lp);
  convertRowObjectives(lp);
  // Has to follow convertRowObjectives: the stored sizes and the index maps must cover the columns
  // appended there.
  prepareSolution(lp);
  cleanExtremeValues(lp);

  lastOutcome = sweepUntilStalled(lp);
  if (lastOutcome != SUCCESS) {
    log(messageOut, DvnOut::NORMAL, "Simplifier result: ", lastOutcome, '\n');
    return lastOutcome;
  }

  // The appended columns were not in the LP that was handed in, so each is taken off the report
  // with one nonzero. With 2 appended, 5 removed columns are reported as 3.
  totals.removedCols -= addedColumnCount;
  totals.removedNonzeros -= addedColumnCount;
  reportReduction(lp);
  if (lp.rowCount() == 0 && lp.colCount() == 0) {
    log(messageOut, DvnOut::NORMAL, "Simplifier removed all rows and columns\n");
    lastOutcome = VANISHED;
  }
  reportStepCounts();
  return lastOutcome;
}

void DvnMainSM::forgetLastRun() {
  accumulatedOffset = 0.0;
  objectiveCutoff = -infinity;
  pseudoObjectiveBound = -infinity;
  totals = {};
  stepCounts = {};
  addedColumnCount = 0;
  lastOutcome = SUCCESS;
  history.clear();
  postsolveDone = false;
}

void DvnMainSM::prepareSolution(const LP& lp) {
  solution = {};
  originalRowCount = lp.rowCount();
  originalColCount = lp.colCount();
  // Nothing is removed yet, so each position is its own original index. From here on the removal
  // helpers below must change the maps together with the LP.
  setToIdentity(rowIndexMap, lp.rowCount());
  setToIdentity(colIndexMap, lp.colCount());
}

DvnSimplifier::Outcome DvnMainSM::sweepUntilStalled(LP& lp) {
  // The row pass overwrites bounds, so it would hide a pair that is crossed from the start.
  for (int j = 0; j < lp.colCount(); ++j)
    if (hasCrossedBounds(lp, j)) return INFEASIBLE;

  while (true) {
    bool again = false;
    Outcome result = runPasses(lp, again);
    // `again` can also be false because a pass stopped with an outcome other than SUCCESS. The
    // aggregation is then skipped and that outcome is returned below.
    if (!again) {
      runTrivialHeuristic(lp);
      tightenByPseudoObjective(lp);
      // Aggregation adds nonzeros, so it waits until the other passes have run dry.
      if (result == SUCCESS) result = aggregateColumns(lp, again);
    }
    // Aggregation may set `again` too, which sends its result through the cheaper passes once
    // more.
    if (result != SUCCESS || !again) return result;
  }
}

// The first outcome other than SUCCESS ends the sweep, so the later passes do not run on an LP
// that is already decided.
DvnSimplifier::Outcome DvnMainSM::runPasses(LP& lp, bool& again) {
  for (const auto pass : {&DvnMainSM::reduceRows, &DvnMainSM::reduceCols, &DvnMainSM::reduceByDuals,
                          &DvnMainSM::mergeDuplicateRows, &DvnMainSM::mergeDuplicateCols})
    if (const Outcome result = (this->*pass)(lp, again); result != SUCCESS) return result;
  return SUCCESS;
}

void DvnMainSM::finishPass(const char* pass, const Counts& counts, int sizeBefore, bool& again) {
  const int removed = counts.removedRows + counts.removedCols;
  if (removed == 0) return;
  totals += counts;
  log(messageOut, DvnOut::HIGH, "Simplifier (", pass, ") removed ", counts.removedRows, " rows, ", counts.removedCols,
      " cols, ", counts.removedNonzeros, " non-zeros\n");
  // Or-ing keeps the request of an earlier pass in the same sweep, even if this one removed too
  // little.
  again |= worthAnotherSweep(removed, sizeBefore);
}

void DvnMainSM::reportRanges(const char* subject, const LP& lp) const {
  // Leaves before the counting loops, which would be wasted if the message is not shown.
  if (!shows(messageOut, DvnOut::HIGH)) return;
  int ranged = 0;
  int boxed = 0;
  for (int i = 0; i < lp.rowCount(); ++i) ranged += hasLhs(lp, i) && hasRhs(lp, i);
  for (int j = 0; j < lp.colCount(); ++j) boxed += hasLower(lp, j) && hasUpper(lp, j);
  log(messageOut, DvnOut::HIGH, subject, " has ", ranged, " ranged rows, ", boxed, " boxed columns\n");
}

void DvnMainSM::reportReduction(const LP& lp) const {
  if (!shows(messageOut, DvnOut::NORMAL)) return;
  log(messageOut, DvnOut::NORMAL, "Simplifier removed ", totals.removedRows, " rows, ", totals.removedCols,
      " columns, ", totals.removedNonzeros, " nonzeros, ", totals.changedBounds, " col bounds, ", totals.changedSides,
      " row bounds\n");
  if (retainBounds)
    log(messageOut, DvnOut::HIGH, "Simplifier kept ", totals.keptBounds, " column bounds, ", totals.keptSides,
        " row bounds\n");
  log(messageOut, DvnOut::NORMAL, "Reduced LP has ", lp.rowCount(), " rows ", lp.colCount(), " columns ",
      lp.nonzeroCount(), " nonzeros\n");
  reportRanges("Reduced LP", lp);
}

void DvnMainSM::reportStepCounts() const {
  // Indexed by StepCounter, so the texts must stand in the order of that enum. A counter added
  // without its text would leave a null pointer at the end of the array.
  static constexpr std::array<const char*, STEP_COUNTERS> texts = {
      "empty rows",
      "free rows",
      "singleton rows",
      "forcing rows",
      "empty columns",
      "fixed columns",
      "free columns with zero objective",
      "singleton columns with zero objective",
      "singleton columns combined with a doubleton equation",
      "free singleton columns",
      "dominated columns",
      "weakly dominated columns",
      "duplicate rows",
      "duplicate columns (fixed)",
      "duplicate columns (substituted)",
      "multi aggregation of variables"};

  log(messageOut, DvnOut::HIGH, "\nSimplifier performed:\n");
  for (int k = 0; k < STEP_COUNTERS; ++k) log(messageOut, DvnOut::HIGH, stepCounts[k], ' ', texts[k], '\n');
  log(messageOut, DvnOut::HIGH, '\n');
}

bool DvnMainSM::isFixed(const LP& lp, int j) const {
  const auto [lower, upper] = boundsOf(lp, j);
  // For a crossed or equal pair there is no room to measure, so the tolerance alone decides.
  if (lower >= upper) return relEqual(lower, upper, feasibilityTolerance);
  return relEqual(lower, upper, feasibilityTolerance) &&
         movesNothing(lp, j, upper - lower, std::max(std::abs(lower), std::abs(upper)));
}

// The step is weighed by the largest coefficient of the column, objective included, against a
// limit that grows with the terms themselves but not below that for 1. At the value 1000 with
// largest coefficient 2, the limit is about 1.8e-15 * 2000 = 3.6e-12, so steps up to about 1.8e-12
// pass. `step` must not be negative, which isFixed ensures by handling crossed bounds first.
bool DvnMainSM::movesNothing(const LP& lp, int j, double step, double at) const {
  double largest = std::abs(lp.maxObjectiveAt(j));
  for (const Entry& entry : lp.colVector(j)) largest = std::max(largest, std::abs(entry.value));
  return step * largest <= roundingNoise * std::max(std::abs(at) * largest, 1.0);
}

// Bounds crossed by no more than the tolerance are not reported here; isFixed treats them as fixed
// instead.
bool DvnMainSM::hasCrossedBounds(const LP& lp, int j) const {
  return relGreater(lp.lowerAt(j), lp.upperAt(j), feasibilityTolerance);
}

double DvnMainSM::cleanedDifference(double a, double b) const {
  const double scale = std::max({std::abs(a), std::abs(b), 1.0});
  // Scaling first makes the zero tolerance relative for large operands, while the floor of 1 keeps
  // it absolute for small ones. With a tolerance of 1e-9, 1000 and 1000 - 1e-7 differ by 1e-10
  // after scaling and give 0.
  return zeroIfTiny(a / scale - b / scale) * scale;
}

void DvnMainSM::removeRow(LP& lp, int i) {
  // Mirrors how the LP fills the gap with its last row, and has to come before the erase, while
  // rowCount() still counts the row. Removing row 1 of 5 copies entry 4 to entry 1; removing the
  // last row copies it onto itself.
  rowIndexMap[i] = rowIndexMap[lp.rowCount() - 1];
  lp.eraseRow(i);
}

void DvnMainSM::removeCol(LP& lp, int j) {
  colIndexMap[j] = colIndexMap[lp.colCount() - 1];
  lp.eraseCol(j);
}

void DvnMainSM::removeRows(LP& lp, std::span<const int> removed) {
  // The map is updated with the old row count, since the argument is evaluated before the erase.
  // The marks are a temporary that lives only until the call returns.
  if (!removed.empty()) lp.eraseMarkedRows(removeFromMap(rowIndexMap, removed, lp.rowCount()).data());
}

void DvnMainSM::removeCols(LP& lp, std::span<const int> removed) {
  if (!removed.empty()) lp.eraseMarkedCols(removeFromMap(colIndexMap, removed, lp.colCount()).data());
}

}  // namespace dorvan
