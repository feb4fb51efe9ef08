#include "dorvan/pricing/autopr.h"

#include "dorvan/simplex/solver.h"

namespace dorvan {

void DvnAutoPR::attachSolver(DvnSolver* newSolver) {
  steepExPricer.attachSolver(newSolver);
  devexPricer.attachSolver(newSolver);
  solver = newSolver;
  if (solver != nullptr) prepareForType(solver->algorithmType);
}

void DvnAutoPR::detachSolver() {
  steepExPricer.detachSolver();
  devexPricer.detachSolver();
  solver = nullptr;
}

void DvnAutoPR::setTolerance(double value) {
  steepExPricer.setTolerance(value);
  devexPricer.setTolerance(value);
  pricingTolerance = value;
}

void DvnAutoPR::prepareForRepresentation(Representation representation) {
  steepExPricer.prepareForRepresentation(representation);
  devexPricer.prepareForRepresentation(representation);
}

int DvnAutoPR::chooseLeaving() {
  switchIfDue(AlgorithmType::LEAVE);
  return active().chooseLeaving();
}

DvnId DvnAutoPR::chooseEntering() {
  switchIfDue(AlgorithmType::ENTER);
  return active().chooseEntering();
}

void DvnAutoPR::switchIfDue(AlgorithmType type) {
  const bool isLongSolve = solver->iterations() >= switchThreshold;
  if (steepActive == isLongSolve) return;
  steepActive = isLongSolve;
  active().prepareForType(type);
  log(solver->messageOut, DvnOut::NORMAL, " --- active pricer: ", active().name(), '\n');
}

}  // namespace dorvan
