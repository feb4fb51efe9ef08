#include "dorvan/support/activeentries.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dorvan/support/ssvector.h"
#include "dorvan/support/svset.h"
#include "tests/support/sparse.h"

namespace dorvan::test {
namespace {

using SSVector = SSVectorBase<double>;

/// Values that make the sum of a product depend on the order of its terms, and that now and then cancel exactly.
Entries randomEntries(std::mt19937& random, int dimension, unsigned percent) {
  constexpr double values[] = {-1, 1, 0.1, 1.0 / 3, -0.7, 1e-9};
  Entries entries;
  for (int i = 0; i < dimension; ++i) {
    if (random() % 100 < percent) entries.emplace_back(i, values[random() % 6]);
  }
  std::shuffle(entries.begin(), entries.end(), random);
  return entries;
}

/// The product with only the active rows must agree with the full product wherever a row is active, to the bit and
/// in the order of its list, and be zero elsewhere.
testing::AssertionResult agrees(SSVector& part, SSVector& full, const ActiveEntrySet& active) {
  part.buildIndex();
  full.buildIndex();
  std::vector<int> expected;
  for (const int i : full.indices()) {
    if (active.isActive(i)) expected.push_back(i);
  }
  if (const std::vector<int> listed(part.indices().begin(), part.indices().end()); listed != expected) {
    return testing::AssertionFailure() << "lists " << testing::PrintToString(listed) << " for "
                                       << testing::PrintToString(expected);
  }
  for (int i = 0; i < part.dimension(); ++i) {
    if (part[i] != (active.isActive(i) ? full[i] : 0.0)) return testing::AssertionFailure() << "differs at " << i;
  }
  return testing::AssertionSuccess();
}

TEST(ActiveEntrySet, ProductsSkipInactiveRowsAndKeepTheFullProductsOrder) {
  constexpr int rows = 40;
  constexpr int cols = 25;
  std::mt19937 random(7);
  SSVector part(rows);
  SSVector full(rows);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Entries> byCol(cols);
    std::vector<Entries> byRow(rows);
    for (int j = 0; j < cols; ++j) {
      byCol[j] = randomEntries(random, rows, 5 + trial % 60);
      for (const auto& [i, value] : byCol[j]) byRow[i].emplace_back(j, value);
    }
    SVSetBase<double> A;
    SlotKey key;
    for (const Entries& col : byCol) A.addVector(key, sparseVector(col));

    // Rows go in and out many times over, as basic columns do in the simplex method.
    ActiveEntrySet active;
    active.build(A, rows, [&](int) { return random() % 2 == 0; });
    for (int move = 0; move < 3 * rows; ++move) {
      const int i = static_cast<int>(random() % rows);
      const DSVectorBase<double> occurrences = sparseVector(byRow[i]);
      random() % 2 ? active.activate(i, occurrences) : active.deactivate(i, occurrences);
    }

    SSVector x(cols);
    x.loadFromSparse(sparseVector(randomEntries(random, cols, trial % 3 == 0 ? 4 : 30)));
    part.setToProduct(active, x);
    full.setToProduct(A, x);
    ASSERT_TRUE(agrees(part, full, active)) << "trial " << trial;
    part.setToProductIndexed(active, x);
    full.setToProductIndexed(A, x);
    ASSERT_TRUE(agrees(part, full, active)) << "trial " << trial;
    part.setToProductDense(active, x);
    full.setToProductDense(A, x);
    ASSERT_TRUE(agrees(part, full, active)) << "trial " << trial;

    SSVector y = x;
    part.zeroAll();
    full.zeroAll();
    x.markNotSetUp();
    y.markNotSetUp();
    part.setToProductSettingUp(active, x);
    full.setToProductSettingUp(A, y);
    ASSERT_TRUE(agrees(part, full, active)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace dorvan::test
