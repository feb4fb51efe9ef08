#pragma once

// A pass: the steps of one algorithm, for as long as its pricer finds candidates. Internal to this folder.

namespace dorvan {

class DvnSolver;

enum class PassEnd {
  PRICED_OUT,  ///< no candidate is left, which is optimal unless bounds are shifted or violated
  STALLED,     ///< no progress for a long time; the other algorithm should try
  STOPPED      ///< the solve is over, and the statuses say why
};

/// Runs the solver's current algorithm. Unless `mayStall`, stalling ends the solve.
PassEnd runPass(DvnSolver& solver, bool mayStall);

}  // namespace dorvan
