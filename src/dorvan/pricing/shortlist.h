#pragma once

#include "dorvan/simplex/state.h"
#include "dorvan/support/memory.h"

namespace dorvan {

class HighestPrice;

struct PriceEntry {
  int index;
  double price;
};

/// Hypersparse pricing: the hundred or so best candidates of one side, kept from iteration to iteration. A step changes
/// few test values, so the next winner is nearly always among these or among the changed ones, and the cost of a choice
/// does not grow with the problem. The members carry the mark SHORTLISTED in the solver.
///
/// Where the side keeps a log of its changes, each member's price is kept too, and read again only if its block of
/// positions has changed since.
class Shortlist {
public:
  void clear() {
    members.clear();
    prices.clear();
    taken = {};
  }
  /// Too few members are left to stand for the rest.
  bool isExhausted() const { return members.size() < 2; }

  /// Selects the members afresh from all listed violations and offers the first to `best`. With `prune` it also
  /// unlists what is violated no more.
  HighestPrice rebuild(const TestSide& side, bool prune, HighestPrice best);
  /// Drops the members that are violated no more, admits the violations of the last step that beat the weakest
  /// member, and offers all members to `best`.
  HighestPrice scan(const TestSide& side, HighestPrice best);

private:
  void remember(const TestSide& side, const HighestPrice& best);

  Array<int> members;
  Array<double> prices;          ///< of the members, wherever their blocks are unchanged since `taken`
  Array<PriceEntry> candidates;  ///< work space of rebuild
  SummaryStamp taken;
};

}  // namespace dorvan
