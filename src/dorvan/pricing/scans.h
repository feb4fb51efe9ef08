#pragma once

// The searches through test values that the pricers share. They run once per iteration over up to all variables.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dorvan/simplex/state.h"

namespace dorvan {

/// Calls visit(index, test) for each listed violation, from the end of the list to its start, and unlists the
/// positions that are violated no more.
template <class Visit>
void visitListedViolations(const TestSide& side, double tolerance, Visit visit) {
  const double* const tests = side.values.data();
  int* const listed = side.infeasible.data();
  int count = side.infeasible.size();
  for (int k = count - 1; k >= 0; --k) {
    const int i = listed[k];
    if (tests[i] < -tolerance) {
      visit(i, tests[i]);
    } else {
      listed[k] = listed[--count];
      side.marks[i] = NOT_LISTED;
    }
  }
  side.infeasible.setSize(count);
}

/// The running winner under Dantzig's rule. The first offer of the smallest value wins.
struct MostNegative {
  explicit MostNegative(double tolerance) : test(-tolerance) {}

  void offer(int i, double value) {
    if (value < test) [[unlikely]] {
      test = value;
      index = i;
    }
  }
  void offerAllDescending(const VectorBase<double>& tests) {
    for (int i = tests.dimension() - 1; i >= 0; --i) offer(i, tests[i]);
  }
  bool found() const { return index >= 0; }

  double test;
  int index = -1;
};

/// The running winner under edge weights. The first offer of the highest price wins.
class HighestPrice {
public:
  HighestPrice(const VectorBase<double>& weights, double tolerance) : weights(weights.data()), tol(tolerance) {}

  double tolerance() const { return tol; }
  const double* weightData() const { return weights; }
  bool isViolated(double test) const { return test < -tol; }
  double priceOf(int i, double test) const { return test * test / std::max(weights[i], tol); }

  /// Takes any test value. Nearly all lose, and for those one well-predicted branch and no division is spent.
  void offer(int i, double test) {
    if (test * std::abs(test) < negatedBar * weights[i]) [[unlikely]] {
      if (isViolated(test)) offerPriced(i, priceOf(i, test));
    }
  }
  /// Offers every test value, from the first to the last or from the last to the first, with the same outcome as
  /// one offer() each. Nearly all lose to the price to beat, and since that only rises, a block in which none beats
  /// it is passed over after a test that has no branch per entry and that the compiler vectorizes.
  void offerAllAscending(const VectorBase<double>& tests) {
    const int count = tests.dimension();
    int i = 0;
    for (; i + BLOCK <= count; i += BLOCK) {
      if (anyMayWin(tests.data(), i)) [[unlikely]]
        offerRange(tests.data(), i, i + BLOCK);
    }
    offerRange(tests.data(), i, count);
  }
  void offerAllDescending(const VectorBase<double>& tests) {
    int end = tests.dimension();
    for (; end >= BLOCK; end -= BLOCK) {
      if (anyMayWin(tests.data(), end - BLOCK)) [[unlikely]]
        offerRangeDescending(tests.data(), end - BLOCK, end);
    }
    offerRangeDescending(tests.data(), 0, end);
  }
  /// Offers the test values of positions first to end - 1 in the order given.
  void offerRange(const double* tests, int first, int end, bool ascending) {
    ascending ? offerRange(tests, first, end) : offerRangeDescending(tests, first, end);
  }
  /// The highest price among the violations of positions first to end - 1, or -infinity if there is none. No offer of
  /// theirs can succeed once the price to beat has reached it.
  double highestPriceIn(const double* tests, int first, int end) const {
    double highest = -infinity;
    for (int i = first; i < end; ++i)
      if (isViolated(tests[i])) highest = std::max(highest, priceOf(i, tests[i]));
    return highest;
  }
  void offerPriced(int i, double price) {
    if (price <= bestPrice) return;
    bestIndex = i;
    bestPrice = price;
    negatedBar = -price;
  }

  bool found() const { return bestIndex >= 0; }
  int index() const { return bestIndex; }
  double price() const { return bestPrice; }

private:
  static constexpr int BLOCK = 16;

  /// The comparison of offer() for a block, two entries per instruction. The compiler leaves the plain loop
  /// unvectorized, so it is written with pairs; the products and comparisons are those of offer(), and so is the
  /// answer.
  bool anyMayWin(const double* tests, int first) const {
    using Pair = double __attribute__((vector_size(16)));
    using Mask = std::int64_t __attribute__((vector_size(16)));
    const Pair bar = {negatedBar, negatedBar};
    const Mask noSign = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    Mask any{};
    for (int i = first; i < first + BLOCK; i += 2) {
      Pair test;
      Pair weight;
      std::memcpy(&test, tests + i, sizeof test);
      std::memcpy(&weight, weights + i, sizeof weight);
      const Pair magnitude = std::bit_cast<Pair>(std::bit_cast<Mask>(test) & noSign);
      any |= test * magnitude < bar * weight;
    }
    return (any[0] | any[1]) != 0;
  }
  void offerRange(const double* tests, int first, int end) {
    for (int i = first; i < end; ++i) offer(i, tests[i]);
  }
  void offerRangeDescending(const double* tests, int first, int end) {
    for (int i = end - 1; i >= first; --i) offer(i, tests[i]);
  }

  const double* weights;
  double tol;
  int bestIndex = -1;
  double bestPrice = -infinity;
  double negatedBar = 0;  ///< minus the price to beat
};

/// A co-vector stands in the basis matrix as a unit vector and keeps its factors sparse, so it enters in preference to
/// a vector unless its merit falls below this share of the vector's.
inline constexpr double coVectorPreference = 0.8;

}  // namespace dorvan
