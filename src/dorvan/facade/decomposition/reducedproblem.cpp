/*
 * Rewrites each row and each pair of bounds of the original problem in the coordinates of the
 * start basis, and builds from some of them a smaller problem that takes the original's place in
 * the main solver. Construction saves the start basis and its factorization, because the build
 * later overwrites the solver that holds them. The build expresses the constraints while that
 * basis is still factorized there, then chooses the first rows and loads them; later growth reuses
 * the recorded vectors. Two index arrays link constraints with reduced rows, and through them the
 * optimal basis is read and carried back.
 */
#include "dorvan/facade/decomposition/reducedproblem.h"

#include <algorithm>
#include <cmath>

#include "dorvan/facade/decomposition/display.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

// The order of the solver's basisIds defines the positions: entry k of decompStartBasis, of
// degenerate and of an expressed vector all refer to the same basis column. Bounds are numbered
// after the rows, so with 3 rows the bounds of column 1 are constraint 4.
ReducedProblem::ReducedProblem(const DecompContext& context)
    : context(context),
      startFactor(context.mainSolver.linearSolver->duplicate()),
      reducedRows(context.original.rowCount() + context.original.colCount(), -1),
      solved(context.original.colCount()) {
  const DvnSolver& solver = context.mainSolver;
  assert(solver.representation == Representation::ROW && solver.isFactorized);
  for (const DvnId& id : solver.basisIds) {
    const int index = solver.indexOf(id);
    decompStartBasis.push_back({id.isRow() ? index : boundsOf(index), DvnSolver::varStatusOf(solver.statusOf(id))});
  }
}

// Building

bool ReducedProblem::buildReducedProblem(const VectorBase<double>& multipliers) {
  const auto announce = [this](const char* stage) {
    log(context.messages, DvnOut::HIGH, stage, "\nSolving time: ", context.stats.solveTimer->elapsed(), '\n');
  };
  log(context.messages, DvnOut::HIGH, "Forming the Reduced problem\n");
  findZeroMultiplierPositions(multipliers);
  bool inTime = !timeIsUp();

  announce("Computing the compatible columns");
  Array<int> chosen;
  // Rows go before bounds because express appends, and the place of a record in
  // decompTransformedRows is its constraint number. Once time is up, the && chain skips the
  // remaining work.
  inTime = inTime && findCompatibleRows(chosen) && addBoundRows(chosen);

  announce("Deleting rows and columns to form the reduced problem");
  // Nothing is loaded yet, so the main solver still holds the original problem. A false from the
  // last line comes after the load and leaves the reduced problem there.
  if (!inTime) return false;
  DvnLPBase<double> lp;
  lp.messageOut = &context.messages;
  setReducedObjective(lp, multipliers);
  appendConstraints(lp, chosen, true);
  context.mainSolver.loadProblem(lp);
  return !timeIsUp();
}

bool ReducedProblem::timeIsUp() const {
  return decompTimeLimitReached(context, context.settings[RealSetting::TIMELIMIT] / 2);
}

void ReducedProblem::findZeroMultiplierPositions(const VectorBase<double>& multipliers) {
  // Multipliers 0, 3 and -2 give true, false, false; a magnitude of exactly feastol still counts
  // as zero.
  for (const double multiplier : multipliers) degenerate.push_back(std::abs(multiplier) <= context.feastol());
}

// A row that is not chosen is expressed too, since appendRows may need its vector later. If only
// position 0 is degenerate, a row with its one entry at position 1 is chosen, while one with
// entries at 0 and 1 is left out unless its sides agree to within zeroEps.
bool ReducedProblem::findCompatibleRows(Array<int>& chosen) {
  const DvnLPBase<double>& lp = context.original;
  const auto atDegeneratePosition = [this](const Nonzero<double>& entry) -> bool { return degenerate[entry.index]; };
  for (int i = 0; i < lp.rowCount(); ++i) {
    express(lp.lhsAt(i), lp.rowVector(i), lp.rhsAt(i), lp.maxRowObjectiveAt(i));
    const bool equation = std::abs(lp.lhsAt(i) - lp.rhsAt(i)) <= ThreadTolerances::zeroEps();
    if (equation || std::none_of(expressed.begin(), expressed.end(), atDegeneratePosition)) {
      chosen.push_back(i);
      ++decompReducedRowCount;
    }
    if (timeIsUp()) return false;
  }
  return true;
}

bool ReducedProblem::addBoundRows(Array<int>& chosen) {
  const DvnLPBase<double>& lp = context.original;
  for (int j = 0; j < lp.colCount(); ++j) {
    // Limits beyond the infinity constant are cut back to it, so that the test below takes them
    // for infinite.
    const double lower = std::max(lp.lowerAt(j), -infinity);
    const double upper = std::min(lp.upperAt(j), infinity);
    express(lower, UnitSVector<double>(j), upper, 0.0);
    // A free column has been expressed to keep the numbering intact, but it gets no reduced row,
    // and contains is false for its bounds.
    if (lower > -infinity || upper < infinity) chosen.push_back(boundsOf(j));
    if (timeIsUp()) return false;
  }
  return true;
}

// Solves with the main solver's present factorization, so it must not be called after the reduced
// problem is loaded. Each call appends one record. Entries up to feastol in magnitude are dropped,
// and findCompatibleRows tests what remains: a tiny entry at a degenerate position does not make a
// row incompatible.
void ReducedProblem::express(double lhs, const SVectorBase<double>& vector, double rhs, double objective) {
  try {
    // No update follows, but this is the solve whose work is in proportion to the nonzeros of its result.
    context.mainSolver.solveForUpdate(solved, vector);
  } catch (const DvnException& exception) {
    context.messages << "Caught exception <" + exception.message() + "> while computing compatability.\n";
  }
  expressed.clear();
  solved.buildIndex();
  for (const int position : solved.indices())
    if (std::abs(solved[position]) > context.feastol()) expressed.appendEntry(position, solved[position]);
  expressed.sortByIndex();
  decompTransformedRows.append(lhs, expressed, rhs, objective);
}

// The columns start out empty and free; their entries arrive with the rows appended afterwards. A
// degenerate position gets exactly 0 in place of its tiny multiplier.
void ReducedProblem::setReducedObjective(DvnLPBase<double>& lp, const VectorBase<double>& multipliers) const {
  const SVectorBase<double> noEntries;
  LPColSetBase<double> cols(multipliers.dimension());
  for (int position = 0; position < multipliers.dimension(); ++position)
    cols.append(-infinity, noEntries, infinity, degenerate[position] ? 0.0 : multipliers[position]);
  lp.appendCols(cols);
}

// Growing

void ReducedProblem::appendRows(std::span<const int> rows) { appendConstraints(context.mainSolver, rows, false); }

// Rows are numbered by the length of constraintOfRow, so it must stay in step with the rows of the
// LP. With 5 reduced rows, appending constraint 7 twice makes rows 5 and 6; both map back to 7,
// and reducedRows[7] ends as 6.
void ReducedProblem::appendConstraints(DvnLPBase<double>& lp, std::span<const int> constraints, bool withObjective) {
  const LPRowSetBase<double>& all = decompTransformedRows;
  LPRowSetBase<double> batch(static_cast<int>(constraints.size()));
  for (const int k : constraints) {
    batch.append(all.lowerLimits[k], all.memberAt(k), all.upperLimits[k], withObjective ? all.objectives[k] : 0.0);
    reducedRows[k] = static_cast<int>(constraintOfRow.size());
    constraintOfRow.push_back(k);
  }
  lp.appendRows(batch);
}

// Reading the optimal basis

Side ReducedProblem::reducedRowTightSide(int reducedRow) const {
  // PRIMAL_FIXED gives no side here because an equation's multiplier may have either sign, whereas
  // heldSide, which asks for a position, reports the upper one.
  const VectorStatus status = statusOf(reducedRow);
  if (isDualStatus(status) || status == VectorStatus::PRIMAL_FIXED) return Side::NONE;
  return status == VectorStatus::PRIMAL_AT_UPPER ? Side::UPPER : Side::LOWER;
}

Side ReducedProblem::heldSide(int constraint) const {
  if (!contains(constraint)) return Side::NONE;
  switch (statusOf(reducedRowOf(constraint))) {
    case VectorStatus::PRIMAL_AT_UPPER:
    case VectorStatus::PRIMAL_FIXED:
    case VectorStatus::DUAL_FREE: return Side::UPPER;
    case VectorStatus::PRIMAL_AT_LOWER: return Side::LOWER;
    default: return Side::NONE;
  }
}

Side ReducedProblem::boundRowDirection(int col) const { return heldSide(boundsOf(col)); }

Side ReducedProblem::tightSide(int constraint, GapTest test) const {
  if (!contains(constraint)) return Side::NONE;
  // With feastol 1e-6, a gap of -0.5 is closed for SIGNED but not for ABSOLUTE.
  const auto closed = [&](double gap) {
    return test == GapTest::SIGNED ? gap < context.feastol() : std::abs(gap) <= context.feastol();
  };
  const DvnSolver& solver = context.mainSolver;
  const int row = reducedRowOf(constraint);
  // DUAL_AT_LOWER goes with the right-hand side and DUAL_AT_UPPER with the left-hand side. Other
  // rows outside the basis fall through to heldSide, which reports a side only for DUAL_FREE among
  // them.
  if (statusOf(row) == VectorStatus::DUAL_AT_LOWER && closed(solver.rhsAt(row) - solver.Pvec[row])) return Side::UPPER;
  if (statusOf(row) == VectorStatus::DUAL_AT_UPPER && closed(solver.Pvec[row] - solver.lhsAt(row))) return Side::LOWER;
  return heldSide(constraint);
}

// Back to the original problem

DVectorBase<double> ReducedProblem::toOriginalPrimal(const VectorBase<double>& reducedPrimal) const {
  // From p = B^T x follows x = B^-T p. This needs the saved factor, as the main solver's own has
  // moved on to the reduced problem.
  DVectorBase<double> primal(reducedPrimal.dimension());
  startFactor->solveTransposedDense(primal, reducedPrimal);
  return primal;
}

void ReducedProblem::toOriginalBasis(Array<VarStatus>& rows, Array<VarStatus>& cols) const {
  const DvnSolver& solver = context.mainSolver;
  const int rowCount = context.original.rowCount();
  rows.assign(rowCount, VarStatus::BASIC);
  cols.assign(context.original.colCount(), VarStatus::BASIC);
  const auto hold = [&](int constraint, VarStatus status) {
    (constraint < rowCount ? rows[constraint] : cols[constraint - rowCount]) = status;
  };

  // Of several copies of a row any one may be the nonbasic one.
  for (int row = 0; row < solver.rowCount(); ++row)
    if (solver.rowVarStatus(row) != VarStatus::BASIC) hold(constraintOfRow[row], solver.rowVarStatus(row));
  // A free column that is still nonbasic has no reduced cost, so the constraint that it measures may sit at any side.
  for (int position = 0; position < solver.colCount(); ++position)
    if (solver.columnVarStatus(position) != VarStatus::BASIC)
      hold(decompStartBasis[position].constraint, decompStartBasis[position].status);
}

}  // namespace dorvan
