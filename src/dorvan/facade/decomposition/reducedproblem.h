#pragma once

#include <memory>
#include <span>

#include "dorvan/facade/decomposition/context.h"

namespace dorvan {

/// When a row that the basis does not hold at a side counts as tight all the same.
enum class GapTest {
  SIGNED,   ///< its slack is below feastol, however negative
  ABSOLUTE  ///< its slack is at most feastol in magnitude
};

/// A relaxation of the original problem, in the coordinates of a dual feasible *start basis*.
///
/// The m rows and the n pairs of bounds are alike here: they are the *constraints* 0 to m + n - 1, each with a vector
/// a. The start basis B has n of those vectors as its columns. In the variables p = B^T x, a constraint reads v p with
/// B v = a, its *expressed* vector, and the objective is the vector of multipliers. A position with a zero multiplier
/// is *degenerate*. A row that is zero at all of them is *compatible*: a dual pivot on it is sure to make progress.
///
/// The reduced problem starts with the compatible rows, the equations and the finite bounds, all as rows over free
/// columns, and only grows. It lives in the main solver, whose optimal basis the queries below read.
class ReducedProblem {
public:
  /// The main solver must hold the original problem in maximisation form, and the start basis, factorized.
  explicit ReducedProblem(const DecompContext& context);

  /// Puts the reduced problem in the main solver. Gives up, with false, when half of the time limit has passed.
  bool buildReducedProblem(const VectorBase<double>& multipliers);
  /// Adds these original rows, in one batch. A row may come in more than once.
  void appendRows(std::span<const int> rows);

  /// The number of original rows for the display and the statistics. It is rough: one of the rules that choose rows
  /// counts all of its candidates, and the other nothing.
  int decompReducedRowCount = 0;

  const SVectorBase<double>& expressedVector(int constraint) const {
    return decompTransformedRows.memberAt(constraint);
  }
  bool contains(int constraint) const { return reducedRowOf(constraint) >= 0; }
  /// The latest of its copies, or -1.
  int reducedRowOf(int constraint) const { return reducedRows[constraint]; }
  int boundsOf(int col) const { return context.original.rowCount() + col; }

  VectorStatus statusOf(int reducedRow) const { return context.mainSolver.descriptor.rowStatus[reducedRow]; }
  /// The side whose multiplier has a sign to keep: none for an equation or a row outside the basis.
  Side reducedRowTightSide(int reducedRow) const;
  /// Where the status of its bound row, if it has one, holds an original column. Equal bounds count as the upper one.
  Side boundRowDirection(int col) const;
  /// The same for any constraint, but also for a one-sided one that merely lies at its side.
  Side tightSide(int constraint, GapTest test) const;

  /// The point x of the original problem that a point p stands for.
  DVectorBase<double> toOriginalPrimal(const VectorBase<double>& reducedPrimal) const;
  /// Fills in the basis of the original problem that the present optimal one stands for. It is dual feasible.
  void toOriginalBasis(Array<VarStatus>& rows, Array<VarStatus>& cols) const;

private:
  struct StartPosition {
    int constraint;
    VarStatus status;
  };

  void findZeroMultiplierPositions(const VectorBase<double>& multipliers);
  bool findCompatibleRows(Array<int>& chosen);
  bool addBoundRows(Array<int>& chosen);
  void setReducedObjective(DvnLPBase<double>& lp, const VectorBase<double>& multipliers) const;
  bool timeIsUp() const;
  /// Records the next constraint in its expressed form.
  void express(double lhs, const SVectorBase<double>& vector, double rhs, double objective);
  void appendConstraints(DvnLPBase<double>& lp, std::span<const int> constraints, bool withObjective);
  Side heldSide(int constraint) const;

  const DecompContext& context;
  std::unique_ptr<SLinSolver> startFactor;
  Array<StartPosition> decompStartBasis;
  Array<bool> degenerate;  ///< per position

  LPRowSetBase<double> decompTransformedRows;  ///< per constraint
  Array<int> reducedRows;                      ///< per constraint
  Array<int> constraintOfRow;                  ///< per reduced row

  SSVectorBase<double> solved;  ///< scratch for `express`
  DSVectorBase<double> expressed;
};

}  // namespace dorvan
