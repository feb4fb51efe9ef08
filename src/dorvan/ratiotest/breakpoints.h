#pragma once

#include <cassert>

#include "dorvan/support/memory.h"

namespace dorvan {

class BoundedVector;

/// A length of step at which one entry reaches its bound.
struct FlipBreakpoint {
  enum Source { FVEC = -1, PVEC = 0, COPVEC = 1 };

  double val = 0;    ///< the length, with the bound widened by the tolerance; positive in either direction
  double pivot = 0;  ///< the magnitude of the delta entry
  int index = -1;    ///< in the source vector; -1 once the breakpoint is dropped
  Source source = PVEC;
};

/// The breakpoints of one ratio test, handed out by increasing length. A test collects many and usually takes one or
/// two, so no more of them are put in order than it asks for.
class BreakpointList {
public:
  void clear() { count = taken = scans = 0; }
  /// Adds those of the listed entries that move by more than `zeroEpsilon` per unit towards a finite bound.
  void collectBreakpoints(const BoundedVector& side, FlipBreakpoint::Source source, double tolerance,
                          double zeroEpsilon);

  bool hasNext() const { return taken < count; }
  /// The nearest breakpoint not yet taken. The reference is good until the next collection.
  FlipBreakpoint& takeNext();
  /// Of the breakpoints not yet taken, forgets those whose pivot is no larger.
  void keepPivotsAbove(double pivot);

  int takenCount() const { return taken; }
  /// The k-th breakpoint taken.
  const FlipBreakpoint& operator[](int k) const {
    assert(k >= 0 && k < taken);
    return points[k];
  }

private:
  Array<FlipBreakpoint> points;  ///< the taken ones in order, then the others up to `count`, then spare room
  int count = 0;
  int taken = 0;
  int scans = 0;  ///< linear searches since the untaken ones last changed; after a few they are kept as a heap
};

}  // namespace dorvan
