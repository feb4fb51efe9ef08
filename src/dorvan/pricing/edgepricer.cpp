/*
 * Runs the searches behind the edge-weighted rules: `cheapestScan` decides how a side is read and
 * `runScan` reads it. A leaving choice looks at basis positions alone, and its regular dense scan
 * goes through the block summaries. An entering choice searches co-vectors and vectors separately,
 * then compares the two winners. A search without result may be repeated once, which
 * `refinementTried` records until `restartSearch`.
 */
#include "dorvan/pricing/edgepricer.h"

#include "dorvan/pricing/scans.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

enum class Scan { ASCENDING, DESCENDING, LISTED, SHORTLIST, REBUILD };

/// A factorization recomputes all test values and marks, which outdates the shortlist.
Scan cheapestScan(const DvnSolver& solver, const TestSide& side, const Shortlist& shortlist, Scan dense) {
  if (!side.sparse) return dense;
  if (!side.hyper) return Scan::LISTED;
  return shortlist.isExhausted() || solver.updateCount == 0 ? Scan::REBUILD : Scan::SHORTLIST;
}

HighestPrice runScan(Scan scan, const TestSide& side, Shortlist& shortlist, AlgorithmType type, HighestPrice best) {
  switch (scan) {
    case Scan::ASCENDING: best.offerAllAscending(side.values); return best;
    case Scan::DESCENDING: best.offerAllDescending(side.values); return best;
    case Scan::LISTED:
      visitListedViolations(side, best.tolerance(), [&](int i, double test) { best.offer(i, test); });
      return best;
    case Scan::SHORTLIST: return shortlist.scan(side, best);
    case Scan::REBUILD: return shortlist.rebuild(side, type == AlgorithmType::ENTER, best);
  }
  return best;
}

}  // namespace

int DvnEdgePricer::searchLeaving(ScanOrder order, const char* retryCode) {
  const TestSide side = solver->positionTests();
  const auto search = [&](Scan scan, double tol) {
    return runScan(scan, side, bestCoVectors, AlgorithmType::LEAVE, {coVectorWeights, tol}).index();
  };
  const Scan dense = order == ScanOrder::ASCENDING ? Scan::ASCENDING : Scan::DESCENDING;
  const Scan scan = cheapestScan(*solver, side, bestCoVectors, dense);
  const int position =
      scan == dense
          ? leavingPrices.scan(side, coVectorWeights, dense == Scan::ASCENDING, {coVectorWeights, pricingTolerance})
                .index()
          : search(scan, pricingTolerance);
  // The position is tested first because `beginRetry` uses up the only retry. The repeat bypasses
  // `leavingPrices`, whose summaries hold for one tolerance and would have to be rebuilt now and
  // again at the next regular scan. With a tolerance of 1e-6, a test value of -7e-7 is found only
  // here, at 5e-7.
  return position < 0 && beginRetry(retryCode) ? search(dense, pricingTolerance / 2) : position;
}

DvnEdgePricer::EnteringChoice DvnEdgePricer::searchEntering(const char* retryCode) {
  const EnteringChoice choice = searchBothSides(pricingTolerance);
  return !choice.id.isValid() && beginRetry(retryCode) ? searchBothSides(pricingTolerance / 2) : choice;
}

DvnEdgePricer::EnteringChoice DvnEdgePricer::searchBothSides(double tol) {
  EnteringChoice choice;
  const auto search = [&](const TestSide& side, Shortlist& shortlist, const VectorBase<double>& weights) {
    // Once the retry is used up, entering searches stay dense until `restartSearch`, whereas
    // leaving searches go back to the cheapest scan.
    const Scan scan = refinementTried ? Scan::ASCENDING : cheapestScan(*solver, side, shortlist, Scan::ASCENDING);
    const HighestPrice best = runScan(scan, side, shortlist, AlgorithmType::ENTER, {weights, tol});
    if (best.found() && scan != Scan::REBUILD) choice.lastWeight = weights[best.index()];
    return best;
  };
  const HighestPrice coVector = search(solver->coVectorTests(), bestCoVectors, coVectorWeights);
  const HighestPrice vector = search(solver->vectorTests(), bestVectors, vectorWeights);

  // Prices are positive, unlike raw test values. A co-vector with test -6 and weight 4 is priced
  // 36 / 4 = 9, a vector with -4 and 2 is priced 8; at a preference of 1.25 the co-vector would
  // need more than 10, so the vector wins.
  if (coVector.found() && (!vector.found() || coVector.price() > coVectorPreference * vector.price()))
    choice.id = solver->coVectorId(coVector.index());
  else if (vector.found())
    choice.id = solver->vectorId(vector.index());
  return choice;
}

TestChanges& DvnEdgePricer::coVectorWeightLog() const { return solver->coTestChanges; }

void DvnEdgePricer::noteAllCoVectorWeights() const {
  // Weights may be changed before a solver is attached; there is no log to write to then.
  if (solver != nullptr) solver->coTestChanges.noteAll();
}

bool DvnEdgePricer::loadWeights(int count1, int count2, const double* in) {
  // The block summaries recognize weights by their address, so new values in the same storage
  // would pass for unchanged ones without this note.
  noteAllCoVectorWeights();
  return DvnPricer::loadWeights(count1, count2, in);
}

bool DvnEdgePricer::beginRetry(const char* retryCode) {
  if (refinementTried) return false;
  refinementTried = true;
  log(solver->messageOut, DvnOut::FULL, retryCode, " trying refinement step..\n");
  return true;
}

void DvnEdgePricer::restartSearch() {
  clearShortlists();
  refinementTried = false;
}

// `leavingPrices` needs no clearing, since it checks its own validity against the change log.
void DvnEdgePricer::clearShortlists() {
  bestCoVectors.clear();
  bestVectors.clear();
}

}  // namespace dorvan
