#pragma once

#include "dorvan/simplex/state.h"
#include "dorvan/support/podarray.h"

namespace dorvan {

class HighestPrice;

/// The dense choice of a leaving position, made cheaper by what it learnt the last time. It keeps the highest price of
/// each block of positions; a step changes the test values and weights of only a few, and a block whose highest price
/// does not beat the price to beat is passed over unread. No offer there could have won, so the choice is that of one
/// offer per position in the same order, ties included.
///
/// The changes are read from the log of the test side, where the pricer must note its changes of weights as well.
class BlockPrices {
public:
  /// Offers the test values of `side` in ascending or descending order of position, as a whole scan would.
  HighestPrice scan(const TestSide& side, const VectorBase<double>& weights, bool ascending, HighestPrice best);

private:
  static constexpr int BLOCK = TestChanges::BLOCK;
  static constexpr int GROUP = TestChanges::GROUP;

  /// Offers the blocks first to end - 1, and summarizes those that have changed since the last scan.
  void scanBlocks(const TestSide& side, int first, int end, bool anew, bool ascending, HighestPrice& best);

  PodArray<double> highest;       ///< per block, as of `since`; -infinity where none is violated
  PodArray<double> groupHighest;  ///< the highest of their blocks
  SummaryStamp taken;
};

}  // namespace dorvan
