/*
 * Gathers the lengths at which dual entries reach their bounds, passes them in increasing order
 * while the slope stays positive, and ends the step at one whose pivot is acceptable. The
 * breakpoints before that end are flipped together, and the correction goes to the solver as a
 * third system. An empty optional from the shared search hands the decision to `DvnFastRT`,
 * whereas a blocker without an entry is itself the answer. Positions in the breakpoint list carry
 * the result between stages, so the list must stay as taken until the flips are done.
 */
#include "dorvan/ratiotest/boundflippingrt.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "dorvan/ratiotest/boundedvector.h"

namespace dorvan {
namespace {

constexpr int allowancePeriod = 100;  ///< iterations
constexpr int manyFlips = 10;
constexpr int maxRelaxations = 2;

FlipBreakpoint::Source sourceOf(const BoundedVector& side) {
  return side.isFvec() ? FlipBreakpoint::FVEC : side.isPvec() ? FlipBreakpoint::PVEC : FlipBreakpoint::COPVEC;
}

/// The sides are `Fvec` alone, or `Pvec` and `CoPvec`.
const BoundedVector& sideOf(std::span<const BoundedVector> sides, const FlipBreakpoint& breakpoint) {
  // Relies on `findEntering` building its array with the vectors first and the co-vectors last; a
  // single side is the front.
  return breakpoint.source == FlipBreakpoint::COPVEC ? sides.back() : sides.front();
}

/// The LP's own bounds of a column or sides of a row.
struct Limits {
  Limits(const DvnSolver& solver, const DvnId& id) {
    const int index = solver.indexOf(id);
    lower = id.isRow() ? solver.lhsAt(index) : solver.lowerAt(index);
    upper = id.isRow() ? solver.rhsAt(index) : solver.upperAt(index);
  }
  double range() const { return upper - lower; }

  double lower = 0;
  double upper = 0;
};

// A dropped breakpoint keeps its place and its `val` in the list, so later loops have to check for
// a negative index. Clearing the delta entry keeps it out of the next collection.
bool dropIfBasic(const BoundedVector& side, FlipBreakpoint& breakpoint) {
  if (!side.isBasic(breakpoint.index)) return false;
  side.delta().zeroEntry(breakpoint.index);
  breakpoint.index = -1;
  return true;
}

void warnOfStatus(const DvnSolver& solver, const BoundedVector& side, const FlipBreakpoint& breakpoint) {
  const int i = breakpoint.index;
  const DvnId id = side.id(i);
  const Limits limits(solver, id);
  const char* const text = side.isPvec()    ? "PVEC unexpected status: "
                           : !side.isFvec() ? "COPVEC unexpected status: "
                           : id.isRow()     ? "unexpected basis status: "
                                            : "FVEC unexpected status: ";
  log(solver.messageOut, DvnOut::WARNING, text, solver.statusOf(id), " index: ", i, " val: ", side.value(i),
      " upd: ", side.delta()[i], " lower: ", limits.lower, " upper: ", limits.upper, " bp.val: ", breakpoint.val, '\n');
}

}  // namespace

DvnBoundFlippingRT& DvnBoundFlippingRT::operator=(const DvnBoundFlippingRT& other) {
  if (this == &other) return *this;
  DvnFastRT::operator=(other);
  flipRowBounds = other.flipRowBounds;
  flipAllowance = 1;
  relaxations = 0;
  return *this;
}

int DvnBoundFlippingRT::findLeaving(double& val, double enterTest, bool polish) {
  assert(type == AlgorithmType::ENTER);
  if (solver->enterIterations % allowancePeriod == 0) flipAllowance = 1;
  if (flipRowBounds && solver->representation == Representation::ROW && !polish && flipAllowance > 0) {
    const BoundedVector sides[] = {BoundedVector::basics(*solver, val)};
    // A test value of exactly zero gives way to the stored instable one. If that is zero too, the
    // long step is declined and the fast test runs.
    const double slope = std::abs(enterTest != 0 ? enterTest : solver->instableEnterValue);
    if (const auto blocker = takeLongStep(sides, val, slope)) return blocker->index;
  }
  return DvnFastRT::findLeaving(val, enterTest, polish);
}

DvnId DvnBoundFlippingRT::findEntering(double& val, int leavePos, bool polish) {
  assert(type == AlgorithmType::LEAVE);
  if (solver->leaveIterations % allowancePeriod == 0) flipAllowance = 1;
  if (solver->representation == Representation::COLUMN && !polish && flipAllowance > 0) {
    const BoundedVector sides[] = {BoundedVector::vectors(*solver, val), BoundedVector::coVectors(*solver, val)};
    const double test = solver->theCoTest[leavePos];
    const double slope = std::abs(test != 0 ? test : solver->instableLeaveValue);
    if (const auto blocker = takeLongStep(sides, val, slope)) return blocker->id();
  }
  return DvnFastRT::findEntering(val, leavePos, polish);
}

std::optional<Blocker> DvnBoundFlippingRT::takeLongStep(Sides sides, double& val, double slope) {
  if (!(slope > 0)) return std::nullopt;

  while (true) {
    breakpointList.clear();
    for (const BoundedVector& side : sides) {
      side.delta().buildIndex();
      breakpointList.collectBreakpoints(side, sourceOf(side), currentDelta, zeroEpsilon);
    }
    if (!breakpointList.hasNext()) return Blocker();

    double largestPivot = 0;
    if (passBreakpoints(sides, slope, largestPivot) > boundTolerance) {
      // Even all flips together leave a violation. The LP is probably infeasible, which short steps will prove.
      flipAllowance -= 0.5;
      return std::nullopt;
    }
    // Read before the search beyond takes more breakpoints. If passing took positions 0 to 3 and
    // the end is 5, the minimum below is 3, so 0, 1 and 2 are flipped and 3 is not.
    const int lastPassed = breakpointList.takenCount() - 1;
    if (const int end = chooseStableBreakpoint(sides, largestPivot); end >= 0) {
      const Blocker blocker{0, &sideOf(sides, breakpointList[end]), breakpointList[end].index};
      // The step in which the largest pivot moves its entry by `currentDelta`: 0.001 over a pivot
      // of 10 gives 0.0001. It is computed before `finishLongStep` can tighten that tolerance.
      const double degenEps = currentDelta / largestPivot;
      val = type == AlgorithmType::ENTER ? releaseLeave(blocker, degenEps, false) : releaseEnter(blocker, degenEps);
      finishLongStep(sides, std::min(end, lastPassed));
      return blocker;
    }

    // The count outlives the call: once two relaxations are spent, a search without a stable pivot
    // gives up at once until some long step succeeds.
    if (relaxations >= maxRelaxations) {
      val = 0;
      return Blocker();
    }
    relaxTolerances();
    ++relaxations;
  }
}

double DvnBoundFlippingRT::passBreakpoints(Sides sides, double slope, double& largestPivot) {
  while (slope > 0 && breakpointList.hasNext()) {
    FlipBreakpoint& breakpoint = breakpointList.takeNext();
    const BoundedVector& side = sideOf(sides, breakpoint);
    if (dropIfBasic(side, breakpoint)) continue;
    // From a slope of 5, a range of 2 with a pivot of 1.5 leaves 2; a range of 1 with a pivot of 3
    // then gives -1 and ends the walk. An infinite range ends it at once.
    slope -= Limits(*solver, side.id(breakpoint.index)).range() * breakpoint.pivot;
    largestPivot = std::max(largestPivot, breakpoint.pivot);
  }
  return slope;
}

int DvnBoundFlippingRT::chooseStableBreakpoint(Sides sides, double& largestPivot) {
  const int lastPassed = breakpointList.takenCount() - 1;
  const int beyond = searchBeyond(sides, largestPivot);
  // Has to follow the search, which may raise `largestPivot`. Below 1000 the threshold is the
  // plain floor; at 2000 it is twice the floor.
  const double threshold = isRetry() ? lowStab : stabilityThreshold(largestPivot);
  if (beyond >= 0) return largestPivot > threshold ? beyond : -1;

  // For passed pivots 4, 0.5 and 1e-7 and a threshold of 1e-5, LEAVE ends at 0.5, the latest that
  // will do, while ENTER goes back to 4.
  const double minPivot = type == AlgorithmType::ENTER ? largestPivot : threshold;
  for (int k = lastPassed; k >= 0; --k) {
    const FlipBreakpoint& breakpoint = breakpointList[k];
    if (breakpoint.index < 0) continue;
    sideOf(sides, breakpoint).refresh(breakpoint.index);
    if (breakpoint.pivot >= minPivot) return k;
  }
  return -1;
}

int DvnBoundFlippingRT::searchBeyond(Sides sides, double& largestPivot) {
  const double reach = breakpointList[breakpointList.takenCount() - 1].val;
  int best = -1;
  breakpointList.keepPivotsAbove(largestPivot);
  while (breakpointList.hasNext()) {
    FlipBreakpoint& breakpoint = breakpointList.takeNext();
    const BoundedVector& side = sideOf(sides, breakpoint);
    if (dropIfBasic(side, breakpoint)) continue;

    // This is the ratio of a positive step. In a negative one it is infinite unless the entry is fixed.
    const int i = breakpoint.index;
    side.refresh(i);
    const double delta = side.delta()[i];
    const double ratio = ((delta > 0 ? side.upper(i) : side.lower(i)) - side.value(i)) / delta;
    // A hit raises the bar for the rest: with a largest pivot of 2 and pivots 3, 5 and 4 waiting,
    // taking 3 keeps 5 and 4, and taking 5 leaves none.
    if (ratio <= reach) {
      best = breakpointList.takenCount() - 1;
      largestPivot = breakpoint.pivot;
      breakpointList.keepPivotsAbove(largestPivot);
    } else if (type == AlgorithmType::LEAVE && ratio > reach + boundTolerance) {
      break;
    }
  }
  return best;
}

void DvnBoundFlippingRT::finishLongStep(Sides sides, int passed) {
  relaxations = 0;
  tightenTolerances();
  if (passed > 0 && breakpointList[passed].val > currentDelta) {
    solver->lastBoundFlips = flipPassedBounds(sides, passed);
    flipAllowance = solver->lastBoundFlips >= manyFlips ? 1 : flipAllowance - 0.05;
  } else {
    solver->lastBoundFlips = 0;
    flipAllowance -= 0.1;
  }
}

int DvnBoundFlippingRT::flipPassedBounds(Sides sides, int count) {
  for (SSVectorBase<double>* vector : {&flipRhs, &flipUpdate}) {
    vector->zeroAll();
    vector->setDimension(solver->dimension());
  }
  int flips = 0;
  for (int k = 0; k < count; ++k)
    if (const FlipBreakpoint& breakpoint = breakpointList[k]; breakpoint.index >= 0)
      flips += flip(sideOf(sides, breakpoint), breakpoint);
  if (flips == 0) return 0;

  // The solver receives pointers to members, so this object must neither go away nor flip again
  // before the third system is solved. Without flips the slots are not touched.
  const bool isColumn = solver->representation == Representation::COLUMN;
  solver->primalRhs() -= flipRhs;
  (isColumn ? solver->solve3Result : solver->coSolve3Result) = &flipUpdate;
  (isColumn ? solver->solve3Rhs : solver->coSolve3Rhs) = &flipRhs;
  return flips;
}

bool DvnBoundFlippingRT::flip(const BoundedVector& side, const FlipBreakpoint& breakpoint) {
  using enum VectorStatus;
  const int i = breakpoint.index;
  const DvnId id = side.id(i);
  VectorStatus& status = solver->descriptor.statuses(id.kind())[solver->indexOf(id)];
  if (status != PRIMAL_AT_LOWER && status != PRIMAL_AT_UPPER) {
    warnOfStatus(*solver, side, breakpoint);
    return false;
  }
  const bool toUpper = status == PRIMAL_AT_LOWER;
  status = toUpper ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER;

  // The dual value, bounded on one side, becomes bounded on the other. In ROW that bound is 0 but for a shift, which
  // is mirrored so that it still points outward.
  const bool becomesUpper = toUpper == side.isPvec();
  // A PVEC entry going from lower to upper with dual bounds 3 and infinity ends with -infinity and
  // 3. An FVEC entry doing the same with an upper bound of 0.01 ends with a lower bound of -0.01.
  const double oldBound = becomesUpper ? side.lower(i) : side.upper(i);
  const double newBound = side.isFvec() ? -oldBound : oldBound;
  side.lower(i) = becomesUpper ? -infinity : newBound;
  side.upper(i) = becomesUpper ? newBound : infinity;

  // The range is finite here: an infinite one uses up the slope, which makes its breakpoint the
  // last passed, and that one is never flipped.
  const double range = Limits(*solver, id).range();
  const double move = toUpper ? range : -range;
  if (side.isPvec())
    flipRhs.addScaled(move, solver->vectorSet().memberAt(i));
  else
    flipRhs.addScaled(-move, solver->unitVectors[i]);
  if (!side.isFvec()) solver->adjustNonbasicValue(move * newBound);
  return true;
}

}  // namespace dorvan
