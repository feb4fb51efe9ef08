/*
 * Reads and changes the limits of rows or columns through one set of methods, the choice between
 * the two being made in the constructor. zeroLimits, shiftLimits and restoreLimits write the
 * rational LP first, and mirrorLimits then derives the doubles from it, so rounding does not build
 * up over repeated changes. Zeroing loses the old numbers, so a caller that needs them again must
 * call keepLimits beforehand.
 */
#include "dorvan/facade/exact/variables.h"

namespace dorvan {
namespace {

LPVectorSet<Rational>& setOf(DvnLPBase<Rational>& lp, DvnId::Kind kind) {
  if (kind == DvnId::ROW) return lp.mutableRowSet();
  return lp.mutableColSet();
}

}  // namespace

Variables::Variables(DvnId::Kind kind, DvnLPBase<Rational>& rationalLp, DvnLPBase<double>& realLp,
                     Array<BoundKind>& kinds, Array<VarStatus>& status)
    : kinds(kinds), status(status), rows(kind == DvnId::ROW), set(setOf(rationalLp, kind)), realLp(realLp) {}

bool Variables::hasCrossedLimits() const {
  // The numbers of an absent limit mean nothing, so only variables with two finite limits are
  // compared.
  for (int k = 0; k < count(); ++k)
    if (kinds[k] == BOUND_BOTH && lower(k) > upper(k)) return true;
  return false;
}

void Variables::zeroLimits(int k) {
  if (hasLower(k)) set.lowerLimits[k] = 0;
  if (hasUpper(k)) set.upperLimits[k] = 0;
  // Its multiplier may now have either sign, and no refinement would ever remove a "wrong" one.
  if (kinds[k] == BOUND_BOTH) kinds[k] = BOUND_EQUAL;
  mirrorLimits(k);
}

// With limits 2 and 5, an amount of 2 gives 0 and 3; the kind stays.
void Variables::shiftLimits(int k, const Rational& amount) {
  if (hasLower(k)) set.lowerLimits[k] -= amount;
  if (hasUpper(k)) set.upperLimits[k] -= amount;
  mirrorLimits(k);
}

void Variables::restoreLimits(const KeptLimits& kept) {
  assert(kept.lower.dimension() == count());
  set.lowerLimits = kept.lower;
  set.upperLimits = kept.upper;
  kinds = kept.kinds;
  // Comes after the kinds are back, because mirrorLimits asks them which limits are finite.
  for (int k = count() - 1; k >= 0; --k) mirrorLimits(k);
}

void Variables::mirrorLimits(int k) {
  setRealLower(k, hasLower(k) ? lower(k).toDouble() : -infinity);
  setRealUpper(k, hasUpper(k) ? upper(k).toDouble() : infinity);
}

void Variables::openAbsentLimits() {
  const VectorBase<double>& realLower = rows ? realLp.lhsVector() : realLp.lowerVector();
  const VectorBase<double>& realUpper = rows ? realLp.rhsVector() : realLp.upperVector();
  for (int k = 0; k < count(); ++k) {
    if (!hasLower(k) && realLower[k] > -infinity) setRealLower(k, -infinity);
    if (!hasUpper(k) && realUpper[k] < infinity) setRealUpper(k, infinity);
  }
}

}  // namespace dorvan
