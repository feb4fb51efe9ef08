#include "dorvan/facade/certificate.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/lpbuilder.h"

namespace dorvan::test {
namespace {

constexpr double noise = 1e-9;

DVectorBase<double> vectorOf(const std::vector<double>& values) {
  DVectorBase<double> vector(static_cast<int>(values.size()));
  for (int k = 0; k < vector.dimension(); ++k) vector[k] = values[k];
  return vector;
}

TEST(Certificate, ARayMustImproveAndPassNoFiniteLimit) {
  // min -x - y with x - y <= 1 and z - x <= 5, all four columns >= 0: it falls without limit along (1, 1, 0, 0).
  const DvnLPBase<double> lp =
      makeLp(SENSE_MIN, {{-1}, {-1}, {0}, {0}}, {{-infinity, {1, -1}, 1}, {-infinity, {-1, 0, 1}, 5}});
  struct Case {
    std::vector<double> ray;
    bool proves;
  };
  const Case cases[] = {
      {{1, 1, 0, 0}, true},         {{2, 2, 1, 0}, true},
      {{1 + 1e-13, 1, 0, 0}, true},  // the first row rises by rounding noise only
      {{1, 0, 0, 0}, false},         // the first row rises to its side
      {{-1, -1, 0, 0}, false},       // x and y fall to their lower bounds
      {{0, 0, 0, 1}, false},         // costs nothing, so proves nothing
      {{0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rayProvesUnbounded(lp, vectorOf(c.ray), noise, 0.0), c.proves) << c.ray[0] << ' ' << c.ray[1];
  }

  const DvnLPBase<double> maximising =
      makeLp(SENSE_MAX, {{-1}, {-1}, {0}, {0}}, {{-infinity, {1, -1}, 1}, {-infinity, {-1, 0, 1}, 5}});
  EXPECT_FALSE(rayProvesUnbounded(maximising, vectorOf({1, 1, 0, 0}), noise, 0.0));

  // Where x costs only -1e-7, the same ray gains too little to tell it from an optimum within a tolerance of 1e-6.
  const DvnLPBase<double> slow =
      makeLp(SENSE_MIN, {{-1e-7}, {0}, {0}, {0}}, {{-infinity, {1, -1}, 1}, {-infinity, {-1, 0, 1}, 5}});
  EXPECT_TRUE(rayProvesUnbounded(slow, vectorOf({1, 1, 0, 0}), noise, 0.0));
  EXPECT_FALSE(rayProvesUnbounded(slow, vectorOf({1, 1, 0, 0}), noise, 1e-6));
  EXPECT_TRUE(rayProvesUnbounded(lp, vectorOf({1, 1, 0, 0}), noise, 1e-6));
}

TEST(Certificate, MultipliersMustCombineTheRowsIntoAContradiction) {
  // x + y >= 3 and x + 2y <= 2 with x <= 1 and y >= 0: the first row minus the second gives -y >= 1.
  const DvnLPBase<double> lp = makeLp(SENSE_MIN, {{0, 0, 1}, {0}}, {{3, {1, 1}}, {-infinity, {1, 2}, 2}});
  struct Case {
    std::vector<double> multipliers;
    bool proves;
  };
  const Case cases[] = {
      {{1, -1}, true},   {{-2, 2}, true},  // either sign will do
      {{1, -0.9}, true},                   // 0.1 x - 0.8 y must reach 1.2 but is at most 0.1
      {{1, 0}, false},                     // x + y >= 3 alone can be met
      {{1, -2}, false},                    // -x - 3y >= -1 can be met
      {{0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(multipliersProveInfeasible(lp, vectorOf(c.multipliers), noise), c.proves)
        << c.multipliers[0] << ' ' << c.multipliers[1];
  }
}

TEST(Certificate, TermsOfRoundingNoiseCountAsZero) {
  // 1e9 x + y >= 1 and 1e9 x <= 1 - 1e-7 with x free and y <= 0 leave no room by 1e-7, and the multipliers (1, -1)
  // show it. Rounded, they leave the free x a coefficient of rounding noise, which must not count as a free column.
  const double tight = 1 - 1e-7;
  const DvnLPBase<double> infeasible =
      makeLp(SENSE_MIN, {{0, -infinity}, {0, -infinity, 0}}, {{1, {1e9, 1}}, {-infinity, {1e9}, tight}});
  EXPECT_TRUE(multipliersProveInfeasible(infeasible, vectorOf({1, -1}), noise));
  EXPECT_TRUE(multipliersProveInfeasible(infeasible, vectorOf({1, -1 - 1e-15}), noise));

  // Where y may rise to 1e-6 there is room, and the same multipliers leave a margin below zero.
  const DvnLPBase<double> feasible =
      makeLp(SENSE_MIN, {{0, -infinity}, {0, -infinity, 1e-6}}, {{1, {1e9, 1}}, {-infinity, {1e9}, tight}});
  EXPECT_FALSE(multipliersProveInfeasible(feasible, vectorOf({1, -1}), noise));
}

TEST(Certificate, AMultiplierOfNoiseCountsAtAFiniteSideHoweverFar) {
  // x in [0, 1] cannot reach 2. A multiplier of rounding noise on a row without a lower side is left out, but one on a
  // side of -1e30 weighs -1e18.
  for (const double far : {-infinity, -1e30}) {
    const DvnLPBase<double> lp = makeLp(SENSE_MIN, {{0, 0, 1}}, {{2, {1}}, {far, {1}}});
    EXPECT_TRUE(multipliersProveInfeasible(lp, vectorOf({1, 0}), noise));
    EXPECT_EQ(multipliersProveInfeasible(lp, vectorOf({1, 1e-12}), noise), far == -infinity);
  }
}

TEST(Certificate, AMarginOfRoundingProvesNothing) {
  for (const double excess : {1e-6, 1e-12}) {
    const DvnLPBase<double> lp = makeLp(SENSE_MIN, {{0, 0, 1}}, {{1 + excess, {1}}});
    EXPECT_EQ(multipliersProveInfeasible(lp, vectorOf({1}), noise), excess > noise) << excess;
  }
}

TEST(Certificate, LimitsThatAdmitNoValueNeedNoMultipliers) {
  const DvnLPBase<double> crossed = makeLp(SENSE_MIN, {{0, 2, 1}}, {});
  EXPECT_TRUE(multipliersProveInfeasible(crossed, vectorOf({}), noise));
  const DvnLPBase<double> belowEverything = makeLp(SENSE_MIN, {{0}}, {{-infinity, {1}, -infinity}});
  EXPECT_TRUE(multipliersProveInfeasible(belowEverything, vectorOf({0}), noise));
}

}  // namespace
}  // namespace dorvan::test
