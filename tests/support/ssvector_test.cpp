/*
 * Checks the vector that stores all its values and, while it is set up, also a list of its
 * nonzeros. Most tests keep a plain dense model beside it and use matches() to compare values and
 * list. Others pin the order of the list, the dropping of tiny values, and the states in which the
 * list is missing or only covers the nonzeros. Inputs are mostly small integers, so sums are exact
 * and can be compared with ==.
 */
#include "dorvan/support/ssvector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <set>

#include "dorvan/support/rational.h"
#include "dorvan/support/svset.h"
#include "dorvan/support/updatevector.h"
#include "tests/support/sparse.h"

namespace dorvan::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using SSVector = SSVectorBase<double>;

/// Whether `v` holds the model's values and, if it is set up, lists exactly its nonzeros, each once.
template <class R>
testing::AssertionResult matches(const SSVectorBase<R>& v, const std::vector<double>& model) {
  // A vector that is not set up is judged by its values alone. The multiset reveals an index
  // listed twice, while the order of the list is left to other tests.
  if (valuesOf(v) != model) return testing::AssertionFailure() << "holds " << testing::PrintToString(valuesOf(v));
  std::multiset<int> nonzeros;
  for (int i = 0; i < v.dimension(); ++i) {
    if (model[i] != 0) nonzeros.insert(i);
  }
  if (v.isSetUp() && nonzeros != std::multiset(v.indices().begin(), v.indices().end())) {
    return testing::AssertionFailure() << "lists " << testing::PrintToString(v.indices());
  }
  return testing::AssertionSuccess();
}

/// Small integers, so that sums are exact and often cancel.
Entries randomEntries(std::mt19937& random, int dimension, unsigned percent) {
  constexpr double values[] = {-2, -1, 1, 2};
  Entries entries;
  for (int i = 0; i < dimension; ++i) {
    if (random() % 100 < percent) entries.emplace_back(i, values[random() % 4]);
  }
  // Each index occurs at most once, but the shuffle keeps code from relying on ascending indices.
  std::shuffle(entries.begin(), entries.end(), random);
  return entries;
}

template <class R = double>
SSVectorBase<R> semiSparse(int dimension, const Entries& entries) {
  SSVectorBase<R> v(dimension);
  v.loadFromSparse(sparseVector<R>(entries));
  return v;
}

// Writing through data() bypasses the list, so the vector must be marked afterwards. Tiny values
// also stay as they are until something builds the list.
SSVector withoutList(const std::vector<double>& values) {
  SSVector v(static_cast<int>(values.size()));
  std::copy(values.begin(), values.end(), v.data());
  v.markNotSetUp();
  return v;
}

SVSetBase<double> matrixOf(const std::vector<Entries>& members) {
  SVSetBase<double> A;
  // addVector() hands back a key for each member, which is not needed here.
  SlotKey key;
  for (const Entries& member : members) A.addVector(key, sparseVector(member));
  return A;
}

// Applies one random operation to the vector and its equivalent to the model. Half of the time the
// other operand comes without a list, to reach both ways of reading it.
template <class R>
void changeAtRandom(std::mt19937& random, SSVectorBase<R>& v, std::vector<double>& model) {
  const int i = static_cast<int>(random() % v.dimension());
  const Entries entries = randomEntries(random, v.dimension(), 20);
  SSVectorBase<R> other = semiSparse<R>(v.dimension(), entries);
  if (random() % 2) other.markNotSetUp();
  const auto addToModel = [&](double factor) {
    for (const auto& [index, value] : entries) model[index] += factor * value;
  };

  switch (random() % 9) {
    // The argument sets the model entry as well, and often writes a 0 over a listed nonzero.
    case 0: return v.setEntry(i, model[i] = static_cast<double>(random() % 2));
    case 1: return v.buildIndex();
    case 2: return v.markNotSetUp();
    case 3: v += other; return addToModel(1);
    case 4:
      (v *= -1) -= other;
      for (double& value : model) value = -value;
      return addToModel(-1);
    case 5:
      v = other;
      model = valuesOf(other);
      return;
    // The new dimension is 1 to 40, never 0, because the next step takes a random number modulo
    // it. Entries gained by growing must be 0, as in the model.
    case 6: model.resize(1 + random() % 40); return v.setDimension(static_cast<int>(model.size()));
    default: v.addScaled(-1, sparseVector<R>(entries)); return addToModel(-1);
  }
}

template <class R>
void checkAgainstModel() {
  // The fixed seed makes a failing step number reproducible.
  std::mt19937 random(1);
  SSVectorBase<R> v(20);
  std::vector<double> model(20);
  for (int step = 0; step < 3000; ++step) {
    changeAtRandom(random, v, model);
    ASSERT_TRUE(matches(v, model)) << "step " << step;
    double squares = 0;
    for (const double value : model) squares += value * value;
    ASSERT_EQ(v.squaredNorm(), squares);
    ASSERT_EQ(SSVectorBase<R>(v) * v, squares);
  }
}

TEST(SSVector, ACoverChangesNoResult) {
  constexpr int dimension = 5000;
  std::mt19937 random(3);
  SSVector v(dimension);
  // The sizes reach both ways of sorting a cover, and one that is too large to keep.
  for (const int coverSize : {0, 3, 200, 2000}) {
    for (const bool changed : {false, true}) {
      std::vector<double> model(dimension);
      for (int k = 0; k < coverSize; ++k) {
        // The third index repeats the first, since a cover may name a position twice. Every fifth
        // value is a tiny 1e-30, which the list must drop and the model therefore holds as 0.
        const int i = v.indexData()[k] = k == 2 ? v.indexData()[0] : static_cast<int>(random() % dimension);
        model[i] = k % 5 == 1 ? 0 : 2;
        v.data()[i] = k % 5 == 1 ? 1e-30 : 2;
      }
      v.markCovered(coverSize);
      EXPECT_FALSE(v.isSetUp());
      // Position 17 is usually outside the cover, so clearing and listing must notice a nonzero
      // that was set afterwards.
      if (changed) v.setEntry(17, model[17] = 4);

      // Clearing a copy shows that the copy, too, knows where its nonzeros are.
      SSVector cleared = v;
      cleared.zeroAll();
      EXPECT_TRUE(matches(cleared, std::vector<double>(dimension)));
      v.buildIndex();
      EXPECT_TRUE(matches(v, model));
      EXPECT_TRUE(std::ranges::is_sorted(v.indices()));
      // The vector is used again, and the next cover names only the new entries. Anything left
      // here would stay hidden from it.
      v.zeroAll();
    }
  }
}

TEST(SSVector, FollowsADenseVectorThroughRandomChanges) {
  checkAgainstModel<double>();
  checkAgainstModel<Rational>();
}

TEST(SSVector, AllFormsOfTheProductAgree) {
  constexpr int rows = 11;
  constexpr int cols = 17;
  std::mt19937 random(1);
  SSVector result(rows);  // Reused, so that each form has to clear what the one before left.
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Entries> byCol(cols);
    std::vector<Entries> byRow(rows);
    // The density of x runs up to 39 percent and that of the columns from 0 to 100, so the
    // products range from empty to full.
    SSVector x = semiSparse(cols, randomEntries(random, cols, trial % 40));
    std::vector<double> expected(rows);
    for (int j = 0; j < cols; ++j) {
      byCol[j] = randomEntries(random, rows, trial % 101);
      for (const auto& [i, value] : byCol[j]) {
        byRow[i].emplace_back(j, value);
        // byRow collects the same matrix by rows for the dot products, while `expected` sums the
        // product directly.
        expected[i] += value * x[j];
      }
    }
    const SVSetBase<double> A = matrixOf(byCol);

    for (const auto form : {&SSVector::setToProduct<SVSetBase<double>>, &SSVector::setToProductDense<SVSetBase<double>>,
                            &SSVector::setToProductIndexed<SVSetBase<double>>}) {
      (result.*form)(A, x);
      ASSERT_TRUE(matches(result, expected)) << "trial " << trial;
    }
    // Pricing and ratio tests break ties by the order of the list, which must not depend on how it was built.
    result.setToProductDense(A, x);
    result.buildIndex();
    ASSERT_TRUE(std::ranges::is_sorted(result.indices())) << "trial " << trial;
    // Needed because the next form adds to its target when x has no list.
    result.zeroAll();
    x.markNotSetUp();
    result.setToProductSettingUp(A, x);
    ASSERT_TRUE(matches(result, expected)) << "trial " << trial;
    ASSERT_TRUE(x.isSetUp() && matches(x, valuesOf(x)));
    result.setToDotProducts(x, matrixOf(byRow));
    ASSERT_TRUE(matches(result, expected)) << "trial " << trial;
  }
}

TEST(SSVector, EachOperationListsInItsOwnOrder) {
  const SVSetBase<double> A = matrixOf({{{3, 1}, {1, 1}}, {{0, 1}, {3, -1}}, {{2, 1}, {3, 1}}, {}});
  SSVector v(4);
  // Column 1 lists 0 and 3, column 0 cancels 3 and adds 1, and column 2 adds 2 and brings 3 back.
  // Position 3 keeps its place and is not listed twice.
  v.setToProductIndexed(A, semiSparse(4, {{1, 1}, {0, 1}, {2, 1}}));  // Position 3 cancels and comes back.
  EXPECT_THAT(v.indices(), ElementsAre(0, 3, 1, 2));
  // Removing an index moves the last one into the gap: dropping 3 from 0 3 1 2 leaves 0 2 1.
  v.setDimension(3);
  EXPECT_THAT(v.indices(), ElementsAre(0, 2, 1));
  v.zeroListedEntry(0);
  EXPECT_THAT(v.indices(), ElementsAre(1, 2));
  // The dot products are 1, -1, 1 and 0, and they are listed from the last to the first.
  v.setToDotProducts(withoutList({0, 0, 0, 1}), A);
  EXPECT_THAT(v.indices(), ElementsAre(2, 1, 0));
  v.setToPointwiseProduct(semiSparse(3, {{2, 2}, {1, 5}, {0, 3}}), semiSparse(3, {{0, 4}, {2, 4}}));
  EXPECT_THAT(v.indices(), ElementsAre(0, 2));
  EXPECT_THAT(valuesOf(v), ElementsAre(12, 0, 8));
  v.zeroAll();
  // The sparse entries are taken from the back, so 1 0 2 is listed as 2 0 1.
  v.addScaled(1, sparseVector({{1, 1}, {0, 1}, {2, 1}}));
  EXPECT_THAT(v.indices(), ElementsAre(2, 0, 1));
}

TEST(SSVector, KeepsAListOnlyForAProductExpectedToFillAtMostHalf) {
  SVSetBase<double> A(100, 2500);
  // Each column has room for 25 entries but holds one. Two columns are thus expected to fill 50 of
  // 100 positions, which still keeps the list, and three would fill 75, which does not.
  for (int j = 0; j < 100; ++j) A.newVector(25).appendEntry(j, 1);  // Spare room counts as well.
  SSVector v(100);
  v.setToProduct(A, semiSparse(100, {{0, 1}, {1, 1}}));
  EXPECT_TRUE(v.isSetUp());
  v.setToProduct(A, semiSparse(100, {{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_FALSE(v.isSetUp());

  SVSetBase<double> empty(100, 2500);
  for (int j = 0; j < 100; ++j) empty.newVector(25);
  // Columns without entries do not count, whatever room they have.
  v.setToProduct(empty, semiSparse(100, {{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_TRUE(v.isSetUp() && v.size() == 0);
}

TEST(SSVector, AProductThatSetsItsFactorUpAddsToTheTarget) {
  const SVSetBase<double> A = matrixOf({{{0, 2}}, {{0, 1e20}}});
  SSVector v = semiSparse(1, {{0, 1}});
  SSVector x = withoutList({3, 1e-20});
  // Building the list of x drops 1e-20 first, so the product is 2 * 3 = 6 and v becomes 1 + 6 = 7.
  // Had the tiny value taken part, 1e20 * 1e-20 would have added 1 more.
  v.setToProductSettingUp(A, x);
  EXPECT_EQ(v[0], 7);
  // Now x is set up, and the product replaces the target instead of adding to it.
  v.setToProductSettingUp(A, x);
  EXPECT_EQ(v[0], 6);
}

TEST(SSVector, NoNonzeroHidesFromTheList) {
  SSVector source = withoutList({1e-20, 5});
  SSVector v;
  // A plain assignment drops the tiny value only in the target. assignSettingUpSource() drops it
  // in the source too.
  v = source;
  EXPECT_TRUE(matches(v, {0, 5}));
  EXPECT_EQ(source[0], 1e-20);
  v.assignSettingUpSource(source);
  EXPECT_TRUE(source.isSetUp() && matches(source, {0, 5}));

  // A tiny value is not stored where the entry was 0, but a listed entry keeps it, so that its
  // index still points to a nonzero.
  v.setEntry(0, 1e-20);
  v.setEntry(1, 1e-20);
  EXPECT_TRUE(matches(v, {0, 1e-20}));
  EXPECT_TRUE(matches(semiSparse(1, {{0, 1e-20}}), {0}));
  // Exact numbers have no tolerance, so the same value stays.
  EXPECT_TRUE(matches(semiSparse<Rational>(1, {{0, 1e-20}}), {1e-20}));

  SSVector broken = withoutList({0, std::nan("")});
  // Comparisons with NaN are false, so the filter must be phrased to keep it rather than lose it
  // silently.
  broken.buildIndex();
  EXPECT_THAT(broken.indices(), ElementsAre(1));
}

// Listing goes a block of eight at a time, then entry by entry through the rest: each way must keep, drop and order
// the same entries, a full block and a NaN included.
TEST(SSVector, ListingByBlocksKeepsWhatEntryByEntryKeeps) {
  // 27 entries make three blocks and a rest of three. The block from 16 to 23 is full, and the
  // rest has one entry to drop and one to keep.
  std::vector<double> values(27, 0);
  values[1] = 5, values[2] = 1e-20, values[7] = -3, values[8] = std::nan(""), values[9] = -1e-20, values[11] = -0.0;
  for (int i = 16; i < 24; ++i) values[i] = i;
  values[25] = 1e-20, values[26] = 4;
  SSVector v = withoutList(values);
  v.buildIndex();
  EXPECT_THAT(v.indices(), ElementsAre(1, 7, 8, 16, 17, 18, 19, 20, 21, 22, 23, 26));
  // Compares bits because -0.0 == 0.0 would hide a sign that was not cleared.
  for (const int dropped : {2, 9, 11, 25}) EXPECT_EQ(std::bit_cast<std::uint64_t>(v[dropped]), 0) << dropped;
}

TEST(SSVector, WithoutAToleranceOnlyExactArithmeticCancelsCompletely) {
  // With a tolerance of 0, 1 - 1 leaves 1e-100 in place of 0, so the entry stays a nonzero that
  // the list may name.
  SSVector real(1, 0);
  real.addScaled(1, UnitSVector<double>(0)).addScaled(-1, UnitSVector<double>(0));
  EXPECT_TRUE(matches(real, {1e-100}));
  SSVectorBase<Rational> exact(1, 0);
  exact.addScaled(1, UnitSVector<Rational>(0)).addScaled(-1, UnitSVector<Rational>(0));
  EXPECT_TRUE(matches(exact, {0}));
}

TEST(SSVector, AViewTakesTheListedEntriesAndAnOwnerAll) {
  const SSVector source = semiSparse(2, {{1, 5}});
  DVectorBase<double> dense(2);
  dense[0] = 9;
  // The cast selects the assignment of the view, which writes only the listed position 1 and
  // leaves the 9 alone.
  static_cast<VectorBase<double>&>(dense) = source;
  EXPECT_THAT(valuesOf(dense), ElementsAre(9, 5));
  dense = source;
  EXPECT_THAT(valuesOf(dense), ElementsAre(0, 5));
}

TEST(UpdateVector, CarriesItsPendingChangeThroughCopiesAndResizing) {
  UpdateVector original(2);
  original[0] = 1;
  original.delta().setEntry(1, 3);
  original.setStepValue(2);

  UpdateVector v;
  v = original;
  v.setDimension(3);
  // Adds step times delta, (1, 0) + 2 * (0, 3) = (1, 6), and the position gained by resizing stays
  // 0.
  v.applyUpdate();
  EXPECT_THAT(valuesOf(v), ElementsAre(1, 6, 0));
  v.clearUpdate();
  EXPECT_TRUE(matches(v.delta(), {0, 0, 0}));
  // Shrinking must cut the pending change as well, or its list would name a position that no
  // longer exists.
  original.setDimension(0);
  EXPECT_THAT(original.delta().indices(), IsEmpty());
}

}  // namespace
}  // namespace dorvan::test
