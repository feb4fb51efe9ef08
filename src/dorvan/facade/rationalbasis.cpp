// The exact factorization of the stored basis over the rational LP, and solves with it.

#include <algorithm>

#include "dorvan/facade/dorvan.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// Whether two lists of basic variables name the same ones, in whatever order.
bool sameVariables(Array<int> some, Array<int> others) {
  // Both lists arrive by value, so sorting them leaves the caller's order alone. That order
  // matters: [3, -1] and [-1, 3] count as equal here, yet they place the variables differently in
  // the basis matrix.
  std::ranges::sort(some);
  std::ranges::sort(others);
  return some == others;
}

}  // namespace

// Vectors are made on first use and owned through unique_ptr. When the cache grows, only the
// owning pointers move, so addresses already collected by factorizeRationalBasis stay valid.
const UnitSVector<Rational>* Dorvan::cachedRationalUnitVector(int i) {
  if (i < 0) return nullptr;
  if (i >= std::ssize(unitVectorCache)) unitVectorCache.resize(i + 1);
  if (!unitVectorCache[i]) unitVectorCache[i] = std::make_unique<UnitSVector<Rational>>(i);
  return unitVectorCache[i].get();
}

void Dorvan::limitRationalFactorTime() {
  const bool limited = settings[RealSetting::TIMELIMIT] < settings[RealSetting::INFTY];
  // Time that has run out is passed as 0, never as a negative number, because -1 is what stands
  // for "no limit" here.
  rationalFactor.setFactorTimeLimit(limited ? std::max(remainingTime(), 0.0) : -1.0);
}

// Expects rationalBasisIndices to hold the current basis, which ensureRationalBasisFactorization
// stores just before the call. Failures are only logged; the caller learns of them from the status
// of rationalFactor.
void Dorvan::factorizeRationalBasis() {
  const int order = rationalRowCount();
  rationalBasisIndices.resize(order);
  Array<const SVectorBase<Rational>*> columns;
  columns.reserve(order);
  // A non-negative entry is a column of the LP, a negative one stands for row -1 - b and
  // contributes a unit vector: -1 gives row 0, -4 gives row 3.
  for (const int b : rationalBasisIndices)
    columns.push_back(b >= 0 ? &rationalColumn(b) : cachedRationalUnitVector(-1 - b));

  limitRationalFactorTime();
  const FactorStatus status = rationalFactor.loadMatrix(columns.data(), order);
  runStats.rationalFactorTime += rationalFactor.factorizationSeconds();
  runStats.rationalFactorCount += rationalFactor.factorizationCount();
  // The counters were just added to runStats; without clearing them the next factorization would
  // add them again.
  rationalFactor.clearStatistics();

  if (status == FACTOR_TIME_LIMIT)
    log(messages, DvnOut::HIGH, "Rational factorization hit time limit.\n");
  else if (status != FACTOR_OK)
    log(messages, DvnOut::NORMAL, "Error performing rational LU factorization.\n");
}

bool Dorvan::ensureRationalBasisFactorization() {
  if (!basisStored || !rationalProblem || rationalRowCount() != realRowCount() ||
      rationalColCount() != realColCount()) {
    rationalFactor.reset();
    return false;
  }
  ensureRealProblemLoaded();  // the solver vouches for the number of basic variables
  Array<int> basic(rationalRowCount());
  basisIndices(basic.data());
  // A solve may replace a basis that proves singular by the slack basis without a single pivot, and so leave behind
  // the factorization of the basis it was given.
  if (!sameVariables(basic, rationalBasisIndices)) rationalFactor.reset();
  // A factorization that ran out of time is tried again, since a later call may have more time
  // left. One that failed otherwise is kept for the same basis, so the call returns false without
  // repeating the work.
  if (rationalFactor.status() == FACTOR_UNLOADED || rationalFactor.status() == FACTOR_TIME_LIMIT) {
    // The new order is taken over only together with a new factorization, so the stored indices
    // keep matching the positions in the factor.
    rationalBasisIndices = std::move(basic);
    factorizeRationalBasis();
  }
  return rationalFactor.status() == FACTOR_OK;
}

bool Dorvan::copyRationalBasisIndices(PodArray<int>& out) {
  if (!ensureRationalBasisFactorization()) return false;
  out.resize(rationalRowCount());
  std::copy(rationalBasisIndices.begin(), rationalBasisIndices.end(), out.begin());
  return true;
}

template <class Solve>
bool Dorvan::solveWithRationalBasis(SSVectorBase<Rational>& out, const char* activity, Solve solve) {
  // The factorization comes first because it also establishes that both LPs agree in size, on
  // which the dimension of `out` rests.
  if (!ensureRationalBasisFactorization()) return false;
  try {
    out.setDimension(rationalRowCount());
    solve();
    return true;
  } catch (const DvnException& exception) {
    log(messages, DvnOut::NORMAL, "Caught exception <", exception.message(), "> ", activity, ".\n");
    return false;
  }
}

bool Dorvan::rationalBasisInverseRow(int r, SSVectorBase<Rational>& out) {
  if (r < 0 || r >= realRowCount()) return false;
  // Row r of the inverse of B is the x with B^T x = e_r, hence the transposed solve. A column c
  // solves B x = e_c instead.
  return solveWithRationalBasis(out, "while computing rational basis inverse row",
                                [&] { rationalFactor.solveTransposed(out, *cachedRationalUnitVector(r)); });
}

bool Dorvan::rationalBasisInverseColumn(int c, SSVectorBase<Rational>& out) {
  if (c < 0 || c >= realRowCount()) return false;
  return solveWithRationalBasis(out, "while computing rational basis inverse column",
                                [&] { rationalFactor.solve(out, *cachedRationalUnitVector(c)); });
}

bool Dorvan::rationalBasisInverseTimesVector(const SVectorBase<Rational>& rhs, SSVectorBase<Rational>& out) {
  return solveWithRationalBasis(out, "during right solve with rational basis inverse",
                                [&] { rationalFactor.solve(out, rhs); });
}

}  // namespace dorvan
