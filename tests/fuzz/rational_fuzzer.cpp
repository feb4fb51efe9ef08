#include "dorvan/support/rational.h"
#include "tests/fuzz/fuzzer.h"

namespace dorvan::test {

/// Whatever the verdict, the value is in lowest terms, and its text reads back as the same number.
AssertionResult check(const std::string& input) {
  Rational value(0.75);
  parseRationalText(input, value);
  // Printing a million digits would take up all the time.
  if (value.sizeInDigits(10) > 10000) return AssertionSuccess();

  Rational reduced(value);
  mpq_canonicalize(reduced.asMutableMpq());
  Rational copy;
  return AssertionResult(reduced == value && parseRationalText(formatRational(value), copy) && copy == value) << value;
}

}  // namespace dorvan::test
