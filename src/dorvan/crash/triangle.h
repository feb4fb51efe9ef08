#pragma once

#include <cstdint>

#include "dorvan/support/memory.h"
#include "dorvan/support/svector.h"

namespace dorvan {

class DvnSolver;

/// A basis matrix that grows one vector at a time and stays triangular up to negligible entries.
///
/// Each vector added has a pivot at some co-vector and *blocks* the co-vectors of its other entries. A later vector may
/// not pivot at a blocked one, unless that is its only entry. Unit vectors at the co-vectors left without a pivot
/// complete the matrix.
class Triangle {
public:
  explicit Triangle(const DvnSolver& solver);

  /// False when the vector has no pivot that keeps the shape.
  bool tryToAdd(const SVectorBase<double>& vector);
  /// Every co-vector has a pivot or is blocked.
  bool isClosed() const { return remaining == 0; }
  bool hasPivotAt(int coVector) const { return covectorMarks[coVector] == TAKEN; }

private:
  enum Mark : std::uint8_t { FREE, BLOCKED, TAKEN };

  int findPivot(const SVectorBase<double>& vector, double largestEntry) const;
  void mark(int coVector, Mark newMark);

  const DvnSolver& solver;
  Array<Mark> covectorMarks;
  int remaining;  ///< FREE marks
};

}  // namespace dorvan
