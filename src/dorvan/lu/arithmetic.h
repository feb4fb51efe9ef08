#pragma once

// The arithmetic of the LU kernels, in the two number types. Each operation works in place, so that the exact kernels
// make no temporaries, and the exact ones ignore every tolerance: only zero is zero.

#include <cmath>
#include <type_traits>
#include <utility>

#include "dorvan/support/arithmetic.h"
#include "dorvan/support/rational.h"

namespace dorvan::lu {

/// How a kernel holds a number that it only reads: a double in a register, where no store can alias it.
template <class R>
using Operand = std::conditional_t<isExact<R>, const R&, const R>;

inline bool isZero(double x) { return x == 0.0; }
inline bool isZero(const Rational& x) { return x.isZero(); }

// A NaN neither exceeds a tolerance nor is negligible.
inline bool exceeds(double x, double eps) { return std::abs(x) > eps; }
inline bool exceeds(const Rational& x, double) { return !x.isZero(); }
inline bool isNegligible(double x, double eps) { return std::abs(x) <= eps; }
inline bool isNegligible(const Rational& x, double) { return x.isZero(); }

/// |x| > bound, for a bound that is not negative.
inline bool magnitudeAbove(double x, double bound) { return std::abs(x) > bound; }
inline bool magnitudeAbove(const Rational& x, const Rational& bound) {
  if (x.isSmall()) return dvnAbs(x) > bound;
  // A view of x's own digits without the sign.
  const MpqView value = x.asMpq();
  __mpq_struct magnitude = *value;
  mpz_srcptr numerator = mpq_numref(value);
  mpz_roinit_n(mpq_numref(&magnitude), mpz_limbs_read(numerator), static_cast<mp_size_t>(mpz_size(numerator)));
  return mpq_cmp(&magnitude, bound.asMpq()) > 0;
}

/// largest = max(largest, |x|)
inline void raiseToMagnitude(double& largest, double x) { largest = std::abs(x) > largest ? std::abs(x) : largest; }
inline void raiseToMagnitude(Rational& largest, const Rational& x) {
  if (!magnitudeAbove(x, largest)) return;
  largest = x;
  if (largest.sign() < 0) largest.negate();
}

inline void setZero(double& x) { x = 0.0; }
inline void setZero(Rational& x) {
  if (!x.isZero()) x = 0;
}

/// x = source, and source = 0.
template <class R>
void take(R& x, R& source) {
  x = std::move(source);
  setZero(source);
}

/// x = source * factor, and source = 0.
template <class R>
void takeProduct(R& x, R& source, const R& factor) {
  source *= factor;
  take(x, source);
}

inline void setProduct(double& x, double a, double b) { x = a * b; }
inline void setProduct(Rational& x, const Rational& a, const Rational& b) { x.setToProduct(a, b); }

inline void setNegatedProduct(double& x, double a, double b) { x = -(a * b); }
inline void setNegatedProduct(Rational& x, const Rational& a, const Rational& b) { x.setToProduct(a, b).negate(); }

inline void setQuotient(double& x, double a, double b) { x = a / b; }
inline void setQuotient(Rational& x, const Rational& a, const Rational& b) { x.setToQuotient(a, b); }

inline void setReciprocal(double& x, double a) { x = 1.0 / a; }
inline void setReciprocal(Rational& x, const Rational& a) { (x = a).reciprocate(); }

}  // namespace dorvan::lu
