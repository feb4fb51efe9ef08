/*
 * Finds the highest price in two levels, groups of blocks and blocks of positions, and skips a
 * group or block whose stored maximum does not beat the best price so far. `scan` walks the groups
 * and passes those that need a look to `scanBlocks`. The stamps in the change log decide which
 * stored maxima still hold.
 */
#include "dorvan/pricing/blockprices.h"

#include <algorithm>

#include "dorvan/pricing/scans.h"

namespace dorvan {

HighestPrice BlockPrices::scan(const TestSide& side, const VectorBase<double>& weights, bool ascending,
                               HighestPrice best) {
  const int count = side.values.dimension();
  const int blocks = (count + BLOCK - 1) / BLOCK;
  const int groups = (blocks + GROUP - 1) / GROUP;
  TestChanges& changes = *side.changes;
  // Summaries from another solver, of other weights, at another tolerance or dimension say nothing.
  const bool anew = !taken.holds(side, weights.data(), best.tolerance()) || highest.size() != blocks;
  // The resized arrays need no initial values: `anew` makes each block and group count as changed,
  // so its maximum is written before it is read.
  if (anew) {
    highest.resize(blocks);
    groupHighest.resize(groups);
    changes.noteAll(count);
  }
  for (int k = 0; k < groups; ++k) {
    const int group = ascending ? k : groups - 1 - k;
    const bool changed = anew || changes.groups[group] >= taken.since;
    if (!changed && !(groupHighest[group] > best.price())) continue;
    const int first = group * GROUP;
    const int end = std::min(first + GROUP, blocks);
    scanBlocks(side, first, end, anew, ascending, best);
    // `scanBlocks` has just refreshed the changed blocks and the others still hold their maximum,
    // so no test value is read again.
    if (changed) groupHighest[group] = *std::max_element(highest.data() + first, highest.data() + end);
  }
  // Comes last because the loops compare the stamps with the `since` of the previous scan.
  taken.take(side, weights.data(), best.tolerance());
  return best;
}

void BlockPrices::scanBlocks(const TestSide& side, int first, int end, bool anew, bool ascending, HighestPrice& best) {
  const double* const tests = side.values.data();
  const int count = side.values.dimension();
  const std::uint64_t* const stamps = side.changes->blocks.data();
  for (int k = first; k < end; ++k) {
    const int block = ascending ? k : first + end - 1 - k;
    const bool changed = anew || stamps[block] >= taken.since;
    if (!changed && !(highest[block] > best.price())) continue;
    const int from = block * BLOCK;
    const int to = std::min(from + BLOCK, count);
    if (changed) highest[block] = best.highestPriceIn(tests, from, to);
    best.offerRange(tests, from, to, ascending);
  }
}

}  // namespace dorvan
