#pragma once

#include "dorvan/support/memory.h"

namespace dorvan {

class HighestPrice;
struct TestSide;

struct PriceEntry {
  int index;
  double price;
};

/// Hypersparse pricing: the hundred or so best candidates of one side, kept from iteration to iteration. A step changes
/// few test values, so the next winner is nearly always among these or among the changed ones, and the cost of a choice
/// does not grow with the problem. The members carry the mark SHORTLISTED in the solver.
class Shortlist {
public:
  void clear() { members.clear(); }
  /// Too few members are left to stand for the rest.
  bool isExhausted() const { return members.size() < 2; }

  /// Selects the members afresh from all listed violations and offers the first to `best`. With `prune` it also
  /// unlists what is violated no more.
  HighestPrice rebuild(const TestSide& side, bool prune, HighestPrice best);
  /// Drops the members that are violated no more, admits the violations of the last step that beat the weakest
  /// member, and offers all members to `best`.
  HighestPrice scan(const TestSide& side, HighestPrice best);

private:
  Array<int> members;
  Array<PriceEntry> candidates;  ///< work space of rebuild
};

}  // namespace dorvan
