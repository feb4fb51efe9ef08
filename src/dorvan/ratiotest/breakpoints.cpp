#include "dorvan/ratiotest/breakpoints.h"

#include <algorithm>
#include <tuple>

#include "dorvan/ratiotest/boundedvector.h"

namespace dorvan {
namespace {

/// Building a heap costs about as much as this many linear searches.
constexpr int scansBeforeHeap = 4;

/// A total order, so that the pivots do not depend on how the standard library builds its heaps.
struct BreakpointCompare {
  bool operator()(const FlipBreakpoint& a, const FlipBreakpoint& b) const {
    if (a.val != b.val) return a.val > b.val;
    return std::tie(a.source, a.index) > std::tie(b.source, b.index);
  }
};

}  // namespace

void BreakpointList::collectBreakpoints(const BoundedVector& side, FlipBreakpoint::Source source, double tolerance,
                                        double zeroEpsilon) {
  assert(taken == 0);
  const std::span<const int> listed = side.listed();
  if (const std::size_t needed = count + listed.size(); points.size() < needed) points.resize(2 * needed);

  // About half of the entries qualify, at random. Writing all and advancing past those costs less than a branch.
  const BoundedVector local = side;
  FlipBreakpoint* next = points.data() + count;
  local.forEachListed([&](int i) {
    const Motion motion = local.motion(i);
    *next = {motion.widenedRatio(tolerance), motion.pivot, i, source};
    next += motion.isBounded & (motion.pivot > zeroEpsilon);
  });
  count = static_cast<int>(next - points.data());
}

FlipBreakpoint& BreakpointList::takeNext() {
  assert(hasNext());
  FlipBreakpoint* const first = points.data() + taken;
  FlipBreakpoint* const last = points.data() + count;
  if (scans < scansBeforeHeap) {
    FlipBreakpoint* nearest = first;
    double least = first->val;
    for (FlipBreakpoint* point = first + 1; point != last; ++point) {
      if (point->val < least) [[unlikely]] {
        nearest = point;
        least = point->val;
      }
    }
    std::swap(*first, *nearest);
  } else {
    // The heap is laid out backwards from the end, so that each pop lands next to the breakpoints already taken.
    const std::reverse_iterator top(last), bottom(first);
    if (scans == scansBeforeHeap) std::make_heap(top, bottom, BreakpointCompare());
    std::pop_heap(top, bottom, BreakpointCompare());
  }
  ++scans;
  ++taken;
  return *first;
}

void BreakpointList::keepPivotsAbove(double pivot) {
  FlipBreakpoint* next = points.data() + taken;
  for (const FlipBreakpoint point : std::span(next, points.data() + count)) {
    *next = point;
    next += point.pivot > pivot;
  }
  count = static_cast<int>(next - points.data());
  scans = 0;
}

}  // namespace dorvan
