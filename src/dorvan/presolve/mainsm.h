#pragma once

#include <array>
#include <optional>
#include <span>

#include "dorvan/presolve/poststep.h"
#include "dorvan/presolve/simplifier.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

namespace presolve {
struct Activity;
struct Interval;
struct Locks;
}  // namespace presolve

/// The general-purpose presolver. It sweeps over the LP with passes of cheap reductions until a sweep removes too
/// little, and records each reduction as a postsolve step; `unsimply` undoes the steps from the last to the first.
///
/// Each reduction lives in a file of reductions/, together with its step. They share these conventions:
///  - c is the objective in maximization form, as the LP stores it; the steps work in minimization form;
///  - the LP fills the place of a removed row or column with its last one, so a pass that runs backwards sees each
///  once;
///  - a step is recorded while the rows and columns that go are still in the LP;
///  - row objectives are turned into columns first, so no other reduction meets one.
class DvnMainSM final : public DvnSimplifier {
public:
  using PostStep = PostsolveStep;

  explicit DvnMainSM(Timer::Kind kind = Timer::CPU_TIME) : DvnSimplifier("MainSM", kind) {}

  DvnMainSM* duplicate() const override { return new DvnMainSM(*this); }

  Outcome simplify(DvnLPBase<double>& lp, double epsilon, double feastol, double opttol, bool retain) override;
  Outcome simplify(DvnLPBase<double>& lp, double epsilon, double delta) override {
    return simplify(lp, epsilon, delta, delta, false);
  }

  void unsimply(const VectorBase<double>& x, const VectorBase<double>& y, const VectorBase<double>& s,
                const VectorBase<double>& r, const VarStatus rowStatus[], const VarStatus colStatus[],
                bool isOptimal = true) override;

  Outcome outcome() const override { return lastOutcome; }
  bool isPostsolved() const override { return postsolveDone; }

  void takePostsolvedValues(DVectorBase<double>& x, DVectorBase<double>& y, DVectorBase<double>& s,
                            DVectorBase<double>& r) override;
  const VectorBase<double>& postsolvedPrimal() const override { return solution.x; }
  const VectorBase<double>& postsolvedDual() const override { return solution.y; }
  const VectorBase<double>& postsolvedSlacks() const override { return solution.s; }
  const VectorBase<double>& postsolvedRedCosts() const override { return solution.r; }
  VarStatus postsolvedRowStatus(int i) const override { return solution.rowStatus[i]; }
  VarStatus postsolvedColStatus(int j) const override { return solution.colStatus[j]; }
  void postsolvedBasis(VarStatus rows[], VarStatus cols[]) const override;

  /// The steps that wait to be undone.
  const PostsolveHistory& recordedSteps() const { return history; }

private:
  using LP = DvnLPBase<double>;
  using Activity = presolve::Activity;
  using Interval = presolve::Interval;

  class RowObjPS;
  class FreeConstraintPS;
  class EmptyConstraintPS;
  class RowSingletonPS;
  class ForceConstraintPS;
  class FixVariablePS;
  class FixBoundsPS;
  class FreeZeroObjVariablePS;
  class ZeroObjColSingletonPS;
  class FreeColSingletonPS;
  class DoubletonEquationPS;
  class DuplicateRowsPS;
  class DuplicateColsPS;
  class MultiAggregationPS;
  class TightenBoundsPS;

  enum StepCounter {
    EMPTY_ROWS,
    FREE_ROWS,
    SINGLETON_ROWS,
    FORCING_ROWS,
    EMPTY_COLUMNS,
    FIXED_COLUMNS,
    FREE_ZERO_OBJ_COLUMNS,
    ZERO_OBJ_COL_SINGLETONS,
    DOUBLETON_EQUATIONS,
    FREE_COL_SINGLETONS,
    DOMINATED_COLUMNS,
    WEAKLY_DOMINATED_COLUMNS,
    DUPLICATE_ROWS,
    DUPLICATE_COLUMNS_FIXED,
    DUPLICATE_COLUMNS_SUBSTITUTED,
    MULTI_AGGREGATIONS,
    STEP_COUNTERS
  };

  /// The lower or the upper end of a column's bounds or a row's sides.
  enum class End { LOWER, UPPER };
  /// What becomes of a column in the pass over parallel columns.
  enum class ColumnFate : char { STAYS, MERGED, FIXED };

  // The driver.
  void forgetLastRun();
  void prepareSolution(const LP& lp);
  Outcome sweepUntilStalled(LP& lp);
  Outcome runPasses(LP& lp, bool& again);
  void reportRanges(const char* subject, const LP& lp) const;
  void reportReduction(const LP& lp) const;
  void reportStepCounts() const;

  // Done once, before the first sweep.
  void convertRowObjectives(LP& lp);
  void cleanExtremeValues(LP& lp);
  double cleanedValue(double value) const;
  void cleanSides(LP& lp, int i, Counts& counts);
  void cleanBoundsAndEntries(LP& lp, int j, Counts& counts);

  // The passes of a sweep. Each sets `again` if it removed enough to justify another sweep, and never clears it.
  Outcome reduceRows(LP& lp, bool& again);
  Outcome reduceCols(LP& lp, bool& again);
  Outcome reduceByDuals(LP& lp, bool& again);
  Outcome mergeDuplicateRows(LP& lp, bool& again);
  Outcome mergeDuplicateCols(LP& lp, bool& again);
  Outcome aggregateColumns(LP& lp, bool& again);
  void runTrivialHeuristic(const LP& lp);
  void tightenByPseudoObjective(LP& lp);

  // Reductions of one row.
  Outcome reduceRow(LP& lp, int i, Counts& counts);
  Activity checkedActivity(const LP& lp, int i) const;
  void dropImpliedBounds(LP& lp, int i, Activity& activity, Counts& counts);
  void dropRedundantSides(LP& lp, int i, const Activity& activity, Counts& counts);
  bool excludesZero(const LP& lp, int i) const;
  void removeFreeRow(LP& lp, int i);
  Outcome removeEmptyRow(LP& lp, int i);
  void removeForcingRow(LP& lp, int i, End side);
  Outcome rowSingletonToBounds(LP& lp, int i);

  // Reductions of one column.
  Outcome reduceCol(LP& lp, int j, Counts& counts);
  Outcome removeEmptyCol(LP& lp, int j);
  Outcome fixAtBound(LP& lp, int j, End bound);
  void removeAtValue(LP& lp, int j, double value);
  void recordFixedValue(const LP& lp, int j, double value, bool correctIndex);
  void removeFixedColumn(LP& lp, int j, bool correctIndex);
  void dropFixedColumn(LP& lp, int j, Counts& counts);
  void removeFreeZeroObjCol(LP& lp, int j, bool unboundedBelow, Counts& counts);
  Outcome reduceColSingleton(LP& lp, int j, Counts& counts);
  void removeZeroObjColSingleton(LP& lp, int j, Counts& counts);
  Outcome passBoundsThroughDoubleton(LP& lp, int j, Counts& counts);
  Outcome removeFreeColSingleton(LP& lp, int j, Counts& counts);
  Outcome fixIfDominated(LP& lp, int j, std::span<const Interval> dualBounds);

  // Substitution of a column through a row.
  static Interval rowActivityRange(const LP& lp, int i, int excluded);
  static Interval impliedColumnRange(double side, double a, const Interval& rest);
  std::optional<double> aggregationSide(const LP& lp, int i, int j, double a, const presolve::Locks& locks) const;
  void aggregateColumn(LP& lp, int i, int j, double side, std::span<double> zeros);
  void eliminateThroughRow(LP& lp, int i, int j, double side, Counts& counts);

  // Parallel rows and columns.
  Outcome dropEmptyRowsAndCols(LP& lp);
  Outcome dropSingletonRows(LP& lp);
  Outcome mergeRowGroup(LP& lp, std::span<const int> group, std::span<const double> scale,
                        std::span<const int> removedRows);
  Outcome mergeColGroup(LP& lp, std::span<const int> group, std::span<const double> scale, std::span<ColumnFate> fates);
  bool mergeParallelCols(LP& lp, int j, int k, double factor);
  Outcome fixByParallelCol(LP& lp, int j, int k, double factor, double gain);

  // Shared by all of the above.
  bool satisfiesAllRows(const LP& lp, const VectorBase<double>& x) const;
  double maxFormOffset() const { return objSense * accumulatedOffset; }
  /// Whether the column's bounds leave it no choice. Bounds within the feasibility tolerance of each other are not
  /// enough: which of them the column takes costs the objective |c_j| (u - l), and a row, through its dual value,
  /// |y_i a_ij| (u - l), which no tolerance of the answer covers. Crossed bounds within the tolerance count as fixed.
  bool isFixed(const LP& lp, int j) const;
  bool leavesNoRoom(const LP& lp, int i, double slack, bool atLhs) const;
  /// Whether moving column j by `step` from the value `at` changes its objective term and its terms in the rows by no
  /// more than rounding.
  bool movesNothing(const LP& lp, int j, double step, double at) const;
  bool hasCrossedBounds(const LP& lp, int j) const;
  /// a - b, or 0 if that is only cancellation noise.
  double cleanedDifference(double a, double b) const;
  double zeroIfTiny(double value) const { return std::abs(value) <= zeroTolerance ? 0.0 : value; }
  bool worthAnotherSweep(int removed, int sizeBefore) const { return removed > minimalReduction * sizeBefore; }
  void finishPass(const char* pass, const Counts& counts, int sizeBefore, bool& again);
  void removeRow(LP& lp, int i);
  void removeCol(LP& lp, int j);
  /// Removes the rows at the ascending positions `removed` together; the others keep their order.
  void removeRows(LP& lp, std::span<const int> removed);
  void removeCols(LP& lp, std::span<const int> removed);

  /// Takes the size of the LP that was handed in only when `unsimply` runs: it would sit unused through the solve.
  PostsolveSolution solution;
  int originalRowCount = 0;  ///< with the columns appended for row objectives
  int originalColCount = 0;
  Array<int> colIndexMap;  ///< the original index of each column of the reduced LP
  Array<int> rowIndexMap;
  PostsolveHistory history;
  bool postsolveDone = false;

  double zeroTolerance = 1e-16;
  double feasibilityTolerance = 1e-6;
  double optimalityTolerance = 1e-6;

  std::array<int, STEP_COUNTERS> stepCounts{};
  int objSense = 1;  ///< +1 to maximize, -1 to minimize
  bool retainBounds = false;
  int addedColumnCount = 0;  ///< columns appended for row objectives
  Outcome lastOutcome = SUCCESS;

  // Both in maximization form and with the offset, so that values of different sweeps compare.
  double objectiveCutoff = -infinity;       ///< the value of the best feasible point known
  double pseudoObjectiveBound = -infinity;  ///< a value that no point within the bounds exceeds
};

}  // namespace dorvan
