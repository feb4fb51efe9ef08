#include "dorvan/facade/dorvan.h"

namespace dorvan {

void Dorvan::solveExactRational() {
  logError("Exact rational solving is not available yet.\n");
  currentStatus = SolverStatus::ERROR;
}

}  // namespace dorvan
