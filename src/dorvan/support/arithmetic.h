#pragma once

// The few operations that are spelt differently for double and for Rational, so that an algorithm can be written once
// for both. Using them on double does not need the multiprecision headers. A static_cast converts between the two
// types: exactly towards Rational, and truncating towards double.

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace dorvan {

/// True for Rational, false for double.
template <class R>
inline constexpr bool isExact = !std::is_arithmetic_v<R>;

/// sum += a * b, without a temporary for Rational.
template <class R>
void addProduct(R& sum, const R& a, const R& b) {
  if constexpr (isExact<R>) {
    sum.accumulateProduct(a, b);
  } else {
    sum += a * b;
  }
}

/// sum -= a * b, without a temporary for Rational.
template <class R>
void subtractProduct(R& sum, const R& a, const R& b) {
  if constexpr (isExact<R>) {
    sum.deductProduct(a, b);
  } else {
    sum -= a * b;
  }
}

/// The Rational form comes with that type.
inline double dvnAbs(double x) { return std::abs(x); }

/// x = keep ? x : 0. For double there is no branch, which a scan over a half-filled vector would mispredict.
template <class R>
void zeroUnless(bool keep, R& x) {
  if constexpr (isExact<R>) {
    if (!keep) x = 0;
  } else {
    x = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & -static_cast<std::uint64_t>(keep));
  }
}

}  // namespace dorvan
