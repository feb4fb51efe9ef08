#pragma once

#include "dorvan/support/integer.h"
#include "dorvan/support/rational.h"
#include "dorvan/support/svector.h"

namespace dorvan {

/// A sum of products that is brought to lowest terms only once, when it is taken.
///
/// Nearly all the cost of exact arithmetic lies in greatest common divisors, and a Rational needs several for each
/// term. Here the terms are merely put on a common denominator. That is cheap, since the entries of a solution share
/// most of theirs. Keep one object for many sums: its storage is reused.
class RationalSum {
public:
  void add(const Rational& a) { addProduct(a, Rational::constPlusOne); }
  void addProduct(const Rational& a, const Rational& b) {
    if (a.isZero() || b.isZero()) return;
    if (a.isSmall() && b.isSmall() && smallTerms.isSmall())
      smallTerms.accumulateProduct(a, b);
    else
      addUnreduced(a.asMpq(), b.asMpq());
  }
  void addProduct(const SVectorBase<Rational>& sparse, const VectorBase<Rational>& dense) {
    for (const auto& [value, index] : sparse) addProduct(value, dense[index]);
  }

  // Each of these leaves the sum at 0.
  void moveTo(Rational& target);
  void addTo(Rational& target);
  void subtractFrom(Rational& target);

private:
  void addUnreduced(mpq_srcptr a, mpq_srcptr b);
  bool isEmpty() { return smallTerms.isZero() && mpz_sgn(numerator) == 0; }

  // The sum is smallTerms + numerator / denominator; while the numerator is 0, the denominator means nothing.
  Rational smallTerms;
  Integer numerator, denominator;
  Integer termNumerator, termDenominator, divisor;
};

}  // namespace dorvan
