/*
 * Keeps a buffer of violated candidates and refreshes it at each entering choice: old ones are
 * repriced, room is made, and parts are swept in rotation from where the last choice stopped.
 * `prepareForType` must run before the first choice, since it sets the pricing mode and `minKept`.
 * If the solver prices everything, the buffer is bypassed.
 */
#include "dorvan/pricing/parmultpr.h"

#include <algorithm>

#include "dorvan/pricing/scans.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {

void DvnParMultPR::attachSolver(DvnSolver* newSolver) {
  solver = newSolver;
  if (solver == nullptr) return;
  // 100 co-vectors and 240 vectors give 340 / 17 + 1 = 21 parts. The added 1 also keeps the count
  // above zero, which the modulo in `chooseEntering` needs.
  partCount = (solver->dimension() + solver->coDimension()) / partLength + 1;
  candidates.clear();
  candidates.reserve(bufferRoom + 1);  // vectors and co-vectors are dealt out separately, so a part may hold one more
}

void DvnParMultPR::prepareForType(AlgorithmType type) {
  solver->setPricingMode(type == AlgorithmType::ENTER ? PricingMode::PRICE_SUBSET : PricingMode::PRICE_ALL);
  candidates.clear();
  lastPart = 0;
  minKept = partLength / 2;
}

int DvnParMultPR::chooseLeaving() {
  MostNegative best(pricingTolerance);
  best.offerAllDescending(solver->theCoTest);
  return best.index;
}

DvnId DvnParMultPR::chooseEntering() {
  if (solver->pricingMode == PricingMode::PRICE_ALL) return chooseAmongAll();

  // Repricing comes first so that room is made by current test values, not outdated ones.
  repriceCandidates();
  makeRoomForPart();
  // The loop advances before it sweeps, so this part comes last and a full round visits each part
  // once. With a single part it runs once.
  const int finalPart = lastPart;
  do {
    lastPart = (lastPart + 1) % partCount;
    sweepPart(lastPart);
  } while (inUse() < minKept && lastPart != finalPart);

  if (candidates.empty()) return {};
  // Asks for one more than was found, up to 17: after a choice that ended with 12 candidates, the
  // next one sweeps until it has 13 or has been all the way round.
  minKept = std::min(partLength, inUse() + 1);
  return std::ranges::min_element(candidates, {}, &ParMultCandidate::test)->id;
}

DvnId DvnParMultPR::chooseAmongAll() const {
  MostNegative coVector(pricingTolerance);
  coVector.offerAllDescending(solver->theCoTest);
  // Starts from the best co-vector's test value, so a vector counts as found only if it is more
  // negative: against -3, one at -2 is ignored.
  MostNegative vector(-coVector.test);
  vector.offerAllDescending(solver->theTest);
  if (vector.found()) return solver->vectorId(vector.index);
  return coVector.found() ? solver->coVectorId(coVector.index) : DvnId();
}

void DvnParMultPR::repriceCandidates() {
  // Runs backwards because `drop` moves the last candidate into the gap, and that one has already
  // been repriced.
  for (int k = inUse() - 1; k >= 0; --k) {
    ParMultCandidate& candidate = candidates[k];
    const int index = solver->indexOf(candidate.id);
    candidate.test = solver->isVector(candidate.id) ? priceVector(index) : solver->theCoTest[index];
    if (!(candidate.test < -pricingTolerance)) drop(candidate);
  }
}

// Gives up the least violated candidates until at most 170 - 17 = 153 remain.
void DvnParMultPR::makeRoomForPart() {
  while (bufferRoom - inUse() < partLength) drop(*std::ranges::max_element(candidates, {}, &ParMultCandidate::test));
}

void DvnParMultPR::sweepPart(int part) {
  // Striding by `partCount` puts each index in exactly one part: of 10 vectors in 3 parts, part 1
  // gets 8, 5 and 2.
  for (int j = solver->coDimension() - part - 1; j >= 0; j -= partCount)
    if (const double test = priceVector(j); test < -pricingTolerance) candidates.push_back({solver->vectorId(j), test});
  for (int i = solver->dimension() - part - 1; i >= 0; i -= partCount)
    if (const double test = solver->theCoTest[i]; test < -pricingTolerance)
      candidates.push_back({solver->coVectorId(i), test});
}

double DvnParMultPR::priceVector(int index) {
  solver->recomputePvecEntry(index);
  return solver->recomputeTestEntry(index);
}

void DvnParMultPR::drop(ParMultCandidate& candidate) {
  candidate = candidates.back();
  candidates.pop_back();
}

}  // namespace dorvan
