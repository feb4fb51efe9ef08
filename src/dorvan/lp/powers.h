#pragma once

// Exact multiplication by powers of two: all the arithmetic that scaling needs.

#include <bit>
#include <cmath>
#include <cstdint>

#include "dorvan/support/rational.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

/// The same as ldexp, without the library call wherever the power itself is a normal double.
inline double timesPowerOfTwo(double value, int exponent) {
  constexpr int BIAS = 1023;
  constexpr int MANTISSA_BITS = 52;
  if (exponent <= -BIAS || exponent > BIAS) [[unlikely]]
    return std::ldexp(value, exponent);
  return value * std::bit_cast<double>(static_cast<std::uint64_t>(exponent + BIAS) << MANTISSA_BITS);
}

inline Rational timesPowerOfTwo(Rational value, int exponent) {
  if (exponent > 0) mpq_mul_2exp(value.asMutableMpq(), value.asMpq(), exponent);
  if (exponent < 0) mpq_div_2exp(value.asMutableMpq(), value.asMpq(), -exponent);
  return value;
}

/// For a side or a bound, which stays as it is when infinite.
template <class R>
R limitTimesPowerOfTwo(const R& limit, int exponent) {
  return limit > -infinity && limit < infinity ? timesPowerOfTwo(limit, exponent) : limit;
}

/// The exponent of the largest power of two that does not exceed the positive `value`.
inline int floorLog2(double value) {
  int exponent = 0;
  std::frexp(value, &exponent);
  return exponent - 1;
}

}  // namespace dorvan
