#include "dorvan/facade/dorvan.h"

namespace dorvan {

void Dorvan::decompositionSolve() {
  logError("The decomposition dual simplex is not available yet.\n");
  currentStatus = SolverStatus::ERROR;
}

}  // namespace dorvan
