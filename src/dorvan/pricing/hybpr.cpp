/*
 * Passes solver, tolerance, representation and size changes on to all members, so that whichever
 * is chosen is up to date. `prepareForType` makes the choice, and only the chosen member is
 * prepared for the pass.
 */
#include "dorvan/pricing/hybpr.h"

#include "dorvan/simplex/solver.h"

namespace dorvan {

void DvnHybPR::attachSolver(DvnSolver* newSolver) {
  for (DvnPricer* member : members()) member->attachSolver(newSolver);
  solver = newSolver;
  if (solver != nullptr) prepareForType(solver->algorithmType);
}

void DvnHybPR::detachSolver() {
  for (DvnPricer* member : members()) member->detachSolver();
  solver = nullptr;
}

void DvnHybPR::setTolerance(double value) {
  for (DvnPricer* member : members()) member->setTolerance(value);
  pricingTolerance = value;
}

void DvnHybPR::prepareForType(AlgorithmType type) {
  // With a factor of 2 and 200 vectors, ENTER uses steepest edge for 500 co-vectors (500 > 400)
  // but partial multiple pricing for 300. This must be set first, as `active()` depends on it in
  // the lines below.
  steepActive = type == AlgorithmType::LEAVE || solver->dimension() > solver->coDimension() * switchFactor;
  solver->setPricingMode(steepActive ? PricingMode::PRICE_ALL : PricingMode::PRICE_SUBSET);
  log(solver->messageOut, DvnOut::NORMAL, "IPRHYB01 switching to ", active().name(), '\n');
  active().prepareForType(type);
}

void DvnHybPR::prepareForRepresentation(Representation representation) {
  for (DvnPricer* member : members()) member->prepareForRepresentation(representation);
}

void DvnHybPR::vectorsAdded(int count) {
  for (DvnPricer* member : members()) member->vectorsAdded(count);
}

void DvnHybPR::coVectorsAdded(int count) {
  for (DvnPricer* member : members()) member->coVectorsAdded(count);
}

}  // namespace dorvan
