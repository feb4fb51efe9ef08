#pragma once

#include "dorvan/facade/dorvan.h"

namespace dorvan {

/// Carries one change of the problem into a facade, and keeps all that depends on the problem in step: the other LP,
/// the bound kinds, the basis, the rational factorization and the solutions. It has no state of its own.
class ProblemEditor {
public:
  ProblemEditor(Dorvan& facade) : facade(facade) {}

  /// Whether a change that is stated in the number type R has no LP to go to.
  template <class R>
  bool ignores() const {
    return isExact<R> && facade.syncMode() == SYNC_REAL_ONLY;
  }

  /// Makes a change that is stated in the number type R on those LPs that the sync mode directs it to. `onRational` is
  /// given the rational LP, and runs first; `onReal` goes through the `realLp` functions below.
  template <class R, class RationalChange, class RealChange>
  void change(RationalChange onRational, RealChange onReal) {
    if (ignores<R>()) return;
    if (facade.syncMode() == SYNC_REAL_ONLY) facade.destroyRationalProblem();
    const bool mirrored = facade.syncMode() == SYNC_AUTO;
    if (isExact<R> || mirrored) onRational(*facade.rationalProblem);
    if (!isExact<R> || mirrored) onReal();
    facade.invalidateSolutions();
  }

  /// The number of rows or columns of the LP of number type R.
  template <class R>
  int count(DvnId::Kind kind) const {
    if (isExact<R>) return kind == DvnId::ROW ? facade.rationalRowCount() : facade.rationalColCount();
    return kind == DvnId::ROW ? facade.realRowCount() : facade.realColCount();
  }

  // After a change of the rational LP

  /// Also classifies any new rows and columns.
  void rationalMatrixChanged();
  /// Classifies a row or column, or all of them, by the limits that the rational LP now has.
  void classify(DvnId::Kind kind, int k);
  void classifyAll(DvnId::Kind kind);
  /// Classifies by the limits as the caller has stated them.
  void classify(DvnId::Kind kind, int k, double lower, double upper);
  void classify(DvnId::Kind kind, int k, const Rational& lower, const Rational& upper);
  void eraseKind(DvnId::Kind kind, int k);
  void eraseMarkedKinds(DvnId::Kind kind, const int perm[]);

  // Changes of the real LP, in the user's values. A loaded LP's basis is kept by the solver; that of an LP held apart
  // is kept here, or dropped when the basis matrix changes.

  void realLpAppendRow(const LPRowRecord<double>& row);
  void realLpAppendRowFromParts(double lhs, const SVectorBase<double>& row, double rhs);
  void realLpAppendRows(const LPRowSetBase<double>& rows);
  void realLpAppendCol(const LPColRecord<double>& col);
  void realLpAppendColFromParts(double objective, double lower, const SVectorBase<double>& col, double upper);
  void realLpAppendCols(const LPColSetBase<double>& cols);
  void realLpReplaceRow(int i, const LPRowRecord<double>& row);
  void realLpReplaceCol(int j, const LPColRecord<double>& col);
  void realLpSetElement(int i, int j, double value);

  void realLpSetLhs(const VectorBase<double>& lhs);
  void realLpSetRhs(const VectorBase<double>& rhs);
  void realLpSetSides(const VectorBase<double>& lhs, const VectorBase<double>& rhs);
  void realLpSetLower(const VectorBase<double>& lower);
  void realLpSetUpper(const VectorBase<double>& upper);
  void realLpSetBounds(const VectorBase<double>& lower, const VectorBase<double>& upper);
  void realLpSetObjective(const VectorBase<double>& objective) { lp().setObjective(objective, scaled()); }
  void realLpSetLhsAt(int i, double lhs);
  void realLpSetRhsAt(int i, double rhs);
  void realLpSetSidesAt(int i, double lhs, double rhs);
  void realLpSetLowerAt(int j, double lower);
  void realLpSetUpperAt(int j, double upper);
  void realLpSetBoundsAt(int j, double lower, double upper);
  void realLpSetObjectiveAt(int j, double value) { lp().setObjectiveAt(j, value, scaled()); }

  void realLpEraseRow(int i);
  void realLpEraseCol(int j);
  void realLpEraseMarkedRows(int perm[]);
  void realLpEraseMarkedCols(int perm[]);

private:
  DvnLPBase<double>& lp() { return facade.realProblem(); }
  bool scaled() const { return facade.realProblemScaled(); }
  Array<BoundKind>& kinds(DvnId::Kind kind) { return kind == DvnId::ROW ? facade.rowBoundKinds : facade.colBoundKinds; }
  Array<VarStatus>& statuses(DvnId::Kind kind) {
    return kind == DvnId::ROW ? facade.storedRowStatus : facade.storedColStatus;
  }

  /// Notes whether the solver still has a basis; true when there are stored statuses to adjust instead.
  bool holdsStatuses();
  /// Whether the row or column has entries in that square of the matrix whose regularity makes the statuses a basis.
  bool isPivotal(DvnId::Kind kind, int k) { return (statuses(kind)[k] == VarStatus::BASIC) == (kind == DvnId::COLUMN); }
  void moveOffAbsentLimit(DvnId::Kind kind, int k);

  void afterLimitChange(DvnId::Kind kind, int k);
  void afterLimitChanges(DvnId::Kind kind);
  void afterAppend();
  void afterReplacement(DvnId::Kind kind, int k);
  void afterRemoval(DvnId::Kind kind, int k);
  void afterRemovals(DvnId::Kind kind, const int perm[]);

  Dorvan& facade;
};

}  // namespace dorvan
