/*
 * Chooses original rows for the reduced problem to grow by, either from the result of the
 * complementary problem or from a list of violated rows. Candidates are filtered or ranked by a
 * measure, cut to the limit from the settings and handed over in a single batch. The append comes
 * last in both rules, because the measures are read from the main solver's optimal state, which
 * the new rows change.
 */
#include "dorvan/facade/decomposition/rowchoice.h"

#include <algorithm>
#include <cmath>

#include "dorvan/support/sorting.h"

namespace dorvan {
namespace {

// The measure is a scaled multiplier or a violation, depending on the rule; smaller ones are
// preferred when the list must be cut.
struct RowCandidate {
  double measure = 0.0;
  int row = 0;
};

/// The side that a row's multiplier must belong to; none in particular if both are finite.
Side originalRowSideKind(const DvnLPBase<double>& original, int row) {
  const RowKind kind = original.rowKindAt(row);
  return kind == AT_MOST ? Side::UPPER : kind == AT_LEAST ? Side::LOWER : Side::NONE;
}

/// A ratio test, capped at 1, of the reduced problem's multipliers against the complementary ones of the same sign.
double stepLength(const DecompContext& context, const ReducedProblem& reduced, const Array<RowValue>& values) {
  const double feastol = context.feastol();
  DVectorBase<double> reducedDual(context.mainSolver.rowCount());
  context.mainSolver.dualSolution(reducedDual);

  // Without a blocking row the step stays infinite and the cap makes it 1. A dual of 2 against a
  // value of 4 gives 0.5, and a dual of 2 against a value of 1 gives 2, which is capped.
  double step = infinity;
  for (const auto& [row, value] : values) {
    const int reducedRow = reduced.reducedRowOf(row);
    if (reducedRow < 0 || isDualStatus(reduced.statusOf(reducedRow))) continue;
    const double dual = reducedDual[reducedRow];
    // Such a row would pull the step down to almost 0, and with it the weights of the one-sided
    // candidates.
    if (std::abs(dual) <= feastol) {
      log(context.messages, DvnOut::WARNING, "WIMDSM01: reduced problem dual value is very close to zero.\n");
      continue;
    }
    const double sign = static_cast<int>(reduced.reducedRowTightSide(reducedRow));
    // The strict test keeps a zero value out of the division, whatever feastol is.
    if (sign * value > 0.0 && sign * value >= feastol && dual / value < step - feastol) step = dual / value;
  }
  return std::min(step, 1.0);
}

Array<RowCandidate> collectMultiplierCandidates(const DecompContext& context, const ReducedProblem& reduced,
                                                const Array<RowValue>& values) {
  const double step = stepLength(context, reduced, values);
  Array<RowCandidate> candidates;
  for (const auto& [row, value] : values) {
    if (reduced.contains(row)) continue;
    const Side side = originalRowSideKind(context.original, row);
    // For a one-sided row the sign matters: with step 0.5, a value of magnitude 4 weighs 2 if its
    // sign fits the side and -2 if not, which rejects it. An equation or a ranged row with value
    // -4 weighs 4, without the step. The recorded measure is 2 in each case.
    const double weight = side == Side::NONE ? std::abs(value) : static_cast<int>(side) * value * step;
    if (weight > context.feastol()) candidates.push_back({std::abs(value * step), row});
  }
  return candidates;
}

Array<RowCandidate> collectSlackCandidates(const Array<RowValue>& slacks, double feastol) {
  Array<RowCandidate> candidates;
  for (const auto& [row, slack] : slacks)
    if (slack < -feastol) candidates.push_back({-slack, row});
  return candidates;
}

/// The first candidate, and after it those with the smallest measures.
Array<int> chooseAmong(Array<RowCandidate> candidates, int limit) {
  const int available = static_cast<int>(candidates.size());
  const int count = std::min(limit, available);
  const auto byMeasure = [](const RowCandidate& a, const RowCandidate& b) { return a.measure - b.measure; };
  // Sorting starts at index 1, so candidate 0 keeps its place whatever its measure. With limit 2,
  // measures 5, 3, 1 leave 5 and 1. If all fit, their order is untouched.
  if (count < available) partialQuickSort(candidates.data(), byMeasure, 1, available, count);

  Array<int> rows(count);
  for (int k = 0; k < count; ++k) rows[k] = candidates[k].row;
  return rows;
}

/// The length of a row, expressed in the solver's optimal basis, over the positions with a zero multiplier.
double incompatibility(DvnSolver& solver, const SVectorBase<double>& row, SSVectorBase<double>& scratch,
                       double feastol) {
  // The sum needs a factorization of the current basis, which the solver may not have at hand.
  // Entries 3 and 4 at positions with a zero multiplier give 5; entries at other positions add
  // nothing.
  if (!solver.isFactorized) solver.factorize();
  solver.linearSolver->solve(scratch, row);
  scratch.buildIndex();
  double sum = 0.0;
  for (const int position : scratch.indices())
    if (std::abs(solver.Fvec[position]) <= feastol) sum += scratch[position] * scratch[position];
  return std::sqrt(sum);
}

}  // namespace

void updateReducedProblem(const DecompContext& context, ReducedProblem& reduced,
                          const ComplementaryProblem& complementary, double compObjective) {
  // Violated rows are looked for only if no multiplier qualifies. The row count grows by all
  // candidates, before chooseAmong cuts them.
  Array<RowCandidate> candidates = collectMultiplierCandidates(context, reduced, complementary.complementaryValues());
  if (candidates.empty())
    candidates = collectSlackCandidates(complementary.outsideSlacks(compObjective), context.feastol());
  reduced.decompReducedRowCount += static_cast<int>(candidates.size());
  reduced.appendRows(chooseAmong(std::move(candidates), context.settings[IntSetting::DECOMP_MAXADDEDROWS]));
}

void updateReducedProblemViolations(const DecompContext& context, ReducedProblem& reduced,
                                    std::span<const int> violatedRows) {
  const std::size_t limit = context.settings[IntSetting::DECOMP_MAXADDEDROWS];
  // Only the first rows of the span are looked at, so the caller's order decides which ones have a
  // chance.
  const std::span<const int> candidates = violatedRows.first(std::min(limit, violatedRows.size()));

  SSVectorBase<double> scratch(context.mainSolver.colCount());
  Array<int> batch;
  RowCandidate best{infinity, -1};
  for (const int row : candidates) {
    const double norm = incompatibility(context.mainSolver, reduced.expressedVector(row), scratch, context.feastol());
    // A later row must be shorter by more than zeroEps, so the earlier one wins a tie.
    if (norm - best.measure < -ThreadTolerances::zeroEps()) best = {norm, row};
    if (norm <= context.feastol()) batch.push_back(row);
  }
  if (batch.empty()) batch.assign(candidates.begin(), candidates.end());
  // The best row thus appears twice, and the batch may exceed the limit by one. Rows 4 and 9 with
  // lengths 0.7 and 0.2 give 4, 9, 9; if the length of 9 were 0, the batch would be 9, 9.
  if (best.row >= 0) batch.push_back(best.row);
  reduced.appendRows(batch);
}

}  // namespace dorvan
