#pragma once

// Numbers in problem files. They are decimal and independent of the locale; as Rationals they are read exactly and may
// be fractions. After a failure the value is unspecified.

#include <cmath>
#include <string_view>

#include "dorvan/support/arithmetic.h"
#include "dorvan/support/rational.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isSign(char c) { return c == '+' || c == '-'; }
constexpr char toLowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Whether the text opens, in any letter case, with a word that is given in lower case.
bool startsWithWord(std::string_view text, std::string_view word);

/// Even a rational problem is first solved in floating point, so its coefficients must not overflow a double.
template <class R>
bool fitsDouble(const R& value) {
  return std::isfinite(static_cast<double>(value));
}

/// Reads the number that the text opens with, which must fit a double. What follows it is ignored, unless that would
/// change the value that the author meant: a denominator (for double) or an exponent written with 'D'.
template <class R>
bool parseCoefficient(std::string_view text, R& value);

template <class R>
R clampedToInfinity(R value) {
  if (value > infinity) value = infinity;
  if (value < -infinity) value = -infinity;
  return value;
}

/// Reads a side, range or bound. It may also be "inf" or "infinity", with or without a sign and in any letter case;
/// those and all numbers whose nearest double is `infinity` or beyond come back as plus or minus `infinity`.
template <class R>
bool parseLimit(std::string_view text, R& value);

}  // namespace dorvan
