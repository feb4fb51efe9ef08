/*
 * Tests dense and sparse vectors, mostly for both double and Rational, with small numbers that can
 * be checked by hand. Particular care goes to operands that alias the target, to repeated indices
 * and to the order of summation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "dorvan/support/rational.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/vector.h"
#include "tests/support/sparse.h"

namespace dorvan::test {
namespace {

using testing::ElementsAre;

template <class R>
class Vectors : public testing::Test {};
using NumberTypes = testing::Types<double, Rational>;
TYPED_TEST_SUITE(Vectors, NumberTypes);

TYPED_TEST(Vectors, DenseOnesGrowWithRoomToSpareAndZeroOnRequest) {
  DVectorBase<TypeParam> v(10);
  v[2] = 5;
  v.setDimension(11);
  // 11 entries do not fit into 10 places, so the storage grows to 13 and leaves room for two more.
  EXPECT_EQ(v.capacity(), 13);
  v.setDimension(2);
  // Without zeroing, the old 5 reappears when the dimension returns to 3. The default call below
  // clears it.
  v.setDimension(3, false);
  EXPECT_EQ(v[2], 5);
  v.setDimension(2);
  v.setDimension(3);
  EXPECT_EQ(v[2], 0);
}

TYPED_TEST(Vectors, DenseAndSparseOnesCombine) {
  const auto sparse = sparseVector<TypeParam>({{3, -4}, {1, 2}});
  DVectorBase<TypeParam> v(2);
  v[0] = 9;
  // The dimension becomes 4, one more than the highest index, and the old 9 is cleared.
  v = sparse;
  EXPECT_THAT(valuesOf(v), ElementsAre(0, 2, 0, -4));

  v.scatter(UnitSVector<TypeParam>(0));
  // The factor is -4 throughout: 2 - 4 * 2 = -6 and -4 + 4 * 4 = 12. Reading it again after the
  // update would spoil later entries.
  v.addScaled(v[3], sparse);  // The factor is one of the entries that change.
  EXPECT_THAT(valuesOf(v), ElementsAre(1, -6, 0, 12));
  v.subtractScaled(2, sparse) -= sparse;
  // The divisor is an entry of v as well. From (1, -12, 0, 24) the division and the product with
  // -12 lead back to the same values.
  v /= v[1];
  v *= -12;
  EXPECT_THAT(valuesOf(-v - v), ElementsAre(-2, 24, 0, -48));
  EXPECT_EQ((-v).largestMagnitude(), 24);
  EXPECT_EQ(v * sparse, -120);
  EXPECT_EQ(sparse * v, -120);
  // The view has two entries and v has four; only the common part counts, 1 + 144.
  EXPECT_EQ(v * VectorBase<TypeParam>(2, v.data()), 145);

  DSVectorBase<TypeParam> gathered(1);
  gathered = v;
  EXPECT_EQ(entriesOf(2 * gathered), (Entries{{3, 48}, {1, -24}, {0, 2}}));
}

TYPED_TEST(Vectors, SparseOnesAreSearchedFromTheEnd) {
  auto v = sparseVector<TypeParam>({{5, 1}, {3, -7}, {5, -0.5}, {0, 2}});
  EXPECT_EQ(v.positionOf(5), 2);
  EXPECT_EQ(v[5], -0.5);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(v.largestMagnitude(), 7);
  EXPECT_EQ(v.smallestMagnitude(), 0.5);
  EXPECT_EQ(SVectorBase<TypeParam>().smallestMagnitude(), infinity);

  // The last entry fills the gap, so the order changes but nothing else is shifted.
  v.removeEntry(0);
  EXPECT_EQ(entriesOf(v), (Entries{{0, 2}, {3, -7}, {5, -0.5}}));
  v.appendEntry(1, v.valueAt(1));
  v.sortByIndex();
  EXPECT_EQ(entriesOf(v), (Entries{{0, 2}, {1, -7}, {3, -7}, {5, -0.5}}));
}

TEST(Vectors, SearchesFindTheLastOccurrenceAtEveryLength) {
  for (int n = 0; n <= 13; ++n) {
    DSVectorBase<double> v(n + 1);
    // Indices come in pairs, 0 0 1 1 2 2 0 0, and so on, so most repeat. The searched indices -1
    // and 3 never occur and must give -1.
    for (int k = 0; k < n; ++k) v.appendEntry(k / 2 % 3, k);
    for (int index = -1; index <= 3; ++index) {
      int last = -1;
      for (int k = 0; k < n; ++k)
        if (v.indexAt(k) == index) last = k;
      EXPECT_EQ(v.positionOf(index), last) << "length " << n << ", index " << index;
    }
  }
}

TYPED_TEST(Vectors, CopiesAndMovesOwnTheirEntries) {
  auto sparse = sparseVector<TypeParam>({{1, 2}});
  DVectorBase<TypeParam> dense;
  dense = sparse;
  const auto sparseCopy = sparse;
  const auto denseCopy = dense;
  auto sparseMoved = std::move(sparse);
  auto denseMoved = std::move(dense);
  // Changing the moved vectors must leave the copies alone: the copies give 2 * 2 = 4, the moved
  // ones 3 * 3 = 9.
  sparseMoved.valueAt(0) = denseMoved[1] = 3;

  sparse = sparseCopy;
  dense = denseCopy;
  EXPECT_EQ(sparse * dense, 4);
  EXPECT_EQ(sparseMoved * denseMoved, 9);
}

TEST(Vectors, DotProductsSumInAFixedOrder) {
  // Whichever 1 is added before the large terms cancel is lost.
  const auto sparse = sparseVector({{0, 1e20}, {1, -1e20}, {2, 1}});
  DVectorBase<double> dense;
  dense = sparse;
  double ones[] = {1, 1, 1};
  const VectorBase<double> view(3, ones);
  // Swapping the operands changes the result from 1 to 0, so the order of summation is part of
  // what callers can rely on.
  EXPECT_EQ(sparse * view, 1);
  EXPECT_EQ(view * sparse, 0);
  EXPECT_EQ(view * dense, 1);
}

TEST(Vectors, ConversionTruncatesOneWayAndIsExactTheOther) {
  const Rational tenth = Rational(1) / 10;
  // The double 0.1 lies slightly above one tenth, so truncation gives its neighbour towards zero.
  const double truncated = std::nextafter(0.1, 0.0);
  const int indices[] = {1};
  DSVectorBase<Rational> sparse;
  sparse.setFromArrays(&tenth, indices, 1);
  DVectorBase<Rational> dense;
  dense = sparse;

  EXPECT_EQ(DSVectorBase<Rational>(DSVectorBase<double>(sparse))[1], truncated);
  EXPECT_EQ(DVectorBase<Rational>(DVectorBase<double>(dense))[1], truncated);
}

TEST(Vectors, ASparseOnePrintsAsALinearForm) {
  std::ostringstream text;
  text << sparseVector({{3, -2.5}, {7, -1}, {0, 4}, {2, 1}, {9, -0.5}});
  // The line breaks after four terms, and a coefficient of 1 is written out.
  EXPECT_EQ(text.str(), "-2.5 x3 - 1 x7 + 4 x0 + 1 x2\n\t - 0.5 x9");
}

}  // namespace
}  // namespace dorvan::test
