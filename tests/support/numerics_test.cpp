/*
 * Pins down the border cases of the relative comparisons, the per-thread tolerances and the random
 * sequence that follows a reseed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "dorvan/support/random.h"
#include "dorvan/support/tolerances.h"

namespace dorvan {
namespace {

TEST(RelativeComparisons, ScaleWithTheLargerOperandAndSplitTheirBorders) {
  struct Case {
    double a, b, eps;
    const char* holds;  // equal, not equal, less, less or equal, greater, greater or equal
  };
  // The scale is the larger magnitude, but at least 1: 1e6 and 1e6 + 1 differ by less than 1e-6
  // times the larger. A difference of exactly eps counts as equal, and also as less when the first
  // operand is the smaller. NaN fails all six.
  for (const Case& c : {Case{1e-9, 2e-9, 1e-8, "100101"},
                        {1e6, 1e6 + 1, 1e-6, "100101"},
                        {1e6 + 2, 1e6, 1e-6, "010011"},
                        {0.5, 1.0, 0.5, "101100"},
                        {1.0, 0.5, 0.5, "100101"},
                        {NAN, 1.0, 0.5, "000000"}}) {
    std::string found;
    for (const auto test : {relEqual, relNotEqual, relLess, relLessEqual, relGreater, relGreaterEqual}) {
      found += test(c.a, c.b, c.eps) ? '1' : '0';
    }
    EXPECT_EQ(found, c.holds) << c.a << " and " << c.b;
  }
}

TEST(ThreadTolerances, BelongToOneThread) {
  std::thread([] {
    ThreadTolerances::setZeroEps(0.5);
    EXPECT_EQ(ThreadTolerances::zeroEps(), 0.5);
  }).join();
  EXPECT_EQ(ThreadTolerances::zeroEps(), 1e-16);
}

TEST(KissRandom, DrawsTheKnownSequenceAgainAfterAReseed) {
  KissRandom random(17);
  random.uniform(0.0, 1.0);
  random.reseed(0);
  for (const double word : {1080053375.0, 1133278019.0, 3641249520.0}) {
    EXPECT_EQ(random.uniform(0.0, 1.0), word / 4294967295.0);
  }
}

}  // namespace
}  // namespace dorvan
