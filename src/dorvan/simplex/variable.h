#pragma once

// Rows and columns seen alike, so that the simplex code says each thing once. Internal to this folder.

#include <array>

#include "dorvan/simplex/solver.h"

namespace dorvan {

inline constexpr std::array ROWS_THEN_COLUMNS{DvnId::ROW, DvnId::COLUMN};

inline int countOf(const DvnLPBase<double>& lp, DvnId::Kind kind) {
  return kind == DvnId::ROW ? lp.rowCount() : lp.colCount();
}

inline DvnId idOf(const DvnLPBase<double>& lp, DvnId::Kind kind, int index) {
  return kind == DvnId::ROW ? DvnId(lp.rowId(index)) : DvnId(lp.colId(index));
}

/// Stricter than `isPrimalStatus`: false for a value that is no status at all.
inline bool isHeldStatus(VectorStatus status) {
  using enum VectorStatus;
  return status == PRIMAL_FIXED || status == PRIMAL_AT_LOWER || status == PRIMAL_AT_UPPER ||
         status == PRIMAL_FREE_AT_ZERO;
}

/// What the LP says of a row or column: its sides or bounds, and its objective coefficient in maximisation form.
struct Limits {
  double lower;
  double upper;
  double objective;

  bool hasLower() const { return lower > -infinity; }
  bool hasUpper() const { return upper < infinity; }

  VectorStatus dualStatus() const {
    using enum VectorStatus;
    if (!hasUpper()) return hasLower() ? DUAL_AT_UPPER : DUAL_UNDEFINED;
    if (!hasLower()) return DUAL_AT_LOWER;
    return lower == upper ? DUAL_FREE : DUAL_AT_BOTH;
  }

  /// The primal status that needs no choice: for two different bounds, the lower one.
  VectorStatus defaultPrimalStatus() const {
    using enum VectorStatus;
    if (lower == upper) return PRIMAL_FIXED;
    if (hasLower()) return PRIMAL_AT_LOWER;
    return hasUpper() ? PRIMAL_AT_UPPER : PRIMAL_FREE_AT_ZERO;
  }

  /// Whether the bound that a primal status names exists.
  bool allows(VectorStatus primalStatus) const {
    switch (primalStatus) {
      case VectorStatus::PRIMAL_FIXED: return lower == upper;
      case VectorStatus::PRIMAL_AT_LOWER: return hasLower();
      case VectorStatus::PRIMAL_AT_UPPER: return hasUpper();
      default: return true;
    }
  }

  /// The value at which a primal status holds the variable.
  double valueAt(VectorStatus primalStatus) const {
    if (primalStatus == VectorStatus::PRIMAL_FREE_AT_ZERO) return 0.0;
    return primalStatus == VectorStatus::PRIMAL_AT_LOWER ? lower : upper;
  }
};

inline Limits limitsOf(const DvnLPBase<double>& lp, DvnId::Kind kind, int index) {
  if (kind == DvnId::ROW) return {lp.lhsAt(index), lp.rhsAt(index), lp.maxRowObjectiveAt(index)};
  return {lp.lowerAt(index), lp.upperAt(index), lp.maxObjectiveAt(index)};
}

/// A row or column of an initialized solver: its limits, and handles on its part of the working state.
///
/// In the COLUMN representation the simplex variable of a row is minus its activity, so the row is at its left-hand
/// side when that variable is at its upper *end*. Ends are those of the simplex variable, statuses those of the LP.
struct Variable : Limits {
  bool isRow;
  bool negated;
  int index;
  VectorStatus& status;
  double& workingLower;
  double& workingUpper;
  const UpdateVector& pricingVec;

  double price() const { return pricingVec[index]; }
  double priceDelta() const { return pricingVec.delta()[index]; }

  /// Turns a value of the row or column into one of its simplex variable.
  double oriented(double value) const { return negated ? -value : value; }
  double lowerEnd() const { return negated ? -upper : lower; }
  double upperEnd() const { return negated ? -lower : upper; }

  VectorStatus statusAtEnd(bool atLowerEnd) const {
    return atLowerEnd != negated ? VectorStatus::PRIMAL_AT_LOWER : VectorStatus::PRIMAL_AT_UPPER;
  }
  bool isAtLowerEnd() const { return status == statusAtEnd(true); }
  double& workingBound(bool atLowerEnd) const { return atLowerEnd ? workingLower : workingUpper; }
};

inline Variable variableOf(DvnSolver& solver, DvnId::Kind kind, int index) {
  const bool isRow = kind == DvnId::ROW;
  const bool isVector = kind == solver.vectorKind();
  return {limitsOf(solver, kind, index),
          isRow,
          isRow && !isVector,
          index,
          solver.descriptor.statuses(kind)[index],
          (isVector ? solver.Lbound : solver.CoLbound)[index],
          (isVector ? solver.Ubound : solver.CoUbound)[index],
          isVector ? solver.Pvec : solver.CoPvec};
}

inline Variable variableOf(DvnSolver& solver, const DvnId& id) {
  return variableOf(solver, id.kind(), solver.indexOf(id));
}

/// What a variable that is nonbasic in the ROW representation adds to the objective value: its dual value, which is 0
/// unless a bound was shifted, times the limit that it belongs to.
inline double dualContribution(const Variable& v) {
  switch (v.status) {
    case VectorStatus::DUAL_AT_UPPER: return v.workingUpper * v.lower;
    case VectorStatus::DUAL_AT_LOWER: return v.workingLower * v.upper;
    case VectorStatus::DUAL_AT_BOTH: return v.workingLower * v.upper + v.workingUpper * v.lower;
    default: return 0.0;
  }
}

/// The pricer's candidate in an entering step.
struct EnteringVariable {
  DvnId id;
  VectorStatus oldStatus{};
  double test = 0.0;
  double price = 0.0;
  double value = 0.0;    ///< where it starts
  double maxStep = 0.0;  ///< how far it may move, signed by the direction
  double lower = 0.0;    ///< its entries of `LBbound`, `UBbound` and `CoPrhs` once it is basic
  double upper = 0.0;
  double coPrhs = 0.0;
  double objChange = 0.0;  ///< of the nonbasic value, by the step so far
};

/// The pricer's candidate in a leaving step.
struct LeavingVariable {
  int position = -1;
  DvnId id;
  VectorStatus oldStatus{};
  double bound = 0.0;      ///< the value at which it leaves
  double maxStep = 0.0;    ///< infinite, signed by the direction in which its price moves
  double objChange = 0.0;  ///< of the nonbasic value, by the step so far
};

/// What the variable that enters in a leaving step brings to its basis position.
struct PositionData {
  double value = 0.0;  ///< where it starts
  double lower = 0.0;
  double upper = 0.0;
  double coPrhs = 0.0;
};

}  // namespace dorvan
