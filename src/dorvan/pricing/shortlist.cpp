#include "dorvan/pricing/shortlist.h"

#include <algorithm>
#include <limits>

#include "dorvan/pricing/scans.h"
#include "dorvan/support/sorting.h"

namespace dorvan {
namespace {

constexpr int wantedMembers = 100;

struct PriceEntryCompare {
  double operator()(const PriceEntry& a, const PriceEntry& b) const { return b.price - a.price; }
};

}  // namespace

HighestPrice Shortlist::rebuild(const TestSide& side, bool prune, HighestPrice best) {
  candidates.clear();
  const auto consider = [&](int i, double test) {
    side.marks[i] = LISTED;
    candidates.push_back({i, best.priceOf(i, test)});
  };
  if (prune) {
    visitListedViolations(side, best.tolerance(), consider);
  } else {
    for (int k = side.infeasible.size() - 1; k >= 0; --k) {
      const int i = side.infeasible.indexAt(k);
      if (best.isViolated(side.values[i])) consider(i, side.values[i]);
    }
  }

  // The sort reports the index of its last sorted entry, which is thus left out, except that a lone entry counts as 1.
  const int count =
      partialQuickSort(candidates.data(), PriceEntryCompare(), 0, static_cast<int>(candidates.size()), wantedMembers);
  members.clear();
  prices.clear();
  for (int k = 0; k < count; ++k) {
    members.push_back(candidates[k].index);
    prices.push_back(candidates[k].price);
    side.marks[candidates[k].index] = SHORTLISTED;
  }
  if (count > 0) best.offerPriced(candidates[0].index, candidates[0].price);
  remember(side, best);
  return best;
}

HighestPrice Shortlist::scan(const TestSide& side, HighestPrice best) {
  const double* const tests = side.values.data();
  ViolationMark* const marks = side.marks.data();
  // A member whose block is unchanged is still violated, at the same price: its test value and weight, which lie
  // anywhere in two long vectors, need not be read.
  const bool pricesHold = taken.holds(side, best.weightData(), best.tolerance());
  const std::uint64_t* const stamps = pricesHold ? side.changes->blocks.data() : nullptr;
  const std::uint64_t since = taken.since;  // once: the byte marks written below may alias any member

  double weakestPrice = std::numeric_limits<double>::max();
  for (auto k = std::ssize(members) - 1; k >= 0; --k) {
    const int i = members[k];
    if (stamps != nullptr && stamps[i / TestChanges::BLOCK] < since) {
      best.offerPriced(i, prices[k]);
      weakestPrice = std::min(weakestPrice, prices[k]);
    } else if (best.isViolated(tests[i])) {
      const double price = prices[k] = best.priceOf(i, tests[i]);
      best.offerPriced(i, price);
      weakestPrice = std::min(weakestPrice, price);
    } else {
      members[k] = members.back();
      members.pop_back();
      prices[k] = prices.back();
      prices.pop_back();
      marks[i] = NOT_LISTED;
    }
  }
  if (members.empty()) weakestPrice = 0;

  for (int k = side.updated.size() - 1; k >= 0; --k) {
    const int i = side.updated.indexAt(k);
    if (marks[i] != LISTED) continue;
    if (!best.isViolated(tests[i])) {
      marks[i] = NOT_LISTED;
    } else if (const double price = best.priceOf(i, tests[i]); price > weakestPrice) {
      best.offerPriced(i, price);
      marks[i] = SHORTLISTED;
      members.push_back(i);
      prices.push_back(price);
    }
  }
  remember(side, best);
  return best;
}

void Shortlist::remember(const TestSide& side, const HighestPrice& best) {
  taken.take(side, best.weightData(), best.tolerance());
}

}  // namespace dorvan
