#pragma once

#include "dorvan/pricing/shortlist.h"
#include "dorvan/simplex/pricer.h"

namespace dorvan {

/// What Devex and steepest edge have in common: a violated test value d with weight w is priced d^2 / max(w, tolerance)
/// and the highest price wins. They differ in how they keep the weights.
///
/// Each side (the co-vectors or basis positions, and the vectors) is searched as cheaply as the solver's bookkeeping
/// allows: all test values, the solver's list of violations, or only a shortlist of the best of those.
class DvnEdgePricer : public DvnPricer {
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

private:
  bool beginRetry(const char* retryCode);
  EnteringChoice searchBothSides(double tol);

  Shortlist bestCoVectors;
  Shortlist bestVectors;
  bool refinementTried = false;
};

}  // namespace dorvan
