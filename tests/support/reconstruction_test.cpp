/*
 * Checks how fractions with small denominators are recovered from numbers that are only close to
 * them. The functions under test replace entries in place and report success, so each test
 * compares both the returned flag and the entries left behind. Most vectors are views of local
 * variables, which is why the results can be read from these.
 */
#include "dorvan/support/reconstruction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <random>

namespace dorvan {
namespace {

using testing::ElementsAre;

Rational fraction(int p, int q) { return Rational(p) / q; }

TEST(Reconstruction, RecoversAPerturbedFraction) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 500; ++trial) {
    // Denominators go up to 2^24, so two different fractions of this kind are at least 2^-48,
    // about 3.6e-15, apart. A shift of 1e-18 therefore leaves no doubt which one was meant.
    const Rational exact = fraction(static_cast<int>(random() % 2'000'001) - 1'000'000, 1 + random() % (1 << 24));
    Rational entry = exact + Rational(trial % 2 ? 1e-18 : -1e-18);
    VectorBase<Rational> vector(1, &entry);
    EXPECT_TRUE(reconstructFractions(vector, 1));
    EXPECT_EQ(entry, exact);
  }
}

TEST(Reconstruction, StopsAtTheLastConvergentWithinTheBound) {
  // 80143857/25510582 is accepted exactly when the squared bound reaches 25510582². Bounds of 1
  // and -1 still admit the denominators 1725033 and 2^24, so a small bound does not force
  // integers. 2^-30 needs a larger denominator and falls back to the convergent 0.
  const struct {
    double value, boundSquared;
    Rational expected;
  } cases[] = {
      {std::numbers::pi, 1, fraction(5419351, 1725033)},
      {std::numbers::pi, -1, fraction(5419351, 1725033)},
      {std::numbers::pi, 25510582.0 * 25510582.0 - 1, fraction(5419351, 1725033)},
      {std::numbers::pi, 25510582.0 * 25510582.0, fraction(80143857, 25510582)},
      {std::numbers::pi, 1e40, std::numbers::pi},
      {0x1p-24, 1, 0x1p-24},
      {0x1p-30, 1, 0},
      {-0x1p-30, 1, 0},
  };
  for (const auto& [value, boundSquared, expected] : cases) {
    Rational entry = value;
    VectorBase<Rational> vector(1, &entry);
    EXPECT_TRUE(reconstructFractions(vector, boundSquared));
    EXPECT_EQ(entry, expected) << value << " within the root of " << boundSquared;
  }
}

TEST(Reconstruction, FailsOnTheCommonDenominatorOfTheReplacedEntries) {
  // The product 1009 * 1013 * 1019 is about 1.04e9, too much for the bound. The entries replaced
  // before the failure stay replaced, and the last one keeps its double.
  Rational entries[] = {fraction(1, 1'000'003), 1.0 / 1009, 1.0 / 1013, 1.0 / 1019, 1.0 / 3};
  VectorBase<Rational> vector(5, entries);
  EXPECT_FALSE(reconstructFractions(vector, 1));
  EXPECT_THAT(entries, ElementsAre(fraction(1, 1'000'003), fraction(1, 1009), fraction(1, 1013), fraction(1, 1019),
                                   Rational(1.0 / 3)));
}

TEST(Reconstruction, ConsidersOnlyTheListedPositions) {
  Rational entries[] = {1.0 / 3, -2.0 / 7};
  VectorBase<Rational> vector(2, entries);
  DIdxSet listed;
  listed.appendIndex(1);
  EXPECT_TRUE(reconstructFractions(vector, 1, &listed));
  EXPECT_THAT(entries, ElementsAre(Rational(1.0 / 3), fraction(-2, 7)));
}

TEST(Reconstruction, WorksFromNumeratorsOverOneDenominator) {
  mpz_t integers[4];
  initMpzArray(integers, 4);
  // The three numerators share the denominator 2^60 in integers[3]. The first is cut to an integer
  // and so misses 1/3 by a third of 2^-60. integers[1] keeps the zero from its initialization.
  mpz_set_si(integers[0], (1L << 60) / 3);
  mpz_set_si(integers[2], -(1L << 59));
  mpz_set_si(integers[3], 1L << 60);

  DVectorBase<Rational> vector(3);
  EXPECT_TRUE(reconstructFromNumerators(vector, integers, integers[3], 3, 1));
  EXPECT_THAT(vector.values(), ElementsAre(fraction(1, 3), Rational(0), fraction(-1, 2)));
  clearMpzArray(integers, 4);
}

}  // namespace
}  // namespace dorvan
