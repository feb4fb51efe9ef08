#pragma once

#include "dorvan/lp/lp.h"

namespace dorvan::bench {

/// Least-cost flows of several goods through one grid of `side` x `side` nodes, whose arcs they share. It is sparse,
/// degenerate and always solvable, has about 7 side^2 rows and 15 side^2 columns, and depends on `side` alone.
DvnLPBase<double> sharedNetwork(int side);

}  // namespace dorvan::bench
