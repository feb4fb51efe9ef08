#pragma once

#include "dorvan/lp/lp.h"

namespace dorvan::test {

/// What is planted in a random LP. All kinds but ANY have exactly one right status.
enum class LpKind {
  ANY,         ///< nothing: it may be solvable, infeasible, unbounded, or infeasible with an improving ray
  SOLVABLE,    ///< an optimum
  DEGENERATE,  ///< an optimum at which most limits are tight and most multipliers are 0
  INFEASIBLE,  ///< a contradiction in one further row; the dual is feasible
  UNBOUNDED    ///< a feasible point and an improving ray
};

struct LpShape {
  int rows = 0;
  int cols = 1;
  double density = 0.5;
};

/// An LP with small integer data, of either sense, with free, one-sided, boxed and fixed columns and rows. Limits are
/// never crossed. The same arguments give the same LP on every platform.
DvnLPBase<double> randomLp(unsigned seed, LpKind kind, const LpShape& shape);

/// The same with a random shape of 0 to 8 rows and 1 to 8 columns.
DvnLPBase<double> randomLp(unsigned seed, LpKind kind);

/// Consecutive seeds go through all kinds.
inline LpKind kindOfSeed(unsigned seed) { return static_cast<LpKind>(seed % 5); }
inline DvnLPBase<double> randomLp(unsigned seed) { return randomLp(seed, kindOfSeed(seed)); }

}  // namespace dorvan::test
