/*
 * Checks exact rational arithmetic against GMP, the conversions to and from doubles and text, and
 * the sum type that puts off reduction. operands() supplies the numbers for most of the
 * arithmetic, chosen around the limits of the small form, and the tests combine them in nested
 * loops, so one more operand multiplies the work. byGmp() gives the reference result by calling
 * GMP directly. Elsewhere the expected values are texts, read by exactly() or compared with what
 * formatRational() prints.
 */
#include "dorvan/support/rational.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "dorvan/support/exceptions.h"
#include "dorvan/support/rationalsum.h"

namespace dorvan {
namespace {

// A refused text is recorded as a failure, but the caller still gets a value and goes on.
Rational exactly(const char* text) {
  Rational value;
  EXPECT_TRUE(value.setFromText(text)) << text;
  return value;
}

// The mutable access is wanted for its side effect alone: the value stays the same while its
// representation changes. operands() can thus offer 0 and -1 in both forms. The argument is a
// copy, so the caller's number keeps its form.
Rational inCell(Rational value) {
  value.asMutableMpq();
  return value;
}

/// One operand for every shortcut and some for none; the largest small ones and the first beyond them.
std::vector<Rational> operands() {
  // INT_MIN has the magnitude 2^31 and so lies just past the limit that INT_MAX still meets.
  // 3/2147483648 does the same with its denominator, and the odd numerator keeps it from being
  // reduced back under the limit.
  return {0,
          1,
          -1,
          2,
          -7,
          0.5,
          exactly("-1/3"),
          exactly("22/7"),
          exactly("1e30"),
          exactly("-1e-30"),
          INT_MAX,
          INT_MIN,
          exactly("-2147483647/2147483646"),
          exactly("1/2147483647"),
          exactly("3/2147483648"),
          inCell(0),
          inCell(-1)};
}

// Bypasses the operators under test. The mpq functions expect canonical operands and then deliver
// a canonical result, so results can be compared directly. For mpq_div the caller has to exclude b
// == 0.
Rational byGmp(void (*operation)(mpq_ptr, mpq_srcptr, mpq_srcptr), const Rational& a, const Rational& b) {
  Rational result;
  operation(result.asMutableMpq(), a.asMpq(), b.asMpq());
  return result;
}

TEST(Rational, ArithmeticAgreesWithGmp) {
  for (const Rational& a : operands()) {
    for (const Rational& b : operands()) {
      SCOPED_TRACE(formatRational(a) + " and " + formatRational(b));
      const Rational product = byGmp(mpq_mul, a, b);
      EXPECT_EQ(a + b, byGmp(mpq_add, a, b));
      EXPECT_EQ(a - b, byGmp(mpq_sub, a, b));
      EXPECT_EQ(a * b, product);
      // The compound forms work on a copy, because a and b are used again further down.
      EXPECT_EQ(Rational(a) += b, a + b);
      EXPECT_EQ(Rational(a) -= b, a - b);
      EXPECT_EQ(Rational(a) *= b, product);
      // The comparison must return the very number that sign() returns, not just one of the same
      // sign.
      EXPECT_EQ(compareRationals(a, b), (a - b).sign());
      // With 17 operands this makes 4913 triples, each tried with both an added and a deducted
      // product.
      for (const Rational& sum : operands()) {
        EXPECT_EQ(Rational(sum).accumulateProduct(a, b), byGmp(mpq_add, sum, product));
        EXPECT_EQ(Rational(sum).deductProduct(a, b), byGmp(mpq_sub, sum, product));
      }
      EXPECT_EQ(product.toDouble(), mpq_get_d(product.asMpq()));
      EXPECT_EQ((a * b).toDouble(), product.toDouble());
      // Compares by value, so it skips the plain zero and the one from inCell() alike.
      if (b == 0) continue;
      EXPECT_EQ(a / b, byGmp(mpq_div, a, b));
      EXPECT_EQ(Rational(a) /= b, a / b);
      EXPECT_EQ(Rational(3).accumulateQuotient(a, b), 3 + a / b);
      EXPECT_EQ(Rational(3).deductQuotient(a, b), 3.0 - a / b);
    }
  }
}

// One sum serves all rounds, so subtractFrom() and moveTo() must each leave it empty. Anything
// left over would show in the next result.
TEST(RationalSum, AgreesWithASumThatIsReducedAtEveryTerm) {
  RationalSum sum;
  for (const Rational& start : operands()) {
    for (const Rational& a : operands()) {
      Rational expected = start;
      for (const Rational& b : operands()) {
        sum.addProduct(a, b);
        expected -= a * b;
      }
      Rational result = start;
      sum.subtractFrom(result);
      EXPECT_EQ(result, expected) << start << " and " << a;

      // The first two products cancel: start * a - a * start + a leaves a. A remainder from
      // subtractFrom() above would be added to that.
      sum.addProduct(start, a);
      sum.addProduct(-a, start);
      sum.add(a);
      sum.moveTo(result);
      EXPECT_EQ(result, a) << start;
    }
  }
}

// The operands must be read before the result overwrites them. For a = -7, deductProduct(x, x) has
// to give -7 - 49 = -56.
TEST(Rational, AnOperandMayBeTheResult) {
  for (const Rational& a : operands()) {
    Rational x = a;
    EXPECT_EQ(x.deductProduct(x, x), a - a * a);
    x = a;
    EXPECT_EQ(x.setToDifference(0, x), -a);
    x = a;
    // Zero over zero counts as 0 here and does not throw.
    EXPECT_EQ(x.setToQuotient(x, x), a == 0 ? 0 : 1);
  }
}

TEST(Rational, ComparesExactlyWithDoubles) {
  for (const Rational& a : operands()) {
    const double near = a.toDouble();
    // These doubles crowd around a: its truncated value, the next double on either side, and
    // values within a factor of 4. For a = 0 the neighbours are the smallest subnormal numbers of
    // both signs.
    for (const double d : {0.0, 1.0, -1e100, 1e-300, near, std::nextafter(near, 1e100), std::nextafter(near, -1e100),
                           near * 1.9, near / 1.9, near * 4, near / 4}) {
      EXPECT_EQ(a <=> d, a <=> Rational(d)) << a << " and " << d;
      EXPECT_EQ(d == a, a == Rational(d)) << a << " and " << d;
    }
  }
}

// GMP answers a division by zero with a signal that ends the process, so the check has to come
// before the call. The failed assignment must also leave x at 5, which is compared after all the
// throws.
TEST(Rational, RefusesWhatWouldEndTheProcess) {
  Rational x = 5;
  EXPECT_THROW(x / 0, DvnInterfaceException);
  EXPECT_THROW(Rational().reciprocate(), DvnInterfaceException);
  EXPECT_THROW(x = HUGE_VAL, DvnInterfaceException);
  EXPECT_THROW(Rational(std::nan("")), DvnInterfaceException);
  EXPECT_THROW(static_cast<void>(x < NAN), DvnInterfaceException);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(Rational(0) / 0, 0);
}

// The right column is the canonical form: reduced, without a plus sign, and with a plain 0 for
// -0.0. Trailing text is tolerated after a decimal with a point or a complete exponent, as in
// 1.5x, but not after a bare integer, as in 3x below.
TEST(Rational, ReadsIntegersFractionsAndDecimals) {
  const std::pair<const char*, const char*> cases[] = {
      {"2/4", "1/2"},
      {"+3", "3"},
      {"-1.5e2", "-150"},
      {"1.25", "5/4"},
      {".5", "1/2"},
      {"5.", "5"},
      {"1e-3", "1/1000"},
      {"1.5x", "3/2"},
      {"1E+5x", "100000"},
      {"-0.0", "0"},
      // 18 digits, which machine integers hold, then 19 and 20, which they do not
      {"0.999999999999999999", "999999999999999999/1000000000000000000"},
      {"-9999999999.999999999", "-9999999999999999999/1000000000"},
      {"12345678901234567890", "12345678901234567890"}};
  for (const auto& [text, printed] : cases) EXPECT_EQ(formatRational(exactly(text)), printed) << text;

  // A refusal must not touch the target, hence the 7. 1e1000001 is well formed and is refused for
  // the size of its exponent.
  for (const char* text : {"", "1e", "1e+", "1ex", "e5", ".", "abc", "3x", "1/2e3", "1/0", "0/0", "1-2.5", "+1+2e3",
                           "1e1000001", "1e99999999999", "1e-99999999999999999999"}) {
    Rational value = 7;
    EXPECT_FALSE(value.setFromText(text)) << text;
    EXPECT_EQ(value, 7) << text;
  }
}

// The short texts that make up most files take a way without GMP. Each must give the very number that GMP gives for
// the same fraction, and in the same form: small exactly when numerator and denominator fit below 2^31.
TEST(Rational, ReadsEveryDecimalAsItsFractionWhateverWayTheTextTakes) {
  const std::string hundredZeros(100, '0');
  // What counts is the size after reduction: 0.2147483648 is 2^31 / 10^10, whose numerator is too
  // large, but dividing both by 2^10 gives 2097152/9765625, which is small. 1e-400 lies far below
  // the range of doubles, so it cannot be read by way of one.
  const std::pair<std::string, std::string> cases[] = {
      {"72.", "72"},
      {"-12", "-12"},
      {"+5.", "5"},
      {".5", "1/2"},
      {"-.5", "-1/2"},
      {"007.50", "15/2"},
      {"-0", "0"},
      {"0.000", "0"},
      {"-4427.410156", "-1106852539/250000"},
      {"2147483647", "2147483647"},
      {"-2147483647", "-2147483647"},
      {"2147483648", "2147483648"},
      {"-2147483648", "-2147483648"},
      {"0.2147483648", "2097152/9765625"},
      {"1.0000000001", "10000000001/10000000000"},
      {"0.00000000001", "1/100000000000"},
      {"999999999999999999", "999999999999999999"},
      {"9999999999999999999", "9999999999999999999"},
      {"0000000000000000000001", "1"},
      {"1e9", "1000000000"},
      {"1.5e2", "150"},
      {"25E-2", "1/4"},
      {"1e-400", "1/1" + hundredZeros + hundredZeros + hundredZeros + hundredZeros},
      {"1e100", "1" + hundredZeros},
      {"3.5abc", "7/2"},
      {"1..5", "1"},
  };
  for (const auto& [text, fraction] : cases) {
    const Rational expected = exactly(fraction.c_str());
    Rational value = 7;
    ASSERT_TRUE(parseRationalText(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
    // Equality alone would not notice a small number left in the large form.
    EXPECT_EQ(value.isSmall(), expected.isSmall()) << text;
  }
  for (const char* text : {"", "+", "-", ".", "-.", "--5", "5-", "-x"}) {
    Rational value;
    EXPECT_FALSE(parseRationalText(text, value)) << text;
  }
}

TEST(Rational, KnowsTheDoublesAroundIt) {
  for (const char* text : {"1/3", "-1/10", "1e101", "-1e101"}) {
    const Rational value = exactly(text);
    const double inner = value.toDouble(), outer = std::nextafter(inner, 2 * inner);
    EXPECT_TRUE(value.isNeighbouringDouble(inner) && value.isNeighbouringDouble(outer)) << text;
    EXPECT_FALSE(value.isNeighbouringDouble(std::nextafter(inner, 0.0))) << text;
    // Exactly one of the two may be the nearest.
    EXPECT_NE(value.isNearestDouble(inner), value.isNearestDouble(outer)) << text;
  }
  EXPECT_TRUE(exactly("1/10").isNearestDouble(0.1));
  // A number that is itself a double has no other neighbour.
  EXPECT_FALSE(Rational(0.5).isNeighbouringDouble(std::nextafter(0.5, 1.0)));
  EXPECT_FALSE(exactly("1e400").isNeighbouringDouble(1e100));
}

// The result is never below 2 in these cases, even for 0.5 and 1. Exact powers from 2 on stay,
// while 4.5 goes up to 8.
TEST(Rational, RoundsUpToAPowerOfTwo) {
  const std::pair<double, int> cases[] = {{0.5, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {4.5, 8}, {8, 8}};
  for (const auto& [value, power] : cases) EXPECT_EQ(Rational(value).roundUpToPowerOfTwo(), power) << value;
}

TEST(Rational, MeasuresItsDigits) {
  const Rational values[] = {exactly("5/4"), exactly("1/6")};
  // In base 2, the last argument, 5, 4 and 6 take three digits each and 1 takes one. The common
  // denominator of 4 and 6 is 12, or 1100, with four digits. Without values it is 1, with one
  // digit.
  EXPECT_EQ(totalDigitSize(values, 2, 2), 3 + 3 + 1 + 3);
  EXPECT_EQ(denominatorLcmSize(values, 2, 2), 4);
  EXPECT_EQ(largestDenominatorSize(values, 2, 2), 3);
  EXPECT_EQ(denominatorLcmSize(values, 0, 2), 1);
}

TEST(Rational, OutlivesThePoolOfItsThreadAndNeverShowsARecycledValue) {
  Rational survivor;
  std::thread([&] {
    static_cast<void>(exactly("1e30"));  // in a cell, which goes back to the pool
    // A fresh number may get the cell that has just held 1e30, and must still start at 0.
    EXPECT_EQ(mpq_sgn(Rational().asMutableMpq()), 0);
    survivor = exactly("2/3");
    // The survivor lives through switching the pool off and on again: 2/3 + 1/3 + 1/2 = 3/2. The
    // join comes before the final comparison, so the two threads never use it at once.
    Rational::disablePooling();
    survivor += exactly("1/3");
    Rational::enablePooling();
    survivor += exactly("1/2");
  }).join();
  EXPECT_EQ(survivor, 1.5);
}

}  // namespace
}  // namespace dorvan
