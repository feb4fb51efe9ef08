#pragma once

#include <memory>
#include <span>

#include "dorvan/facade/decomposition/reducedproblem.h"

namespace dorvan {

/// A number that belongs to a row of the original problem.
struct RowValue {
  int row = 0;
  double value = 0.0;
};

/// Asks, in the original variables, whether the rows *outside* the reduced problem can be met on the face where its
/// optimum lies:
///
///     maximise s   subject to   a x = side                 for the rows and bounds that are tight there
///                               lhs + s <= a x <= rhs - s  for the rows outside
///
/// If s reaches 0 the reduced optimum is taken for the original one; if not, the multipliers point at the rows to add.
/// Rows of the reduced problem that are not tight are *eliminated* until they are. The two subclasses state this
/// problem and its dual. Either lives in a solver of its own, which they change in place and their owner runs.
class ComplementaryProblem : public HeapAllocated {
public:
  virtual ~ComplementaryProblem() = default;

  /// Follows a new optimum of the reduced problem. The solver is left without a basis.
  virtual void update() = 0;

  /// At the solver's optimum: the multipliers of the rows that are not eliminated, positive for a right-hand side.
  virtual Array<RowValue> complementaryValues() const = 0;
  /// At that optimum, whose value is given: the slacks of the rows outside, negative where x violates them.
  virtual Array<RowValue> outsideSlacks(double objective) const = 0;

protected:
  /// A row or a column of the solver that stands for an original row. One with two sides may have two, side by side.
  struct Entry {
    int row = -1;
    DvnId id;
  };

  ComplementaryProblem(const DecompContext& context, const ReducedProblem& reduced, DvnSolver& solver, GapTest gapTest);

  /// The original rows over free columns without an objective.
  DvnLPBase<double> skeleton() const;
  /// The side at which a row is tight in the reduced problem, which it must be.
  double tightValue(int row) const { return limitAt(original.rowSet(), row, reduced.tightSide(row, gapTest)); }
  /// Takes the rows that are tight again off the list of eliminated ones.
  Array<int> takeReturningRows();
  /// Calls `fixAtSide` on the entries of the tight rows. Removes those of the other rows of the reduced problem, and
  /// returns their indices in the solver for the caller to erase.
  Array<int> eliminateSlackRows();
  virtual void fixAtSide(const Entry& entry, double side) = 0;

  const DecompContext& context;
  const DvnLPBase<double>& original;
  const ReducedProblem& reduced;
  DvnSolver& solver;
  Array<Entry> entries;

private:
  GapTest gapTest;
  Array<int> eliminatedRows;
};

/// Loads `solver` with the complementary problem of the reduced optimum, in the form that usecompdual asks for.
std::unique_ptr<ComplementaryProblem> buildComplementaryProblem(const DecompContext& context,
                                                                const ReducedProblem& reduced, DvnSolver& solver);

/// The indices i that `map` encodes as -1 - i, for those members of `list` that it maps to a negative number.
Array<int> collectFlaggedIndices(std::span<const int> list, std::span<const int> map);

}  // namespace dorvan
