/*
 * Builds a starting basis by scoring rows and columns, sorting them and filling a triangular
 * matrix greedily. buildStartBasis drives the work: computeWeights, which a subclass may override,
 * fills the two rating arrays, buildPreferenceList merges them into one order, and Triangle
 * accepts or refuses vectors in that order. A low score means that a variable is wanted basic, a
 * high one that it is better held at a bound. The ratings must stay in place until the descriptor
 * is complete, because setPrimalStatus reads the preferred side from them.
 */
#include "dorvan/crash/weightst.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "dorvan/crash/triangle.h"
#include "dorvan/simplex/solver.h"
#include "dorvan/support/sorting.h"

namespace dorvan {
namespace {

using Rating = DvnWeightST::Rating;

enum class Shape { FREE, LOWER_ONLY, UPPER_ONLY, BOXED, FIXED };

Shape shapeOf(double lower, double upper, double epsilon) {
  if (lower <= -infinity) return upper >= infinity ? Shape::FREE : Shape::UPPER_ONLY;
  if (upper >= infinity) return Shape::LOWER_ONLY;
  // The test for equality still recognizes a fixed variable when epsilon is 0, where the strict
  // comparison would fail.
  return lower == upper || std::abs(upper - lower) < epsilon ? Shape::FIXED : Shape::BOXED;
}

Shape rowShape(const DvnSolver& solver, int i) { return shapeOf(solver.lhsAt(i), solver.rhsAt(i), solver.epsilon()); }
Shape colShape(const DvnSolver& solver, int j) {
  return shapeOf(solver.lowerAt(j), solver.upperAt(j), solver.epsilon());
}

double largestFiniteLimit(const DvnSolver& solver) {
  // Starting at 1 keeps the later division defined when no limit is finite, and keeps small limits
  // from being scaled up.
  double largest = 1;
  for (const auto* limits : {&solver.lowerVector(), &solver.upperVector(), &solver.lhsVector(), &solver.rhsVector()})
    for (const double limit : *limits)
      if (std::abs(limit) < infinity) largest = std::max(largest, std::abs(limit));
  return largest;
}

/// A row or column in the units of the scores. The primal simplex is best started where the objective pulls, the dual
/// one where the bounds are tight, so each scales the other's terms down to tie-breakers.
struct Terms {
  Shape shape;
  double lower;
  double upper;
  double gain;  ///< of the objective as the variable rises
  double fill;  ///< grows with the number of entries
};

Rating ratePrimal(const Terms& t, bool isRow) {
  // Puts a boxed column behind a boxed row whose other terms are the same.
  const double boxedBase = isRow ? 0 : 1;
  switch (t.shape) {
    // No side is given for fixed and free shapes, since setPrimalStatus does not look at it for
    // them.
    case Shape::FIXED: return {(isRow ? 1e4 : 1e5) + t.fill + std::abs(t.gain)};
    case Shape::BOXED:
      // The side follows the objective. A column with scaled bounds 0 and 0.01, gain 0.5 and no
      // fill scores 1 + 0.5 - 0.01 = 1.49 and prefers its upper bound. With gain -0.5 it scores
      // 1.5 and prefers the lower one.
      if (t.gain > 0) return {boxedBase + t.gain - t.upper + t.fill, true};
      return {boxedBase - t.gain + t.lower + t.fill, false};
    case Shape::UPPER_ONLY: return {-t.upper + t.gain + t.fill, true};
    case Shape::LOWER_ONLY: return {-t.gain + t.lower + t.fill, false};
    case Shape::FREE: break;
  }
  return {(isRow ? -1e5 : -1e4) + t.fill - std::abs(t.gain)};
}

/// A row comes without gain and fill.
Rating rateDual(const Terms& t, bool isRow) {
  const double base = isRow ? 0 : 10;
  switch (t.shape) {
    case Shape::FIXED: return {(isRow ? 0 : 1e5) + t.fill + std::abs(t.gain)};
    case Shape::BOXED: {
      // The limit of smaller magnitude is preferred. A row with scaled sides -0.8 and 0.1 scores
      // -0.8 - 0.1 = -0.9 and prefers the upper one. The wider the range, the lower the score.
      const bool upperIsNearer = std::abs(t.lower) > std::abs(t.upper);
      return {base + t.lower - t.upper + t.fill + (upperIsNearer ? t.gain : -t.gain), upperIsNearer};
    }
    case Shape::UPPER_ONLY: return {base - t.upper + t.gain + t.fill, true};
    case Shape::LOWER_ONLY: return {base + t.lower + t.fill - t.gain, false};
    case Shape::FREE: break;
  }
  return {(isRow ? -1e5 : -1e4) + t.fill - std::abs(t.gain)};
}

Array<int> orderByScore(std::span<const Rating> ratings) {
  Array<int> order(ratings.size());
  std::iota(order.begin(), order.end(), 0);
  // The comparison returns a difference of scores, negative when the first belongs in front, so
  // the order is ascending. The merge in buildPreferenceList depends on that.
  quickSort(order.data(), static_cast<int>(order.size()),
            [ratings](int a, int b) { return ratings[a].score - ratings[b].score; });
  return order;
}

}  // namespace

void DvnWeightST::computeWeights(const DvnSolver& solver) {
  const VectorBase<double>& objective = solver.maxObjectiveVector();
  const bool isDual = solver.isDualLoop();
  const double largestGain = objective.largestMagnitude();
  // An objective of zeros has no largest entry to divide by, so 1 takes its place.
  const double gainScale = (isDual ? 0.001 : 1) / (largestGain > 0 ? largestGain : 1);
  // In the primal case with a largest limit of 200, a bound of 50 becomes 0.01 / 200 * 50 =
  // 0.0025, small beside gains that reach 1 for columns.
  const double limitScale = (isDual ? 1 : 0.01) / largestFiniteLimit(solver);
  const double fillScale = isDual ? gainScale / std::max(solver.rowCount(), 1) : 1e-4 * limitScale;
  const auto rate = isDual ? rateDual : ratePrimal;

  for (int j = 0; j < solver.colCount(); ++j) {
    // A column with a single entry carries no penalty.
    const double fill = fillScale * (solver.colVector(j).size() - 1);
    colRatings[j] = rate({colShape(solver, j), limitScale * solver.lowerAt(j), limitScale * solver.upperAt(j),
                          gainScale * objective[j], fill},
                         false);
  }
  for (int i = 0; i < solver.rowCount(); ++i) {
    const double gain = isDual ? 0 : gainScale * (objective * solver.rowVector(i));
    rowRatings[i] =
        rate({rowShape(solver, i), limitScale * solver.lhsAt(i), limitScale * solver.rhsAt(i), gain, 0}, true);
  }
}

Array<DvnId> DvnWeightST::buildPreferenceList(const DvnSolver& solver) const {
  const Array<int> rows = orderByScore(rowRatings);
  const Array<int> cols = orderByScore(colRatings);
  Array<DvnId> preferences;
  preferences.reserve(rowRatings.size() + colRatings.size());

  // A free row has no side to be held at, so it goes first whatever its score.
  for (const int i : rows)
    if (rowShape(solver, i) == Shape::FREE) preferences.push_back(solver.rowId(i));

  auto col = cols.begin();
  for (const int i : rows) {
    if (rowShape(solver, i) == Shape::FREE) continue;
    // Merges two lists that are sorted already. Column scores 1 and 3 and a row score 2 give
    // column, row, column. On a tie the column goes first.
    for (; col != cols.end() && colRatings[*col].score <= rowRatings[i].score; ++col)
      preferences.push_back(solver.colId(*col));
    preferences.push_back(solver.rowId(i));
  }
  for (; col != cols.end(); ++col) preferences.push_back(solver.colId(*col));
  return preferences;
}

void DvnWeightST::buildStartBasis(DvnSolver& solver) {
  // Sizes the arrays for the current LP and clears earlier ratings, since computeWeights writes to
  // them by index.
  rowRatings.assign(solver.rowCount(), {});
  colRatings.assign(solver.colCount(), {});
  computeWeights(solver);

  // In ROW the basis matrix consists of the variables that are held at a bound.
  const bool isColumn = solver.representation == Representation::COLUMN;
  Array<DvnId> preferences = buildPreferenceList(solver);
  // The list starts with what is wanted basic. In ROW the matrix takes the nonbasic variables
  // instead, so it must be filled from the other end.
  if (!isColumn) std::ranges::reverse(preferences);

  BasisDescriptor descriptor(solver);
  const auto place = [&](const DvnId& id, bool inMatrix) {
    // A variable is basic if it is in the matrix in COLUMN, or outside it in ROW. Basic variables
    // get a dual status, the others a primal one.
    if (inMatrix == isColumn)
      setDualStatus(descriptor, solver, id);
    else
      setPrimalStatus(descriptor, solver, id);
  };
  Triangle triangle(solver);
  // Once the triangle is closed no more vectors are tried, but the loop goes on because the
  // remaining variables still need a status.
  for (const DvnId& id : preferences) place(id, !triangle.isClosed() && triangle.tryToAdd(solver.vectorOf(id)));
  // This must follow the loop above, which may have placed the same variable outside the matrix.
  // The status written here replaces that one.
  for (int k = 0; k < solver.dimension(); ++k)
    if (!triangle.hasPivotAt(k)) place(solver.coVectorId(k), true);
  solver.assignBasis(descriptor);
}

void DvnWeightST::setDualStatus(BasisDescriptor& descriptor, const DvnSolver& solver, const DvnId& id) {
  descriptor.statuses(id.kind())[solver.indexOf(id)] = solver.dualStatusOf(id);
}

void DvnWeightST::setPrimalStatus(BasisDescriptor& descriptor, const DvnSolver& solver, const DvnId& id) const {
  using enum VectorStatus;
  const int index = solver.indexOf(id);
  VectorStatus& status = descriptor.statuses(id.kind())[index];
  const Rating& rating = (id.isRow() ? rowRatings : colRatings)[index];
  switch (id.isRow() ? rowShape(solver, index) : colShape(solver, index)) {
    case Shape::FREE: status = PRIMAL_FREE_AT_ZERO; break;
    case Shape::LOWER_ONLY: status = PRIMAL_AT_LOWER; break;
    case Shape::UPPER_ONLY: status = PRIMAL_AT_UPPER; break;
    // Only here is there a choice between two bounds. For the other shapes the limits alone settle
    // the status.
    case Shape::BOXED: status = rating.prefersUpper ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER; break;
    case Shape::FIXED: status = PRIMAL_FIXED; break;
  }
}

}  // namespace dorvan
