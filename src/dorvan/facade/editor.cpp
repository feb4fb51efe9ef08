/*
 * Carries edits into the real LP and repairs the arrays that run parallel to its rows and columns.
 * The realLp functions change the LP first and only then adjust the basis, since the adjustment
 * reads the new limits, counts or marks. Stored statuses are touched only if holdsStatuses says
 * so; for a loaded LP the basis stays with the solver. A stored basis is dropped when its matrix
 * changes. The bound kinds follow the rational LP through functions of their own.
 */
#include "dorvan/facade/editor.h"

namespace dorvan {
namespace {

constexpr DvnId::Kind ROW = DvnId::ROW;
constexpr DvnId::Kind COLUMN = DvnId::COLUMN;

// These two renumber an array as the LP renumbers its rows or columns.

template <class T>
void removeAt(Array<T>& array, int k) {
  // The last entry fills the gap, so the order is not kept: removing 1 from {a, b, c, d} gives {a,
  // d, c}.
  array[k] = array.back();
  array.pop_back();
}

// Keeps the order of the survivors and reads only the sign of perm: with perm {0, -1, 1}, {a, b,
// c} becomes {a, c}. Since kept never exceeds k, no entry is overwritten before it is read.
template <class T>
void removeMarked(Array<T>& array, const int perm[]) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < array.size(); ++k)
    if (perm[k] >= 0) array[kept++] = array[k];
  array.resize(kept);
}

}  // namespace

// The bound kinds

void ProblemEditor::rationalMatrixChanged() {
  facade.completeBoundKinds();
  facade.rationalFactor.reset();
}

void ProblemEditor::classify(DvnId::Kind kind, int k) {
  if (kind == ROW)
    classify(kind, k, facade.rationalLhsAt(k), facade.rationalRhsAt(k));
  else
    classify(kind, k, facade.rationalLowerAt(k), facade.rationalUpperAt(k));
}

void ProblemEditor::classifyAll(DvnId::Kind kind) {
  kinds(kind).clear();
  facade.completeBoundKinds();
}

void ProblemEditor::classify(DvnId::Kind kind, int k, double lower, double upper) {
  kinds(kind)[k] = Dorvan::realBoundKind(lower, upper);
}

void ProblemEditor::classify(DvnId::Kind kind, int k, const Rational& lower, const Rational& upper) {
  kinds(kind)[k] = facade.rationalBoundKind(lower, upper);
}

void ProblemEditor::eraseKind(DvnId::Kind kind, int k) {
  // A negative k removes no entry, but the factorization is still reset.
  if (k >= 0) removeAt(kinds(kind), k);
  rationalMatrixChanged();
}

void ProblemEditor::eraseMarkedKinds(DvnId::Kind kind, const int perm[]) {
  removeMarked(kinds(kind), perm);
  rationalMatrixChanged();
}

// The basis

bool ProblemEditor::holdsStatuses() {
  if (!facade.realProblemLoaded()) return facade.basisStored;
  // The solver holds the basis of a loaded LP, so only the flag is refreshed and the callers leave
  // the stored statuses alone.
  facade.basisStored = facade.solverHasBasis();
  return false;
}

void ProblemEditor::moveOffAbsentLimit(DvnId::Kind kind, int k) {
  const double lower = kind == ROW ? facade.realLhsAt(k) : facade.realLowerAt(k);
  const double upper = kind == ROW ? facade.realRhsAt(k) : facade.realUpperAt(k);
  VarStatus& status = statuses(kind)[k];
  // A variable at its upper limit can stay there while that limit is below INFTY. One at its lower
  // limit gets its status afresh in any case, and a basic one keeps its own.
  const bool lostUpper = status == VarStatus::ON_UPPER && upper >= facade.realSetting(RealSetting::INFTY);
  if (status == VarStatus::ON_LOWER || lostUpper) status = facade.nonbasicStatusFor(lower, upper);
}

void ProblemEditor::afterLimitChange(DvnId::Kind kind, int k) {
  if (holdsStatuses()) moveOffAbsentLimit(kind, k);
}

void ProblemEditor::afterLimitChanges(DvnId::Kind kind) {
  if (!holdsStatuses()) return;
  for (int k = 0; k < count<double>(kind); ++k) moveOffAbsentLimit(kind, k);
}

/// An appended row may have created columns, and the other way round.
void ProblemEditor::afterAppend() {
  // Reset before the early return, because the factorization is outdated whether or not statuses
  // are held here.
  facade.rationalFactor.reset();
  if (!holdsStatuses()) return;
  // New rows enter as basic, so that the basic variables still match the rows in number: 3 for 3
  // become 5 for 5 when two rows are added.
  statuses(ROW).resize(facade.realRowCount(), VarStatus::BASIC);
  // Starting at the old size leaves known statuses alone; new columns are nonbasic and stay out of
  // the basis matrix.
  for (int j = static_cast<int>(statuses(COLUMN).size()); j < facade.realColCount(); ++j)
    statuses(COLUMN).push_back(facade.nonbasicStatusFor(facade.realLowerAt(j), facade.realUpperAt(j)));
}

void ProblemEditor::afterReplacement(DvnId::Kind kind, int k) {
  facade.rationalFactor.reset();
  if (!holdsStatuses()) return;
  // A new nonbasic row or basic column changes the basis matrix, which may then be singular.
  // Otherwise just the limits matter.
  if (isPivotal(kind, k))
    facade.basisStored = false;
  else
    moveOffAbsentLimit(kind, k);
}

void ProblemEditor::afterRemoval(DvnId::Kind kind, int k) {
  facade.rationalFactor.reset();
  if (!holdsStatuses() || k < 0) return;
  // Tested before removeAt puts another status at k. With 3 rows and 3 basic variables, removing a
  // basic row leaves 2 for 2, but removing a nonbasic row would leave 3 for 2.
  if (isPivotal(kind, k)) facade.basisStored = false;
  removeAt(statuses(kind), k);
}

void ProblemEditor::afterRemovals(DvnId::Kind kind, const int perm[]) {
  facade.rationalFactor.reset();
  if (!holdsStatuses()) return;
  // The statuses still have the old numbering here, by which perm is indexed.
  for (int k = 0; k < std::ssize(statuses(kind)); ++k)
    if (perm[k] < 0 && isPivotal(kind, k)) facade.basisStored = false;
  removeMarked(statuses(kind), perm);
}

// The real LP

void ProblemEditor::realLpSetElement(int i, int j, double value) {
  lp().setElementAt(i, j, value, scaled());
  facade.rationalFactor.reset();
  // The element lies in the basis matrix only where a nonbasic row meets a basic column.
  if (holdsStatuses() && isPivotal(ROW, i) && isPivotal(COLUMN, j)) facade.basisStored = false;
}

void ProblemEditor::realLpAppendRow(const LPRowRecord<double>& row) {
  lp().appendRow(row, scaled());
  afterAppend();
}

void ProblemEditor::realLpAppendRowFromParts(double lhs, const SVectorBase<double>& row, double rhs) {
  lp().appendRowFromParts(lhs, row, rhs, scaled());
  afterAppend();
}

void ProblemEditor::realLpAppendRows(const LPRowSetBase<double>& rows) {
  lp().appendRows(rows, scaled());
  afterAppend();
}

void ProblemEditor::realLpAppendCol(const LPColRecord<double>& col) {
  lp().appendCol(col, scaled());
  afterAppend();
}

void ProblemEditor::realLpAppendColFromParts(double objective, double lower, const SVectorBase<double>& col,
                                             double upper) {
  lp().appendColFromParts(objective, lower, col, upper, scaled());
  afterAppend();
}

void ProblemEditor::realLpAppendCols(const LPColSetBase<double>& cols) {
  lp().appendCols(cols, scaled());
  afterAppend();
}

void ProblemEditor::realLpReplaceRow(int i, const LPRowRecord<double>& row) {
  lp().replaceRowAt(i, row, scaled());
  afterReplacement(ROW, i);
}

void ProblemEditor::realLpReplaceCol(int j, const LPColRecord<double>& col) {
  lp().replaceColAt(j, col, scaled());
  afterReplacement(COLUMN, j);
}

void ProblemEditor::realLpSetLhs(const VectorBase<double>& lhs) {
  lp().setLhs(lhs, scaled());
  afterLimitChanges(ROW);
}

void ProblemEditor::realLpSetRhs(const VectorBase<double>& rhs) {
  lp().setRhs(rhs, scaled());
  afterLimitChanges(ROW);
}

void ProblemEditor::realLpSetSides(const VectorBase<double>& lhs, const VectorBase<double>& rhs) {
  // Both sides go in together, so that the statuses are adjusted once, to the final pair.
  lp().setSides(lhs, rhs, scaled());
  afterLimitChanges(ROW);
}

void ProblemEditor::realLpSetLower(const VectorBase<double>& lower) {
  lp().setLower(lower, scaled());
  afterLimitChanges(COLUMN);
}

void ProblemEditor::realLpSetUpper(const VectorBase<double>& upper) {
  lp().setUpper(upper, scaled());
  afterLimitChanges(COLUMN);
}

void ProblemEditor::realLpSetBounds(const VectorBase<double>& lower, const VectorBase<double>& upper) {
  lp().setBounds(lower, upper, scaled());
  afterLimitChanges(COLUMN);
}

void ProblemEditor::realLpSetLhsAt(int i, double lhs) {
  lp().setLhsAt(i, lhs, scaled());
  afterLimitChange(ROW, i);
}

void ProblemEditor::realLpSetRhsAt(int i, double rhs) {
  lp().setRhsAt(i, rhs, scaled());
  afterLimitChange(ROW, i);
}

void ProblemEditor::realLpSetSidesAt(int i, double lhs, double rhs) {
  lp().setSidesAt(i, lhs, rhs, scaled());
  afterLimitChange(ROW, i);
}

void ProblemEditor::realLpSetLowerAt(int j, double lower) {
  lp().setLowerAt(j, lower, scaled());
  afterLimitChange(COLUMN, j);
}

void ProblemEditor::realLpSetUpperAt(int j, double upper) {
  lp().setUpperAt(j, upper, scaled());
  afterLimitChange(COLUMN, j);
}

void ProblemEditor::realLpSetBoundsAt(int j, double lower, double upper) {
  lp().setBoundsAt(j, lower, upper, scaled());
  afterLimitChange(COLUMN, j);
}

void ProblemEditor::realLpEraseRow(int i) {
  lp().eraseRow(i);
  afterRemoval(ROW, i);
}

void ProblemEditor::realLpEraseCol(int j) {
  lp().eraseCol(j);
  afterRemoval(COLUMN, j);
}

void ProblemEditor::realLpEraseMarkedRows(int perm[]) {
  lp().eraseMarkedRows(perm);
  afterRemovals(ROW, perm);
}

void ProblemEditor::realLpEraseMarkedCols(int perm[]) {
  lp().eraseMarkedCols(perm);
  afterRemovals(COLUMN, perm);
}

}  // namespace dorvan
