#pragma once

#include "dorvan/pricing/blockprices.h"
#include "dorvan/pricing/shortlist.h"
#include "dorvan/simplex/pricer.h"

namespace dorvan {

/// What Devex and steepest edge have in common: a violated test value d with weight w is priced d^2 / max(w, tolerance)
/// and the highest price wins. They differ in how they keep the weights.
///
/// Each side (the co-vectors or basis positions, and the vectors) is searched as cheaply as the solver's bookkeeping
/// allows: all test values, the solver's list of violations, or only a shortlist of the best of those.
class DvnEdgePricer : public DvnPricer {
public:
  bool loadWeights(int count1, int count2, const double* in) override;

protected:
  /// The order in which a dense scan meets the basis positions; the first met wins a tie.
  enum class ScanOrder { ASCENDING, DESCENDING };

  struct EnteringChoice {
    DvnId id;
    double lastWeight = 1;  ///< of the last winner of a side that was not found by rebuilding its shortlist
  };

  using DvnPricer::DvnPricer;

  /// A search that finds nothing is repeated densely with half the tolerance and announced under `retryCode`, but only
  /// once between two calls of restartSearch.
  int searchLeaving(ScanOrder order, const char* retryCode);
  EnteringChoice searchEntering(const char* retryCode);
  void restartSearch();

  void clearShortlists();

  /// Every change of `coVectorWeights` must be told to this log, one at a time or all at once: the choices trust what
  /// they know of the unchanged ones.
  TestChanges& coVectorWeightLog() const;
  void noteAllCoVectorWeights() const;

private:
  bool beginRetry(const char* retryCode);
  EnteringChoice searchBothSides(double tol);

  Shortlist bestCoVectors;
  Shortlist bestVectors;
  BlockPrices leavingPrices;
  bool refinementTried = false;
};

}  // namespace dorvan
