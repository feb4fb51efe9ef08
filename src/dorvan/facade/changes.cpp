// The public change operations. Each is written once, for the number type R in which the caller states it.

#include <numeric>

#include "dorvan/facade/conversion.h"
#include "dorvan/facade/editor.h"

namespace dorvan {
namespace {

using RationalLP = DvnLPBase<Rational>;
// The kind argument lets one template serve rows and columns alike, in the erasures below and in
// every call of classify.
constexpr DvnId::Kind ROW = DvnId::ROW;
constexpr DvnId::Kind COLUMN = DvnId::COLUMN;

// The matrix

template <class R>
void appendRow(ProblemEditor editor, const LPRowRecord<R>& row) {
  // The rational half of the change, handed to change<R> next to the real half. It captures by
  // reference, so change<R> must not keep it beyond its own return.
  const auto onRational = [&](RationalLP& lp) {
    // A Rational row passes through toExact by reference. A double row is rebuilt, and an IEEE
    // infinity in its sides or objective is replaced by the library's own infinity on the way.
    lp.appendRow(toExact(row));
    // Comes after the append, so that the editor finds the new row in the matrix when it reacts to
    // the notice.
    editor.rationalMatrixChanged();
  };
  // The conversion sits inside the lambda, so the row is turned into doubles only if change<R>
  // runs the real half.
  editor.change<R>(onRational, [&] { editor.realLpAppendRow(toReal(row)); });
}

// Passes the whole set in one append and gives one notice for it, where repeated calls of
// appendRow would make a separate change of each row.
template <class R>
void appendRows(ProblemEditor editor, const LPRowSetBase<R>& rows) {
  const auto onRational = [&](RationalLP& lp) {
    lp.appendRows(toExact(rows));
    editor.rationalMatrixChanged();
  };
  editor.change<R>(onRational, [&] { editor.realLpAppendRows(toReal(rows)); });
}

// The record carries the bounds and the objective coefficient along with the entries, so a new
// column needs no setter call afterwards.
template <class R>
void appendCol(ProblemEditor editor, const LPColRecord<R>& col) {
  const auto onRational = [&](RationalLP& lp) {
    lp.appendCol(toExact(col));
    editor.rationalMatrixChanged();
  };
  editor.change<R>(onRational, [&] { editor.realLpAppendCol(toReal(col)); });
}

// Works as appendRows does. The limits in the set go through toReal one at a time, so a column
// without a bound reaches both LPs with the library's infinity in that place.
template <class R>
void appendCols(ProblemEditor editor, const LPColSetBase<R>& cols) {
  const auto onRational = [&](RationalLP& lp) {
    lp.appendCols(toExact(cols));
    editor.rationalMatrixChanged();
  };
  editor.change<R>(onRational, [&] { editor.realLpAppendCols(toReal(cols)); });
}

// A new row can differ in its sides as well as in its coefficients, so the rational half needs
// both kinds of bookkeeping: the class of row i and the notice about the matrix.
template <class R>
void replaceRow(ProblemEditor editor, int i, const LPRowRecord<R>& row) {
  const auto onRational = [&](RationalLP& lp) {
    lp.replaceRowAt(i, toExact(row));
    // Both sides are at hand, so they are passed along and only this row is classified. The class
    // depends on the sides, not on the coefficients: setElement gets by without this call.
    editor.classify(ROW, i, row.lhs, row.rhs);
    editor.rationalMatrixChanged();
  };
  editor.change<R>(onRational, [&] { editor.realLpReplaceRow(i, toReal(row)); });
}

// The bounds take the part that the sides have in replaceRow. Note the order: classify takes lower
// before upper, while a braced LPColRecord, as in conversion.h, starts with upper.
template <class R>
void replaceCol(ProblemEditor editor, int j, const LPColRecord<R>& col) {
  const auto onRational = [&](RationalLP& lp) {
    lp.replaceColAt(j, toExact(col));
    editor.classify(COLUMN, j, col.lower, col.upper);
    editor.rationalMatrixChanged();
  };
  editor.change<R>(onRational, [&] { editor.realLpReplaceCol(j, toReal(col)); });
}

// Changes a single coefficient. No side or bound moves, so nothing is classified, but even one
// entry calls for the notice about the matrix.
template <class R>
void setElement(ProblemEditor editor, int i, int j, const R& value) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setElementAt(i, j, toExact(value));
    editor.rationalMatrixChanged();
  };
  editor.change<R>(onRational, [&] { editor.realLpSetElement(i, j, toReal(value)); });
}

// Sides, bounds and objective

template <class R>
void setLhs(ProblemEditor editor, const VectorBase<R>& lhs) {
  // The argument holds only one of the two sides of each row, so there is no pair to give to
  // classify. The new sides are stored first, and classifyAll then works without values from the
  // caller.
  const auto onRational = [&](RationalLP& lp) {
    lp.setLhs(toExact(lhs));
    editor.classifyAll(ROW);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetLhs(toReal(lhs)); });
}

// All rows are classified again although only one side was given, because the class rests on the
// pair: a row with sides 2 and 8 becomes an equation once its right-hand side drops to 2.
template <class R>
void setRhs(ProblemEditor editor, const VectorBase<R>& rhs) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setRhs(toExact(rhs));
    editor.classifyAll(ROW);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetRhs(toReal(rhs)); });
}

// Takes both sides of all rows as one change. Calling setLhs and then setRhs would classify all
// rows twice, the first time with new left-hand sides against old right-hand sides.
template <class R>
void setSides(ProblemEditor editor, const VectorBase<R>& lhs, const VectorBase<R>& rhs) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setSides(toExact(lhs), toExact(rhs));
    // The loop runs to the row count of the LP, not to the dimension of the arguments, so both
    // vectors need an entry for each row.
    for (int i = 0; i < lp.rowCount(); ++i) editor.classify(ROW, i, lhs[i], rhs[i]);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetSides(toReal(lhs), toReal(rhs)); });
}

// Follows the pattern of setLhs: one bound of the pair comes from the caller, so the classes of
// the columns are worked out after the store.
template <class R>
void setLower(ProblemEditor editor, const VectorBase<R>& lower) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setLower(toExact(lower));
    editor.classifyAll(COLUMN);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetLower(toReal(lower)); });
}

// Same steps as setLower. For double input toExact goes through toReal first, so an entry of IEEE
// infinity becomes the same library infinity in both LPs.
template <class R>
void setUpper(ProblemEditor editor, const VectorBase<R>& upper) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setUpper(toExact(upper));
    editor.classifyAll(COLUMN);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetUpper(toReal(upper)); });
}

template <class R>
void setBounds(ProblemEditor editor, const VectorBase<R>& lower, const VectorBase<R>& upper) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setBounds(toExact(lower), toExact(upper));
    // classify gets the numbers as the caller stated them, not the converted ones, so it has to
    // accept double as well as Rational. Both vectors must cover all columns.
    for (int j = 0; j < lp.colCount(); ++j) editor.classify(COLUMN, j, lower[j], upper[j]);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetBounds(toReal(lower), toReal(upper)); });
}

// The objective affects neither the class of a column nor the matrix, so the rational half is the
// store alone.
template <class R>
void setObjective(ProblemEditor editor, const VectorBase<R>& objective) {
  const auto onRational = [&](RationalLP& lp) { lp.setObjective(toExact(objective)); };
  editor.change<R>(onRational, [&] { editor.realLpSetObjective(toReal(objective)); });
}

template <class R>
void setLhsAt(ProblemEditor editor, int i, const R& lhs) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setLhsAt(i, toExact(lhs));
    // The form without values, as the right-hand side of this row is not among the arguments. It
    // must follow the store, or the class would be that of the old side.
    editor.classify(ROW, i);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetLhsAt(i, toReal(lhs)); });
}

// Each call is a change of its own. To set many rows, setRhs goes through change<R> once instead
// of once for each row.
template <class R>
void setRhsAt(ProblemEditor editor, int i, const R& rhs) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setRhsAt(i, toExact(rhs));
    editor.classify(ROW, i);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetRhsAt(i, toReal(rhs)); });
}

// Moves both sides in one change, so that the row never holds one new side and one old. Going from
// 1..2 to 5..6 by way of setLhsAt would leave the row at 5..2 until setRhsAt follows.
template <class R>
void setSidesAt(ProblemEditor editor, int i, const R& lhs, const R& rhs) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setSidesAt(i, toExact(lhs), toExact(rhs));
    editor.classify(ROW, i, lhs, rhs);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetSidesAt(i, toReal(lhs), toReal(rhs)); });
}

// Raising the lower bound of a column from 0 to 4 fixes it if its upper bound is 4, so the column
// is classified again even though the other bound stays.
template <class R>
void setLowerAt(ProblemEditor editor, int j, const R& lower) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setLowerAt(j, toExact(lower));
    editor.classify(COLUMN, j);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetLowerAt(j, toReal(lower)); });
}

template <class R>
void setUpperAt(ProblemEditor editor, int j, const R& upper) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setUpperAt(j, toExact(upper));
    editor.classify(COLUMN, j);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetUpperAt(j, toReal(upper)); });
}

// The column version of setSidesAt: the pair changes together, and classify gets it without a look
// at the stored bounds.
template <class R>
void setBoundsAt(ProblemEditor editor, int j, const R& lower, const R& upper) {
  const auto onRational = [&](RationalLP& lp) {
    lp.setBoundsAt(j, toExact(lower), toExact(upper));
    editor.classify(COLUMN, j, lower, upper);
  };
  editor.change<R>(onRational, [&] { editor.realLpSetBoundsAt(j, toReal(lower), toReal(upper)); });
}

// Needs no bookkeeping, for the same reason as setObjective.
template <class R>
void setObjectiveAt(ProblemEditor editor, int j, const R& value) {
  const auto onRational = [&](RationalLP& lp) { lp.setObjectiveAt(j, toExact(value)); };
  editor.change<R>(onRational, [&] { editor.realLpSetObjectiveAt(j, toReal(value)); });
}

// Removals

template <class R>
void erase(ProblemEditor editor, DvnId::Kind kind, int k) {
  // eraseKind gets the same index as the LP, which keeps the stored classes in step with the
  // members. The real half uses k as well, so both LPs must number their members alike.
  const auto onRational = [&](RationalLP& lp) {
    kind == ROW ? lp.eraseRow(k) : lp.eraseCol(k);
    editor.eraseKind(kind, k);
  };
  editor.change<R>(onRational, [&] { kind == ROW ? editor.realLpEraseRow(k) : editor.realLpEraseCol(k); });
}

/// The renumbering that the first LP writes into `perm` marks the same members for the second.
template <class R>
void eraseMarked(ProblemEditor editor, DvnId::Kind kind, int perm[]) {
  // Here perm is input and output: negative entries select what goes, and the LP overwrites the
  // array. eraseMarkedKinds runs second and therefore sees the array as the LP left it.
  const auto onRational = [&](RationalLP& lp) {
    kind == ROW ? lp.eraseMarkedRows(perm) : lp.eraseMarkedCols(perm);
    editor.eraseMarkedKinds(kind, perm);
  };
  // When the rational half has run, this reads the array it rewrote. That works as long as erased
  // members stay negative and kept ones do not: {0, -1, 2} may come back as {0, -1, 1} and still
  // marks just the middle one.
  editor.change<R>(onRational,
                   [&] { kind == ROW ? editor.realLpEraseMarkedRows(perm) : editor.realLpEraseMarkedCols(perm); });
}

// Starts from the identity, which keeps everything, and then marks the listed members: size 5 with
// indices 1 and 3 gives {0, -1, 2, -1, 4}. A repeated index does no harm and n = 0 marks nothing,
// but each index must lie in 0..size-1, as it is used to write into perm.
void buildListRemovalPerm(const int indices[], int n, int perm[], int size) {
  std::iota(perm, perm + size, 0);
  for (int k = 0; k < n; ++k) perm[indices[k]] = -1;
}

// Both ends belong to the span: start 1 and end 2 with size 4 give {0, -1, -1, 3}. Only positions
// below size are visited, so a span that reaches further is cut off, and one with start above end
// marks nothing.
void buildSpanRemovalPerm(int start, int end, int perm[], int size) {
  for (int k = 0; k < size; ++k) perm[k] = k >= start && k <= end ? -1 : k;
}

/// Has `mark` fill the caller's `perm`, or an array in its place, and removes what it marks.
template <class R, class Mark>
void eraseChosen(ProblemEditor editor, DvnId::Kind kind, int perm[], Mark mark) {
  // Returns before anything is marked, so when the change is ignored the caller's perm keeps its
  // contents.
  if (editor.ignores<R>()) return;
  // The count is that of the LP in the caller's number type. An array passed in by the caller must
  // have at least this many entries.
  const int size = editor.count<R>(kind);
  // Stays empty when the caller brings an array. It is declared at function level because perm may
  // point into it until eraseMarked has returned.
  Array<int> own(perm == nullptr ? size : 0);
  if (perm == nullptr) perm = own.data();
  mark(perm, size);
  // Afterwards an array of the caller's holds the renumbering, which is how the caller learns
  // where the kept members went.
  eraseMarked<R>(editor, kind, perm);
}

// Wraps the list in a marking function, because the size that buildListRemovalPerm needs is known
// only inside eraseChosen.
template <class R>
void eraseList(ProblemEditor editor, DvnId::Kind kind, const int indices[], int n, int perm[]) {
  eraseChosen<R>(editor, kind, perm, [&](int marks[], int size) { buildListRemovalPerm(indices, n, marks, size); });
}

template <class R>
void eraseSpan(ProblemEditor editor, DvnId::Kind kind, int start, int end, int perm[]) {
  eraseChosen<R>(editor, kind, perm, [&](int marks[], int size) { buildSpanRemovalPerm(start, end, marks, size); });
}

// Appends from GMP arrays. The real LP gets what the rational LP has made of them.

template <class Append>
void appendRowsExactly(Dorvan& facade, int count, Append append) {
  ProblemEditor editor(facade);
  // The rational LP reads the GMP numbers itself through append, so they reach it without a detour
  // through double.
  const auto onRational = [&](RationalLP& lp) {
    append(lp);
    editor.rationalMatrixChanged();
  };
  // Relies on the rational half having run already, since it reads the new rows back from the
  // rational LP.
  editor.change<Rational>(onRational, [&] {
    LPRowSetBase<Rational> rows;
    // New rows stand at the end, so the last count rows are the ones to copy: with 10 rows before
    // and 3 appended, these are rows 10 to 12. The count must match what append really added, or
    // the real LP would get other rows.
    facade.fetchRationalRows(facade.rationalRowCount() - count, facade.rationalRowCount() - 1, rows);
    editor.realLpAppendRows(toReal(rows));
  });
}

// The same scheme for columns: append to the rational LP, read the last count columns back, and
// round them for the real LP.
template <class Append>
void appendColsExactly(Dorvan& facade, int count, Append append) {
  ProblemEditor editor(facade);
  const auto onRational = [&](RationalLP& lp) {
    append(lp);
    editor.rationalMatrixChanged();
  };
  editor.change<Rational>(onRational, [&] {
    LPColSetBase<Rational> cols;
    facade.fetchRationalCols(facade.rationalColCount() - count, facade.rationalColCount() - 1, cols);
    editor.realLpAppendCols(toReal(cols));
  });
}

}  // namespace

// The real side

void Dorvan::appendRealRow(const LPRowRecord<double>& row) { appendRow(*this, row); }
// R is deduced from the second argument, and the facade converts to a ProblemEditor on the way in.
// The unqualified name finds the template only while Dorvan has no member of that name, which
// would hide it.
void Dorvan::appendRealRows(const LPRowSetBase<double>& rows) { appendRows(*this, rows); }
void Dorvan::appendRealCol(const LPColRecord<double>& col) { appendCol(*this, col); }
void Dorvan::appendRealCols(const LPColSetBase<double>& cols) { appendCols(*this, cols); }
void Dorvan::replaceRealRow(int i, const LPRowRecord<double>& row) { replaceRow(*this, i, row); }
void Dorvan::replaceRealCol(int j, const LPColRecord<double>& col) { replaceCol(*this, j, col); }
void Dorvan::setRealElement(int i, int j, double value) { setElement(*this, i, j, value); }

void Dorvan::setRealLhs(const VectorBase<double>& lhs) { setLhs(*this, lhs); }
void Dorvan::setRealRhs(const VectorBase<double>& rhs) { setRhs(*this, rhs); }
void Dorvan::setRealSides(const VectorBase<double>& lhs, const VectorBase<double>& rhs) { setSides(*this, lhs, rhs); }
void Dorvan::setRealLower(const VectorBase<double>& lower) { setLower(*this, lower); }
void Dorvan::setRealUpper(const VectorBase<double>& upper) { setUpper(*this, upper); }
void Dorvan::setRealBounds(const VectorBase<double>& lower, const VectorBase<double>& upper) {
  setBounds(*this, lower, upper);
}
void Dorvan::setRealObjective(const VectorBase<double>& objective) { setObjective(*this, objective); }
void Dorvan::setRealLhsAt(int i, double lhs) { setLhsAt(*this, i, lhs); }
void Dorvan::setRealRhsAt(int i, double rhs) { setRhsAt(*this, i, rhs); }
void Dorvan::setRealSidesAt(int i, double lhs, double rhs) { setSidesAt(*this, i, lhs, rhs); }
void Dorvan::setRealLowerAt(int j, double lower) { setLowerAt(*this, j, lower); }
void Dorvan::setRealUpperAt(int j, double upper) { setUpperAt(*this, j, upper); }
void Dorvan::setRealBoundsAt(int j, double lower, double upper) { setBoundsAt(*this, j, lower, upper); }
void Dorvan::setRealObjectiveAt(int j, double value) { setObjectiveAt(*this, j, value); }

// No argument shows the number type of an erasure, so it has to be named. It decides under which
// type ignores, count and change are asked.
void Dorvan::eraseRealRow(int i) { erase<double>(*this, ROW, i); }
void Dorvan::eraseMarkedRealRows(int perm[]) { eraseMarked<double>(*this, ROW, perm); }
// perm may be null if the caller has no use for the renumbering. This holds for the list and span
// forms alone, as the marked form takes its input from perm.
void Dorvan::eraseRealRowList(const int indices[], int n, int perm[]) {
  eraseList<double>(*this, ROW, indices, n, perm);
}
void Dorvan::eraseRealRowSpan(int start, int end, int perm[]) { eraseSpan<double>(*this, ROW, start, end, perm); }
void Dorvan::eraseRealCol(int j) { erase<double>(*this, COLUMN, j); }
void Dorvan::eraseMarkedRealCols(int perm[]) { eraseMarked<double>(*this, COLUMN, perm); }
void Dorvan::eraseRealColList(const int indices[], int n, int perm[]) {
  eraseList<double>(*this, COLUMN, indices, n, perm);
}
void Dorvan::eraseRealColSpan(int start, int end, int perm[]) { eraseSpan<double>(*this, COLUMN, start, end, perm); }

// The rational side

void Dorvan::appendRationalRow(const LPRowRecord<Rational>& row) { appendRow(*this, row); }
void Dorvan::appendRationalRows(const LPRowSetBase<Rational>& rows) { appendRows(*this, rows); }
void Dorvan::appendRationalCol(const LPColRecord<Rational>& col) { appendCol(*this, col); }
void Dorvan::appendRationalCols(const LPColSetBase<Rational>& cols) { appendCols(*this, cols); }
void Dorvan::replaceRationalRow(int i, const LPRowRecord<Rational>& row) { replaceRow(*this, i, row); }
void Dorvan::replaceRationalCol(int j, const LPColRecord<Rational>& col) { replaceCol(*this, j, col); }
void Dorvan::setRationalElement(int i, int j, const Rational& value) { setElement(*this, i, j, value); }

// Given Rationals, toExact returns a reference to the argument, so the rational LP gets these
// values unrounded. Only the real LP gets doubles.
void Dorvan::setRationalLhs(const VectorBase<Rational>& lhs) { setLhs(*this, lhs); }
void Dorvan::setRationalRhs(const VectorBase<Rational>& rhs) { setRhs(*this, rhs); }
void Dorvan::setRationalSides(const VectorBase<Rational>& lhs, const VectorBase<Rational>& rhs) {
  setSides(*this, lhs, rhs);
}
void Dorvan::setRationalLower(const VectorBase<Rational>& lower) { setLower(*this, lower); }
void Dorvan::setRationalUpper(const VectorBase<Rational>& upper) { setUpper(*this, upper); }
void Dorvan::setRationalBounds(const VectorBase<Rational>& lower, const VectorBase<Rational>& upper) {
  setBounds(*this, lower, upper);
}
void Dorvan::setRationalObjective(const VectorBase<Rational>& objective) { setObjective(*this, objective); }
void Dorvan::setRationalLhsAt(int i, const Rational& lhs) { setLhsAt(*this, i, lhs); }
void Dorvan::setRationalRhsAt(int i, const Rational& rhs) { setRhsAt(*this, i, rhs); }
void Dorvan::setRationalSidesAt(int i, const Rational& lhs, const Rational& rhs) { setSidesAt(*this, i, lhs, rhs); }
void Dorvan::setRationalLowerAt(int j, const Rational& lower) { setLowerAt(*this, j, lower); }
void Dorvan::setRationalUpperAt(int j, const Rational& upper) { setUpperAt(*this, j, upper); }
void Dorvan::setRationalBoundsAt(int j, const Rational& lower, const Rational& upper) {
  setBoundsAt(*this, j, lower, upper);
}
void Dorvan::setRationalObjectiveAt(int j, const Rational& value) { setObjectiveAt(*this, j, value); }

// Names Rational where eraseRealRow names double. Both forms go through the same template and can
// therefore reach both LPs.
void Dorvan::eraseRationalRow(int i) { erase<Rational>(*this, ROW, i); }
void Dorvan::eraseMarkedRationalRows(int perm[]) { eraseMarked<Rational>(*this, ROW, perm); }
void Dorvan::eraseRationalRowList(const int indices[], int n, int perm[]) {
  eraseList<Rational>(*this, ROW, indices, n, perm);
}
void Dorvan::eraseRationalRowSpan(int start, int end, int perm[]) { eraseSpan<Rational>(*this, ROW, start, end, perm); }
void Dorvan::eraseRationalCol(int j) { erase<Rational>(*this, COLUMN, j); }
void Dorvan::eraseMarkedRationalCols(int perm[]) { eraseMarked<Rational>(*this, COLUMN, perm); }
void Dorvan::eraseRationalColList(const int indices[], int n, int perm[]) {
  eraseList<Rational>(*this, COLUMN, indices, n, perm);
}
void Dorvan::eraseRationalColSpan(int start, int end, int perm[]) {
  eraseSpan<Rational>(*this, COLUMN, start, end, perm);
}

void Dorvan::appendRationalRowFromMpq(const mpq_t* lhs, const mpq_t* values, const int* indices, int count,
                                      const mpq_t* rhs) {
  // The count of 1 is the number of rows added. The parameter count is the number of entries in
  // the row and must not take its place.
  appendRowsExactly(*this, 1, [&](RationalLP& lp) { lp.appendRowFromMpq(lhs, values, indices, count, rhs); });
}

void Dorvan::appendRationalRowsFromMpq(const mpq_t* lhs, const mpq_t* values, const int* indices, const int* starts,
                                       const int* lengths, int rowCount, int valueCount, const mpq_t* rhs) {
  // rowCount goes both to the rational LP and to the helper, which uses it to find the new rows
  // again.
  appendRowsExactly(*this, rowCount, [&](RationalLP& lp) {
    lp.appendRowsFromMpq(lhs, values, indices, starts, lengths, rowCount, valueCount, rhs);
  });
}

void Dorvan::appendRationalColFromMpq(const mpq_t* objective, const mpq_t* lower, const mpq_t* values,
                                      const int* indices, int count, const mpq_t* upper) {
  appendColsExactly(*this, 1,
                    [&](RationalLP& lp) { lp.appendColFromMpq(objective, lower, values, indices, count, upper); });
}

void Dorvan::appendRationalColsFromMpq(const mpq_t* objective, const mpq_t* lower, const mpq_t* values,
                                       const int* indices, const int* starts, const int* lengths, int colCount,
                                       int valueCount, const mpq_t* upper) {
  // As with rows, colCount serves the append and the reading back, while valueCount concerns the
  // append alone.
  appendColsExactly(*this, colCount, [&](RationalLP& lp) {
    lp.appendColsFromMpq(objective, lower, values, indices, starts, lengths, colCount, valueCount, upper);
  });
}

// Sets the first n right-hand sides, so rhs needs n entries and n may not exceed the number of
// rows. Rows from n on keep their sides.
void Dorvan::setRationalRhsFromMpq(const mpq_t* rhs, int n) {
  ProblemEditor editor(*this);
  const auto onRational = [&](RationalLP& lp) {
    for (int i = 0; i < n; ++i) {
      lp.setRhsAt(i, rhs[i]);
      // One row at a time is enough here, since only the rows below n have changed.
      editor.classify(ROW, i);
    }
  };
  // The real LP takes the full vector from the rational LP after the loop, which also covers the
  // rows that were not set.
  editor.change<Rational>(onRational, [&] { editor.realLpSetRhs(toReal(rationalRhsVector())); });
}

}  // namespace dorvan
