#pragma once

#include <iosfwd>

namespace dorvan {

/// How many rows or columns have which finite limits. The first three counts overlap.
struct LimitCounts {
  int both = 0;
  int lower = 0;
  int upper = 0;
  int none = 0;
};

/// The figures by which the statistics describe an LP.
struct ProblemShape {
  int rows = 0;
  int cols = 0;
  int nonzeros = 0;
  double minAbsValue = 0.0;  ///< of the unscaled entries
  double maxAbsValue = 0.0;
  LimitCounts bounds;
  LimitCounts sides;
};

/// Writes one line per figure, in the stream's present notation.
std::ostream& operator<<(std::ostream& stream, const ProblemShape& shape);

}  // namespace dorvan
