// The dual of an LP. Every finite limit of the primal, a side or a bound, gets a multiplier: a dual column with that
// limit as its objective. Every primal column gives a dual row, which equates its objective with the combination of
// the multipliers. A bound of zero adds nothing to the objective, so its multiplier becomes the slack of that row.

#include <cmath>

#include "dorvan/lp/lp.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/messages.h"

namespace dorvan {

namespace {

using LP = DvnLPBase<double>;

enum class Sign { NONNEGATIVE, NONPOSITIVE, FREE, ZERO };

/// The rows and columns of the dual, collected so that they can be appended in two steps.
class DualParts {
public:
  LPRowSetBase<double> rows;
  LPColSetBase<double> cols;
  /// The primal row of each column that stems from one. These are the last columns.
  Array<int> sourceRows;

  explicit DualParts(const LP& primal)
      : rows(primal.colCount()),
        cols(primal.rowCount(), primal.nonzeroCount() + primal.colCount()),
        primal(primal),
        lowerSign(primal.sense() == SENSE_MIN ? Sign::NONNEGATIVE : Sign::NONPOSITIVE),
        upperSign(primal.sense() == SENSE_MIN ? Sign::NONPOSITIVE : Sign::NONNEGATIVE) {
    for (int j = 0; j < primal.colCount(); ++j) dualizeColumn(j);
    for (int i = 0; i < primal.rowCount(); ++i) dualizeRow(i);
  }

private:
  void dualizeColumn(int j) {
    const double lower = primal.lowerAt(j);
    const double upper = primal.upperAt(j);
    const bool hasLower = lower > -infinity;
    const bool hasUpper = upper < infinity;
    const UnitSVector<double> unit(j);

    Sign slack = Sign::ZERO;
    if (hasLower && hasUpper && isZero(lower - upper)) {
      addMultiplier(lower, Sign::NONNEGATIVE, unit);
      addMultiplier(lower, Sign::NONPOSITIVE, unit);
    } else {
      if (isZero(lower))
        slack = lowerSign;
      else if (hasLower)
        addMultiplier(lower, lowerSign, unit);

      if (isZero(upper) && !isZero(lower))
        slack = upperSign;
      else if (hasUpper)
        addMultiplier(upper, upperSign, unit);
    }

    const double objective = primal.objectiveAt(j);
    SlotKey key;
    rows.appendEmptyRow(key, 0, slack == Sign::NONNEGATIVE ? -infinity : objective,
                        slack == Sign::NONPOSITIVE ? infinity : objective);
  }

  void dualizeRow(int i) {
    const auto add = [&](double side, Sign sign) {
      addMultiplier(side, sign, primal.rowVector(i));
      sourceRows.push_back(i);
    };
    if (primal.rowKindAt(i) == EQUATION) return add(primal.rhsAt(i), Sign::FREE);

    const bool hasLhs = primal.lhsAt(i) > -infinity;
    const bool hasRhs = primal.rhsAt(i) < infinity;
    if (hasLhs) add(primal.lhsAt(i), lowerSign);
    if (hasRhs) add(primal.rhsAt(i), upperSign);
    // A free row constrains nothing, but callers expect a column for every row.
    if (!hasLhs && !hasRhs) add(0.0, Sign::ZERO);
  }

  void addMultiplier(double limit, Sign sign, const SVectorBase<double>& entries) {
    const double lower = sign == Sign::NONPOSITIVE || sign == Sign::FREE ? -infinity : 0.0;
    const double upper = sign == Sign::NONNEGATIVE || sign == Sign::FREE ? infinity : 0.0;
    cols.append(lower, entries, upper, limit);
  }

  static bool isZero(double value) { return std::abs(value) <= ThreadTolerances::zeroEps(); }

  const LP& primal;
  Sign lowerSign;  ///< of the multiplier of a left-hand side or a lower bound
  Sign upperSign;
};

}  // namespace

template <class R>
void DvnLPBase<R>::buildDualProblem(DvnLPBase& dualLP, LPRowId primalRowIds[], LPColId primalColIds[],
                                    LPRowId dualRowIds[], LPColId dualColIds[], int* nPrimalRows, int* nPrimalCols,
                                    int* nDualRows, int* nDualCols) const {
  if constexpr (isExact<R>) {
    logError("Method buildDualProblem() not implemented for Rational\n");
  } else {
    const DualParts parts(*this);
    dualLP.setSense(sense_ == SENSE_MIN ? SENSE_MAX : SENSE_MIN);
    dualLP.appendRows(parts.rows);
    dualLP.appendCols(parts.cols);

    const int fromRows = static_cast<int>(parts.sourceRows.size());
    if (primalRowIds && nPrimalRows) *nPrimalRows = fromRows;
    if (primalColIds && nPrimalCols) *nPrimalCols = colCount();
    if (dualRowIds && nDualRows) *nDualRows = colCount();
    if (dualColIds && nDualCols) *nDualCols = fromRows;
    if (!primalRowIds || !primalColIds || !dualRowIds || !dualColIds) return;

    for (int j = 0; j < colCount(); ++j) {
      primalColIds[j] = colId(j);
      dualRowIds[j] = dualLP.rowId(j);
    }
    for (int k = 0; k < fromRows; ++k) {
      primalRowIds[k] = rowId(parts.sourceRows[k]);
      dualColIds[k] = dualLP.colId(dualLP.colCount() - fromRows + k);
    }
  }
}

#define DORVAN_INSTANTIATE_DUAL(R)                                                                                    \
  template void DvnLPBase<R>::buildDualProblem(DvnLPBase<R>&, LPRowId[], LPColId[], LPRowId[], LPColId[], int*, int*, \
                                               int*, int*) const;

DORVAN_INSTANTIATE_DUAL(double)
DORVAN_INSTANTIATE_DUAL(Rational)
#undef DORVAN_INSTANTIATE_DUAL

}  // namespace dorvan
