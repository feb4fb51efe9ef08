#include "dorvan/facade/exact/rowscaling.h"

#include <gmp.h>

#include <algorithm>
#include <cstdlib>

namespace dorvan {
namespace {

/// Doubles hold about 2^-1022 to 2^1024; this leaves room for the rounding of a whole row.
constexpr long LARGEST_EXPONENT = 1000;

/// About log2 |value|, give or take 1; value is not 0.
long binaryExponent(const Rational& value) {
  const MpqView view = value.asMpq();
  return static_cast<long>(mpz_sizeinbase(mpq_numref(view), 2)) -
         static_cast<long>(mpz_sizeinbase(mpq_denref(view), 2));
}

Rational powerOfTwo(long exponent) {
  mpq_t power;
  mpq_init(power);
  mpq_set_ui(power, 1, 1);
  if (exponent >= 0)
    mpq_mul_2exp(power, power, static_cast<mp_bitcnt_t>(exponent));
  else
    mpq_div_2exp(power, power, static_cast<mp_bitcnt_t>(-exponent));
  Rational result(power);
  mpq_clear(power);
  return result;
}

}  // namespace

void RowScaling::scaleRows() {
  const ScopedTimer timing(*work.stats.transformTimer);
  for (int i = 0; i < work.rows.count(); ++i) {
    const SVectorBase<Rational>& row = work.lp.rowVector(i);
    if (row.empty()) continue;
    const auto larger = [](const auto& a, const auto& b) { return dvnAbs(a.value) < dvnAbs(b.value); };
    const long exponent = binaryExponent(std::max_element(row.begin(), row.end(), larger)->value);
    if (std::abs(exponent) > LARGEST_EXPONENT) scaleRow(i, powerOfTwo(-exponent));
  }
  if (scaled.empty()) return;
  // A change of the matrix resets the solver's basis; the one that counts is stored.
  work.solver.discardBasis();
  work.rationalFactor.reset();
  work.report("Scaled ", scaled.size(), " rows with coefficients beyond the range of doubles.\n");
}

void RowScaling::scaleRow(int i, const Rational& factor) {
  scaled.push_back({i, factor, DSVectorBase<double>(work.solver.rowVector(i))});
  const DSVectorBase<Rational> entries(work.lp.rowVector(i));
  for (const auto& [value, j] : entries) {
    const Rational product = value * factor;
    work.lp.setElementAt(i, j, product);
    work.solver.setElementAt(i, j, product.toDouble());
  }
  // A side may grow beyond the largest double, where the real LP takes it for infinite as it does any side that large.
  const auto real = [](const Rational& side) { return std::clamp(side.toDouble(), -infinity, infinity); };
  if (work.rows.hasLower(i)) {
    work.lp.setLhsAt(i, work.lp.lhsAt(i) * factor);
    work.rows.setRealLower(i, real(work.lp.lhsAt(i)));
  }
  if (work.rows.hasUpper(i)) {
    work.lp.setRhsAt(i, work.lp.rhsAt(i) * factor);
    work.rows.setRealUpper(i, real(work.lp.rhsAt(i)));
  }
}

void RowScaling::unscaleRows(ExactSolution& sol) {
  const ScopedTimer timing(*work.stats.transformTimer);
  if (scaled.empty()) return;
  work.solver.discardBasis();
  work.rationalFactor.reset();
  for (const auto& [i, factor, realEntries] : scaled) {
    const DSVectorBase<Rational> entries(work.lp.rowVector(i));
    for (const auto& [value, j] : entries) {
      work.lp.setElementAt(i, j, value / factor);
      work.solver.setElementAt(i, j, realEntries[j]);
    }
    if (work.rows.hasLower(i)) work.lp.setLhsAt(i, work.lp.lhsAt(i) / factor);
    if (work.rows.hasUpper(i)) work.lp.setRhsAt(i, work.lp.rhsAt(i) / factor);
    work.rows.mirrorLimits(i);

    if (sol.primalValid) sol.slackValues[i] /= factor;
    if (sol.dualValid) sol.dualValues[i] *= factor;
    if (sol.dualFarkasValid) sol.dualFarkasRay[i] *= factor;
  }
  scaled.clear();
}

}  // namespace dorvan
