#include "dorvan/pricing/autopr.h"

#include <utility>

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

// Computed weights cost a solve for each basis position, and are often wasted: the solver prepares its pricer twice
// before a pass, and the first choice of a new solve returns to Devex.
void DvnAutoPR::prepareForType(AlgorithmType type) {
  if (!steepActive) return devexPricer.prepareForType(type);
  steepExPricer.announceRestart();
  steepRestartDue = true;
}

void DvnAutoPR::prepareForRepresentation(Representation representation) {
  steepExPricer.prepareForRepresentation(representation);
  devexPricer.prepareForRepresentation(representation);
}

int DvnAutoPR::chooseLeaving() {
  prepareChoice(AlgorithmType::LEAVE);
  return active().chooseLeaving();
}

DvnId DvnAutoPR::chooseEntering() {
  prepareChoice(AlgorithmType::ENTER);
  return active().chooseEntering();
}

void DvnAutoPR::prepareChoice(AlgorithmType type) {
  if (steepActive != (solver->iterations() >= switchThreshold)) {
    steepActive = !steepActive;
    prepareForType(type);
    log(solver->messageOut, DvnOut::NORMAL, " --- active pricer: ", active().name(), '\n');
  }
  if (std::exchange(steepRestartDue, false) && steepActive) steepExPricer.restart(type);
}

}  // namespace dorvan
