/*
 * Keeps the complementary problem in its primal form: the original columns, with one further
 * column s that relaxes the rows outside the reduced problem. Each row with two finite sides is
 * split, so that an entry outside has a single side to relax. An update turns tight rows into
 * equations, drops the slack ones, rewrites s and fixes columns at tight bounds. The results are
 * read back by original row.
 */
#include "dorvan/facade/decomposition/primalform.h"

namespace dorvan {

PrimalComplementary::PrimalComplementary(const DecompContext& context, const ReducedProblem& reduced, DvnSolver& solver)
    : ComplementaryProblem(context, reduced, solver, GapTest::ABSOLUTE),
      decompColFixState(original.colCount(), Side::NONE) {
  prepareComplementarySolver();
  updateComplementaryPrimalProblem();
}

void PrimalComplementary::prepareComplementarySolver() {
  const auto twoSided = [this](int i) { return original.lhsAt(i) > -infinity && original.rhsAt(i) < infinity; };
  DvnLPBase<double> lp = skeleton();
  LPRowSetBase<double> lhsHalves;
  for (int i = 0; i < original.rowCount(); ++i) {
    if (!twoSided(i)) continue;
    // For 2 <= a x <= 7 row i becomes a x <= 7, and a x >= 2 goes to the end. The left side is
    // read from the original, since it has just been overwritten here.
    lp.setLhsAt(i, -infinity);
    lhsHalves.append(original.lhsAt(i), original.rowVector(i), infinity, 0.0);
  }
  lp.appendRows(lhsHalves);
  // Appended last, so the original columns keep their indices.
  lp.appendCol({.objective = -1.0});
  solver.loadProblem(lp, false);

  // The halves lie behind the original rows in the order of the first loop, and this one has to
  // visit them likewise. If rows 0 and 2 of three are two-sided, their halves are rows 3 and 4.
  int lhsHalf = original.rowCount();
  for (int i = 0; i < original.rowCount(); ++i) {
    entries.push_back({i, solver.rowId(i)});
    if (twoSided(i)) entries.push_back({i, solver.rowId(lhsHalf++)});
  }
}

// Following the reduced problem

void PrimalComplementary::updateComplementaryPrimalProblem() {
  solver.discardBasis();
  const Array<int> returning = takeReturningRows();
  log(context.messages, DvnOut::HIGH,
      "Number of eliminated rows added to the complementary problem: ", returning.size(), '\n');
  // The indices stay valid until the erasure, because readmitted rows are appended at the end. The
  // column s is written with the same indices, and erasing the rows then shifts it along with the
  // rest.
  const Array<int> obsolete = eliminateSlackRows();
  readmit(returning);
  replaceSlackColumn();
  solver.eraseRowsByIndex(obsolete.data(), static_cast<int>(obsolete.size()));
  applyFixedDirectionsPrimal(computeFixedDirectionsPrimal());
}

void PrimalComplementary::readmit(const Array<int>& rows) {
  LPRowSetBase<double> equations;
  for (const int row : rows) equations.append(tightValue(row), original.rowVector(row), tightValue(row), 0.0);
  int index = solver.rowCount();
  solver.appendRows(equations);
  for (const int row : rows) entries.push_back({row, solver.rowId(index++)});
}

void PrimalComplementary::fixAtSide(const Entry& entry, double side) {
  solver.setSidesAt(solver.indexOf(entry.id), side, side);
}

void PrimalComplementary::replaceSlackColumn() {
  LPColRecord<double> slack{.objective = -1.0};
  for (const Entry& entry : entries) {
    if (reduced.contains(entry.row)) continue;
    const int index = solver.indexOf(entry.id);
    // The sign makes a growing s loosen the row: a x - s <= 7 with s = 1 lets a x reach 8, and a x
    // + s >= 2 lets it fall to 1. The test relies on each entry outside having one finite side.
    slack.colVector.appendEntry(index, solver.rhsAt(index) >= infinity ? 1.0 : -1.0);
  }
  solver.replaceColAt(slackCol(), slack);
}

/// Only the bounds in the basis count here, even where they are equal.
Array<Side> PrimalComplementary::computeFixedDirectionsPrimal() const {
  Array<Side> directions(original.colCount(), Side::NONE);
  int count = 0;
  for (int j = 0; j < original.colCount(); ++j) {
    const Side side = reduced.boundRowDirection(j);
    if (side == Side::NONE || isDualStatus(reduced.statusOf(reduced.reducedRowOf(reduced.boundsOf(j))))) continue;
    directions[j] = side;
    ++count;
  }
  log(context.messages, DvnOut::FULL, "Number of fixed primal variables in the complementary (primal) problem: ", count,
      '\n');
  return directions;
}

void PrimalComplementary::applyFixedDirectionsPrimal(const Array<Side>& directions) {
  for (int j = 0; j < original.colCount(); ++j) {
    // Just the columns whose state has changed are touched, so decompColFixState must agree with
    // the bounds in the solver.
    if (directions[j] == decompColFixState[j]) continue;
    if (directions[j] == Side::NONE) {
      // A released column becomes free. The user's bounds are not put back.
      solver.setBoundsAt(j, -infinity, infinity);
    } else {
      const double bound = limitAt(original.colSet(), j, directions[j]);
      solver.setBoundsAt(j, bound, bound);
    }
  }
  decompColFixState = directions;
}

void PrimalComplementary::restoreComplementaryPrimalObjective() {
  // The column s goes first, so that the solver has as many columns as the objective vector has
  // entries.
  solver.eraseCol(slackCol());
  solver.setMaxObjective(original.maxObjectiveVector());
}

// Reading the optimum

Array<RowValue> PrimalComplementary::complementaryValues() const {
  DVectorBase<double> dual(solver.rowCount());
  solver.dualSolution(dual);
  Array<RowValue> values;
  // One value per entry, so a two-sided row outside yields two, one after the other.
  for (const Entry& entry : entries) values.push_back({entry.row, dual[solver.indexOf(entry.id)]});
  return values;
}

Array<RowValue> PrimalComplementary::outsideSlacks(double /*objective*/) const {
  DVectorBase<double> primal(solver.colCount());
  solver.primalSolution(primal);
  Array<RowValue> slacks;
  for (const Entry& entry : entries) {
    if (reduced.contains(entry.row)) continue;
    const int index = solver.indexOf(entry.id);
    // The product runs over the original columns, so s does not enter and the slack is that of the
    // unrelaxed row. With a x = 4 the half a x <= 7 gives 3 and the half a x >= 2 gives 2, while a
    // x = 8 gives -1 for the first.
    const double activity = original.rowVector(entry.row) * primal;
    slacks.push_back({entry.row, std::min(solver.rhsAt(index) - activity, activity - solver.lhsAt(index))});
  }
  return slacks;
}

}  // namespace dorvan
