// A column singleton j in an equation a x_j + b x_k = side hands its bounds to column k. That leaves it free, and the
// free-singleton reduction, which always follows, removes it with the row.

#include "dorvan/presolve/common.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

using namespace presolve;

class DvnMainSM::DoubletonEquationPS final : public CopyableStep<DoubletonEquationPS> {
public:
  /// To be made before any bound changes; `newBounds` are those that the other column is about to get.
  DoubletonEquationPS(const LP& lp, int j, const Entry& own, const Entry& other, const Interval& newBounds)
      : CopyableStep("DoubletonEquation", lp),
        col(j),
        otherCol(other.index),
        row(own.index),
        coefficient(own.value),
        otherCoefficient(other.value),
        colFixed(std::abs(lp.lowerAt(j) - lp.upperAt(j)) <= ThreadTolerances::zeroEps()),
        otherWasFixed(lp.lowerAt(otherCol) == lp.upperAt(otherCol)),
        lowerTightened(lp.lowerAt(otherCol) < newBounds.lower),
        upperTightened(lp.upperAt(otherCol) > newBounds.upper) {}

  /// The singleton is basic at this point. If the other column rests on a bound that was handed to it, the two swap
  /// roles, and the row's dual value moves the reduced cost from one to the other.
  void undo(PostsolveSolution& sol) const override {
    VarStatus& otherStatus = sol.colStatus[otherCol];
    if (otherStatus == VarStatus::FIXED && !otherWasFixed) otherStatus = onLowerIf(sol.r[otherCol] >= 0.0);

    const bool otherOnLower = otherStatus == VarStatus::ON_LOWER;
    if (!(otherOnLower && lowerTightened) && !(otherStatus == VarStatus::ON_UPPER && upperTightened)) return;

    const double shift = sol.r[otherCol] / otherCoefficient;
    sol.y[row] += shift;
    // A row held as an equation between sides that differ binds at the one that its dual value presses on.
    if (sol.rowStatus[row] != VarStatus::FIXED) sol.rowStatus[row] = sidePressedBy(sol.y[row]);
    sol.r[col] = -shift * coefficient;
    sol.r[otherCol] = 0.0;
    otherStatus = VarStatus::BASIC;

    const bool sameSign = (coefficient > 0.0) == (otherCoefficient > 0.0);
    sol.colStatus[col] = colFixed ? VarStatus::FIXED : onLowerIf(otherOnLower != sameSign);
  }

private:
  int col;
  int otherCol;
  int row;
  double coefficient;
  double otherCoefficient;
  bool colFixed;
  bool otherWasFixed;
  bool lowerTightened;
  bool upperTightened;
};

namespace {

/// The entry of a doubleton row that does not belong to column j.
Entry partnerOf(const SVectorBase<double>& row, int j) {
  const Entry first = row.entryAt(0);
  const Entry second = row.entryAt(1);
  if (first.index != j && second.index != j) throwShouldNeverHappen("XMAISM11");
  return first.index == j ? second : first;
}

}  // namespace

DvnSimplifier::Outcome DvnMainSM::passBoundsThroughDoubleton(LP& lp, int j, Counts& counts) {
  const Entry own = soleEntry(lp.colVector(j));
  const Entry other = partnerOf(lp.rowVector(own.index), j);
  const int k = other.index;
  if (own.value == 0.0 || other.value == 0.0) throwShouldNeverHappen("XMAISM12");

  const double side = lp.lhsAt(own.index);
  const Interval term = boundsOf(lp, j) * own.value;
  const Interval rest{term.hasUpper() ? gap(side, term.upper, zeroTolerance) : -infinity,
                      term.hasLower() ? gap(side, term.lower, zeroTolerance) : infinity};
  const Interval implied = rest / other.value;

  const Interval old = boundsOf(lp, k);
  const Interval bounds{relGreater(implied.lower, old.lower, zeroTolerance) ? implied.lower : old.lower,
                        relLess(implied.upper, old.upper, zeroTolerance) ? implied.upper : old.upper};
  if (relGreater(bounds.lower, bounds.upper, feasibilityTolerance)) return INFEASIBLE;

  history.record<DoubletonEquationPS>(lp, j, own, other, bounds);
  if (bounds.lower != old.lower) lp.setLowerAt(k, bounds.lower);
  if (bounds.upper != old.upper) lp.setUpperAt(k, bounds.upper);
  counts.changedBounds += hasLower(lp, j) + hasUpper(lp, j);
  lp.setBoundsAt(j, -infinity, infinity);
  ++stepCounts[DOUBLETON_EQUATIONS];
  return SUCCESS;
}

}  // namespace dorvan
