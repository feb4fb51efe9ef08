#pragma once

#include "dorvan/facade/boundkind.h"
#include "dorvan/facade/solution.h"
#include "dorvan/lp/lp.h"
#include "dorvan/lp/varstatus.h"

namespace dorvan {

/// The sides of all rows, or the bounds of all columns, set aside.
struct KeptLimits {
  DVectorBase<Rational> lower;
  DVectorBase<Rational> upper;
  Array<BoundKind> kinds;
};

/// The rows or the columns of the problem that is being solved exactly, seen alike. Each is a variable with two
/// *limits* (sides or bounds), a basis status and, in a solution, a *value* (activity or primal value) and a
/// *multiplier* (dual value or reduced cost). Whether a limit is finite is told by the kind, never by the number.
class Variables {
public:
  Variables(DvnId::Kind kind, DvnLPBase<Rational>& rationalLp, DvnLPBase<double>& realLp, Array<BoundKind>& kinds,
            Array<VarStatus>& status);

  Array<BoundKind>& kinds;
  Array<VarStatus>& status;  ///< the stored basis; of any length while none is stored

  bool areRows() const { return rows; }
  int count() const { return set.memberCount(); }
  bool hasLower(int k) const { return hasFiniteLowerSide(kinds[k]); }
  bool hasUpper(int k) const { return hasFiniteUpperSide(kinds[k]); }
  bool isFixed(int k) const { return kinds[k] == BOUND_EQUAL; }
  const Rational& lower(int k) const { return set.lowerLimits[k]; }
  const Rational& upper(int k) const { return set.upperLimits[k]; }

  /// The value at which its status holds variable k; null if it holds it nowhere, as when it is basic.
  const Rational* heldValue(int k) const {
    switch (status[k]) {
      case VarStatus::FIXED:
      case VarStatus::ON_LOWER: return &lower(k);
      case VarStatus::ON_UPPER: return &upper(k);
      case VarStatus::ZERO: return &Rational::constZero;
      default: return nullptr;
    }
  }
  bool isBelowLower(int k, const Rational& value) const { return hasLower(k) && value < lower(k); }
  bool isAboveUpper(int k, const Rational& value) const { return hasUpper(k) && value > upper(k); }
  /// Whether `value` is the finite lower (side > 0) or upper limit of variable k.
  bool restsOn(int k, int side, const Rational& value) const {
    return side > 0 ? hasLower(k) && value == lower(k) : hasUpper(k) && value == upper(k);
  }
  bool hasCrossedLimits() const;

  const VectorBase<Rational>& values(const StoredSolution<Rational>& sol) const {
    return rows ? sol.slackValues : sol.primalValues;
  }
  const VectorBase<Rational>& multipliers(const StoredSolution<Rational>& sol) const {
    return rows ? sol.dualValues : sol.reducedCosts;
  }

  // These change the rational LP, and the real LP to match.

  /// Moves every finite limit to 0.
  void zeroLimits(int k);
  /// Lowers every finite limit by `amount`.
  void shiftLimits(int k, const Rational& amount);
  KeptLimits keepLimits() const { return {set.lowerLimits, set.upperLimits, kinds}; }
  void restoreLimits(const KeptLimits& kept);

  // These change the real LP only.

  void setRealLower(int k, double value) { rows ? realLp.setLhsAt(k, value) : realLp.setLowerAt(k, value); }
  void setRealUpper(int k, double value) { rows ? realLp.setRhsAt(k, value) : realLp.setUpperAt(k, value); }
  /// Gives variable k the limits that it has in the rational LP.
  void mirrorLimits(int k);
  /// Removes the limits that the rational LP does not have, so that no basis can hold a variable at one of them.
  void openAbsentLimits();

private:
  bool rows;
  LPVectorSet<Rational>& set;
  DvnLPBase<double>& realLp;
};

}  // namespace dorvan
