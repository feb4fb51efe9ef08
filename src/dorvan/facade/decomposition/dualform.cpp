/*
 * Builds the complementary problem as its dual, keeps it in step with the reduced problem and
 * reads its optimum back in terms of the original rows. The constructor dualises a skeleton LP,
 * splits the multipliers of equations and then runs the first update, the same one that later
 * passes use. The entries tie solver columns to original rows by id, since indices move whenever
 * columns are erased. The two entries of one row must stay neighbours, as the pair test looks just
 * one entry back.
 */
#include "dorvan/facade/decomposition/dualform.h"

#include <algorithm>
#include <cmath>

#include "dorvan/support/exceptions.h"

namespace dorvan {

DualComplementary::DualComplementary(const DecompContext& context, const ReducedProblem& reduced, DvnSolver& solver)
    : ComplementaryProblem(context, reduced, solver, GapTest::SIGNED) {
  prepareComplementarySolver();
  splitEqualityDualColumns();
  updateComplementaryDualProblem();
}

void DualComplementary::prepareComplementarySolver() {
  DvnLPBase<double> primal = skeleton();
  primal.appendCol({.lower = -infinity, .objective = 1.0});

  DvnLPBase<double> dual;
  dual.messageOut = &context.messages;
  // The arrays are never empty, because a null one would ask for no ids at all.
  Array<LPRowId> primalRowIds(2 * primal.rowCount() + 1), dualRowIds(primal.colCount());
  // Room for two multipliers per row: 10 rows give 21 places, the last of which keeps the array
  // from being empty.
  Array<LPColId> dualColIds(primalRowIds.size()), primalColIds(dualRowIds.size());
  int count = 0;
  primal.buildDualProblem(dual, primalRowIds.data(), primalColIds.data(), dualRowIds.data(), dualColIds.data(), &count);
  // Rows are kept by index because the ids of `primal` mean nothing once that local LP is gone.
  for (int k = 0; k < count; ++k) entries.push_back({primal.indexOf(primalRowIds[k]), dualColIds[k]});
  solver.loadProblem(dual, false);
}

/// A free multiplier has no magnitude to normalise; as the difference of two nonnegative ones it has.
void DualComplementary::splitEqualityDualColumns() {
  // The list is rebuilt so that each new column stands right behind its partner. With y = y1 - y2,
  // a multiplier of -3 for a right-hand side of 4 becomes y1 = 0 and y2 = 3, and the objective
  // stays 4 * 0 - 4 * 3 = -12.
  Array<Entry> split;
  for (const Entry& entry : entries) {
    split.push_back(entry);
    if (reduced.contains(entry.row) || original.rowKindAt(entry.row) != EQUATION) continue;
    solver.setLowerAt(solver.indexOf(entry.id), 0.0);
    solver.appendColFromParts(-original.rhsAt(entry.row), 0.0, -1.0 * original.rowVector(entry.row), infinity);
    split.push_back({entry.row, solver.colId(solver.colCount() - 1)});
  }
  entries = std::move(split);
}

double DualComplementary::compSlackCoefficient(std::size_t entry) const {
  const auto sideOf = [this](std::size_t k) { return solver.objectiveAt(solver.indexOf(entries[k].id)); };
  // Multipliers of upper sides are nonnegative and those of lower sides nonpositive, so this sign
  // turns each into its magnitude. For 2 <= a x <= 7 the entry with objective 2 finds the larger 7
  // beside it and gets -1, the other gets 1. A ranged row must still have both its entries here,
  // which holds for rows outside the reduced problem.
  switch (original.rowKindAt(entries[entry].row)) {
    case AT_MOST:
    case EQUATION: return 1.0;
    case AT_LEAST: return -1.0;
    case RANGED: return sideOf(isSecondOfPair(entry) ? entry - 1 : entry + 1) > sideOf(entry) ? -1.0 : 1.0;
  }
  throwShouldNeverHappen("XDECOMPSL01");
}

// Following the reduced problem

void DualComplementary::updateComplementaryDualProblem() {
  solver.discardBasis();
  const Array<int> returning = takeReturningRows();
  log(context.messages, DvnOut::HIGH, "Number of eliminated columns added to complementary problem: ", returning.size(),
      '\n');
  // Pairs are merged first, so that the elimination meets a single entry for a row of the reduced
  // problem. Both steps only collect indices. The columns added next go to the end and leave these
  // indices valid, and the erasure comes after the last row has been written, all at once, because
  // erasing one column could move others.
  Array<int> obsolete = mergePairsInReduced();
  for (const int index : eliminateSlackRows()) obsolete.push_back(index);
  readmit(returning);
  replaceSlackRow();
  solver.eraseColsByIndex(obsolete.data(), static_cast<int>(obsolete.size()));

  const Array<Side> directions = computeFixedDirectionsDual();
  removeBoundColumns();
  addBoundColumns(directions);
}

/// A row of the reduced problem needs one multiplier at most. Returns the indices of the columns to erase.
Array<int> DualComplementary::mergePairsInReduced() {
  Array<int> obsolete;
  int previousRow = -1;
  std::erase_if(entries, [&](const Entry& entry) {
    // The first entry of a row stays and its neighbour goes. For the rows 4, 4, 5 with row 4 in
    // the reduced problem, the second entry is dropped; outside it, both would stay.
    const bool surplus = std::exchange(previousRow, entry.row) == entry.row && reduced.contains(entry.row);
    if (surplus) obsolete.push_back(solver.indexOf(entry.id));
    return surplus;
  });
  return obsolete;
}

void DualComplementary::readmit(const Array<int>& rows) {
  LPColSetBase<double> multipliers;
  for (const int row : rows) multipliers.append(-infinity, original.rowVector(row), infinity, tightValue(row));
  // Read before the columns are appended: with 12 columns present the first returning row gets
  // index 12.
  int index = solver.colCount();
  solver.appendCols(multipliers);
  for (const int row : rows) entries.push_back({row, solver.colId(index++)});
}

// A tight row acts as an equation, whose multiplier is free and has the value of the tight side as
// its objective.
void DualComplementary::fixAtSide(const Entry& entry, double side) {
  const int index = solver.indexOf(entry.id);
  solver.setObjectiveAt(index, side);
  solver.setBoundsAt(index, -infinity, infinity);
}

void DualComplementary::replaceSlackRow() {
  LPRowRecord<double> slack;
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (!reduced.contains(entries[k].row))
      slack.rowVector.appendEntry(solver.indexOf(entries[k].id), compSlackCoefficient(k));
  // The magnitudes add up to 1, for instance 0.25 for an upper side and -0.75 for a lower one.
  // With no row outside, an empty row 0 = 0 keeps the place, so slackRow() still names the last
  // row.
  slack.lhs = slack.rhs = slack.rowVector.empty() ? 0.0 : 1.0;
  solver.replaceRowAt(slackRow(), slack);
}

Array<Side> DualComplementary::computeFixedDirectionsDual() const {
  Array<Side> directions;
  int count = 0;
  for (int j = 0; j < original.colCount(); ++j) {
    directions.push_back(reduced.tightSide(reduced.boundsOf(j), GapTest::ABSOLUTE));
    count += reduced.boundRowDirection(j) != Side::NONE;
  }
  log(context.messages, DvnOut::FULL, "Number of fixed primal variables in the complementary (dual) problem: ", count,
      '\n');
  return directions;
}

void DualComplementary::removeBoundColumns() {
  // Erased by id, because the erasure of obsolete columns has changed the indices since these were
  // added.
  solver.eraseColsById(decompBoundColIds.data(), static_cast<int>(decompBoundColIds.size()));
  decompBoundColIds.clear();
}

/// Every finite bound is in the reduced problem, so none of these columns has an entry in the last row.
void DualComplementary::addBoundColumns(const Array<Side>& directions) {
  LPColSetBase<double> multipliers(original.colCount());
  LPColSetBase<double> signedOnes;
  for (int j = 0; j < original.colCount(); ++j) {
    const UnitSVector<double> unit(j);
    if (directions[j] != Side::NONE) {
      multipliers.append(-infinity, unit, infinity, limitAt(original.colSet(), j, directions[j]));
      continue;
    }
    // Bounds 0 <= x <= 5 that are not tight give two columns: a nonpositive one with objective 0
    // and a nonnegative one with objective 5. An infinite bound gives none.
    if (original.lowerAt(j) > -infinity) signedOnes.append(-infinity, unit, 0.0, original.lowerAt(j));
    if (original.upperAt(j) < infinity) signedOnes.append(0.0, unit, infinity, original.upperAt(j));
  }
  multipliers.appendAll(signedOnes);
  decompBoundColIds.resize(multipliers.memberCount());
  solver.appendColsWithIds(decompBoundColIds.data(), multipliers);
}

/// As in the dual of any LP, the multiplier of a zero bound may be the slack of its row.
void DualComplementary::restoreComplementaryDualSides() {
  const auto isZero = [](double bound) { return std::abs(bound) <= ThreadTolerances::zeroEps(); };
  for (int j = 0; j < original.colCount(); ++j) {
    const double objective = original.maxObjectiveAt(j);
    // A column with lower bound 0 and objective 3 gets the sides 3 and infinity. A zero upper
    // bound opens the left side in the same way.
    solver.setSidesAt(j, isZero(original.upperAt(j)) ? -infinity : objective,
                      isZero(original.lowerAt(j)) ? infinity : objective);
  }
  // Erased last, and being the last row it leaves row j with the original column j.
  solver.eraseRow(slackRow());
}

// Reading the optimum. The two entries of a pair give one value.

Array<RowValue> DualComplementary::complementaryValues() const {
  // The solver holds the dual, so its primal solution consists of the multipliers of the original
  // rows.
  DVectorBase<double> primal(solver.colCount());
  solver.primalSolution(primal);
  Array<RowValue> values;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!isSecondOfPair(k)) values.push_back({entries[k].row, 0.0});
    values.back().value += primal[solver.indexOf(entries[k].id)];
  }
  return values;
}

Array<RowValue> DualComplementary::outsideSlacks(double objective) const {
  DVectorBase<double> reducedCosts(solver.colCount());
  solver.reducedCosts(reducedCosts);
  Array<RowValue> slacks;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (reduced.contains(entries[k].row)) continue;
    if (!isSecondOfPair(k)) slacks.push_back({entries[k].row, infinity});
    // The reduced cost is side - a x - sign s, and s is the objective value.
    const double sign = compSlackCoefficient(k);
    // Take 2 <= a x <= 7 with a x = 4 and s = 1. The upper side has reduced cost 7 - 4 - 1 = 2 and
    // slack 1 + 2 = 3, the lower one 2 - 4 + 1 = -1 and slack 1 + 1 = 2. The row is given the
    // smaller, 2.
    const double slack = objective + sign * reducedCosts[solver.indexOf(entries[k].id)];
    slacks.back().value = std::min(slacks.back().value, slack);
  }
  return slacks;
}

}  // namespace dorvan
