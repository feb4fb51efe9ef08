/*
 * Lets ratio testers refuse polishing pivots by asking the solver they are attached to.
 */
#include "dorvan/simplex/ratiotester.h"

#include "dorvan/simplex/solver.h"

namespace dorvan {

bool DvnRatioTester::polishingRefuses(const DvnId& blocker) const { return solver->polishingWantsBasic(blocker); }

}  // namespace dorvan
