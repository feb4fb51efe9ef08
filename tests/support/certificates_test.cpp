/*
 * Feeds the certificate checks small LPs, once in double and once in Rational, and expects them to
 * accept true certificates and to refuse near misses. makeLp builds each LP in doubles, which is
 * then converted to the number type under test, so both types see the same data.
 */
#include "tests/support/certificates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "dorvan/support/rational.h"
#include "tests/support/lpbuilder.h"

namespace dorvan::test {
namespace {

// Nearly every other test trusts these checks, so they must be seen to refuse.
template <class R>
class Certificates : public testing::Test {
protected:
  static DVectorBase<R> vec(std::initializer_list<double> values) {
    DVectorBase<R> result(static_cast<int>(values.size()));
    std::ranges::copy(values, result.begin());
    return result;
  }
};
using Numbers = testing::Types<double, Rational>;
TYPED_TEST_SUITE(Certificates, Numbers);

TYPED_TEST(Certificates, AcceptOnlyTheOptimum) {
  // Minimises -3x - y with x in [0, 4], y >= 0 and x + 2y <= 6. At (4, 1) the row is tight, and
  // the dual value -0.5 leaves the reduced costs -3 + 0.5 = -2.5 and -1 + 1 = 0.
  const DvnLPBase<TypeParam> lp(makeLp(SENSE_MIN, {{-3, 0, 4}, {-1}}, {{-infinity, {1, 2}, 6}}));
  const auto vec = TestFixture::vec;
  EXPECT_TRUE(isOptimal(lp, vec({4, 1}), vec({-0.5})));
  EXPECT_FALSE(isOptimal(lp, vec({4, 2}), vec({-0.5}))) << "infeasible";
  EXPECT_FALSE(isOptimal(lp, vec({4, 0}), vec({-0.5}))) << "a slack row with a dual value";
  EXPECT_FALSE(isOptimal(lp, vec({0, 3}), vec({-0.5}))) << "a reduced cost of the wrong sign";
  EXPECT_FALSE(isOptimal(lp, vec({4, 1}), vec({6}), vec({-0.5}), vec({2.5, 0}))) << "wrong reduced costs";
  // The row is exceeded by about 2e-9, which the tolerance for double forgives and an exact
  // comparison does not.
  EXPECT_EQ(bool(isOptimal(lp, vec({4, 1 + 1e-9}), vec({-0.5}))), !isExact<TypeParam>);
}

TYPED_TEST(Certificates, AcceptOnlyTrueRaysAndFarkasProofs) {
  const auto vec = TestFixture::vec;
  const DvnLPBase<TypeParam> unbounded(makeLp(SENSE_MAX, {{1}, {0}}, {{-infinity, {1, -1}, 1}}));
  EXPECT_TRUE(isImprovingRay(unbounded, vec({1e-9, 1e-9})));
  EXPECT_FALSE(isImprovingRay(unbounded, vec({1e-9, 0}))) << "blocked";
  EXPECT_FALSE(isImprovingRay(unbounded, vec({0, 1}))) << "gains nothing";

  // Multipliers (1, -1) give x >= 3 - 1 = 2 against x <= 1. With (1, -2) they give x - y >= 1,
  // which (1, 0) satisfies.
  const DvnLPBase<TypeParam> infeasible(makeLp(SENSE_MAX, {{0, 0, 1}, {0}}, {{3, {1, 1}}, {-infinity, {0, 1}, 1}}));
  EXPECT_TRUE(isFarkasProof(infeasible, vec({1, -1})));
  EXPECT_FALSE(isFarkasProof(infeasible, vec({1, 0}))) << "rests on an infinite bound";
  EXPECT_FALSE(isFarkasProof(infeasible, vec({1, -2}))) << "no contradiction";
  EXPECT_FALSE(isFarkasProof(infeasible, vec({0, 0})));
  const DvnLPBase<TypeParam> crossed(makeLp(SENSE_MAX, {{0, 1, 0}}, {{-infinity, {1}, 5}}));
  const DvnLPBase<TypeParam> unreachable(makeLp(SENSE_MAX, {{0}}, {{infinity, {1}}}));
  for (const auto* contradictory : {&crossed, &unreachable})
    EXPECT_TRUE(isFarkasProof(*contradictory, vec({0}))) << "needs no multipliers";
}

}  // namespace
}  // namespace dorvan::test
