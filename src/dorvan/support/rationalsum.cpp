/*
 * Accumulates products as one unreduced fraction and pays for the reduction when the sum is taken.
 * Terms that addProduct() cannot keep in smallTerms arrive in addUnreduced(); moveTo() joins both
 * parts, reduces them and empties the sum for reuse.
 */
#include "dorvan/support/rationalsum.h"

namespace dorvan {

void RationalSum::addUnreduced(mpq_srcptr a, mpq_srcptr b) {
  mpz_mul(termNumerator, mpq_numref(a), mpq_numref(b));
  mpz_mul(termDenominator, mpq_denref(a), mpq_denref(b));
  // The old denominator is stale here, so the term replaces both; swapping avoids a copy.
  if (mpz_sgn(numerator) == 0) {
    mpz_swap(numerator, termNumerator);
    mpz_swap(denominator, termDenominator);
    return;
  }
  if (mpz_cmp(denominator, termDenominator) == 0) return mpz_add(numerator, numerator, termNumerator);

  // Each fraction is extended by the factors that only the other's denominator has.
  mpz_gcd(divisor, denominator, termDenominator);
  mpz_divexact(termDenominator, termDenominator, divisor);
  // Overwrites the gcd, so it must follow the division above. For 1/4 + 1/6 the factors are 3 and
  // 2, giving (3 + 2)/12.
  mpz_divexact(divisor, denominator, divisor);
  if (mpz_cmp_ui(termDenominator, 1) != 0) {
    mpz_mul(numerator, numerator, termDenominator);
    mpz_mul(denominator, denominator, termDenominator);
  }
  mpz_addmul(numerator, termNumerator, divisor);
}

void RationalSum::moveTo(Rational& target) {
  if (mpz_sgn(numerator) == 0) {
    target = smallTerms;
  } else {
    if (!smallTerms.isZero()) addUnreduced(smallTerms.asMpq(), Rational::constPlusOne.asMpq());
    // If the parts cancel, the gcd equals the denominator and the result is 0/1.
    mpz_gcd(divisor, numerator, denominator);
    mpq_ptr result = target.asMutableMpq();
    mpz_divexact(mpq_numref(result), numerator, divisor);
    mpz_divexact(mpq_denref(result), denominator, divisor);
    target.compact();
    mpz_set_ui(numerator, 0);
  }
  smallTerms = 0;
}

void RationalSum::addTo(Rational& target) {
  if (isEmpty()) return;
  add(target);
  moveTo(target);
}

void RationalSum::subtractFrom(Rational& target) {
  // Computes t - s as -(-t + s).
  addTo(target.negate());
  target.negate();
}

}  // namespace dorvan
