#include "dorvan/ratiotest/fastrt.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "dorvan/ratiotest/boundedvector.h"

namespace dorvan {
namespace {

constexpr double usualStabilityFloor = 1e-5;
constexpr double deltaUnit = 1e-5;       ///< `currentDelta` changes by multiples of this
constexpr double longPivotShare = 1e-5;  ///< of the largest pivot

/// Phase two: the largest pivot above a threshold among the entries that reach their bound within a length.
struct Selection {
  double maxLength = 0;
  double pivot = 0;  ///< the threshold, then the pivot of `chosen`

  Blocker chosen{};
  double farthestLength = -infinity;  ///< among the entries whose pivot would have done
  double farthestGap = 0;

  void selectPass(const BoundedVector& side) {
    for (const int i : side.listed()) {
      const Motion motion = side.motion(i);
      if (motion.pivot <= pivot || side.isBasic(i)) continue;
      if (const double length = motion.ratio(); length <= maxLength) {
        chosen = {length, &side, i};
        pivot = motion.pivot;
      } else if (length > farthestLength) {
        farthestLength = length;
        farthestGap = motion.gap;
      }
    }
  }
};

}  // namespace

struct DvnFastRT::Search {
  Blocker blocker;
  double maxAbs = 0;  ///< the largest pivot, blocking or not
  bool isUnstable = false;
};

void DvnFastRT::attachSolver(DvnSolver* newSolver) {
  solver = newSolver;
  if (solver != nullptr) prepareForType(solver->algorithmType);
}

void DvnFastRT::setTolerance(double value) {
  DvnRatioTester::setTolerance(value);
  currentDelta = boundTolerance;
}

void DvnFastRT::prepareForType(AlgorithmType newType) {
  type = newType;
  stabilityFloor = usualStabilityFloor;
  currentDelta = boundTolerance;
}

void DvnFastRT::relaxTolerances() {
  stabilityFloor *= 0.95;
  currentDelta += 3e-5;
}

void DvnFastRT::tightenTolerances() {
  if (currentDelta >= boundTolerance + deltaUnit) {
    currentDelta -= deltaUnit;
    if (currentDelta > 1e-4) currentDelta -= 2 * deltaUnit;
  }
  if (stabilityFloor < usualStabilityFloor) {
    stabilityFloor /= 0.9;
    if (stabilityFloor < 1e-6) stabilityFloor /= 0.9;
  }
}

double DvnFastRT::stabilityThreshold(double maxAbs) const {
  return maxAbs < 1000 ? stabilityFloor : maxAbs * stabilityFloor / 1000;
}

bool DvnFastRT::isRetry() const { return type == AlgorithmType::ENTER ? solver->instableEnter : solver->instableLeave; }

int DvnFastRT::findLeaving(double& val, double /*enterTest*/, bool polish) {
  assert(type == AlgorithmType::ENTER);
  if (std::abs(val) <= zeroEpsilon) return -1;

  const BoundedVector sides[] = {BoundedVector::basics(*solver, val)};
  const Search search = findBlocker(sides, std::abs(val));
  if (!search.blocker.found()) {
    // Once the floor has sunk to the level of noise, so have the pivots that it refuses.
    if (search.isUnstable && stabilityFloor > 2 * solver->epsilon()) val = 0;
    return -1;
  }
  const double step = releaseLeave(search.blocker, currentDelta / search.maxAbs, polish);
  if (polish && polishingRefuses(search.blocker.id())) return -1;
  val = step;
  tightenTolerances();
  return search.blocker.index;
}

DvnId DvnFastRT::findEntering(double& val, int /*leavePos*/, bool polish) {
  assert(type == AlgorithmType::LEAVE);
  const BoundedVector sides[] = {BoundedVector::coVectors(*solver, val), BoundedVector::vectors(*solver, val)};
  const Search search = std::abs(val) > zeroEpsilon ? findBlocker(sides, std::abs(val)) : Search{{}, 0, true};
  if (!search.blocker.found()) {
    if (search.isUnstable && stabilityFloor > 2 * zeroEpsilon) val = 0;
    return {};
  }
  search.blocker.side->refresh(search.blocker.index);
  const double step = releaseEnter(search.blocker, currentDelta / search.maxAbs);
  if (polish && polishingRefuses(search.blocker.id())) return {};
  val = step;
  tightenTolerances();
  return search.blocker.id();
}

DvnFastRT::Search DvnFastRT::findBlocker(std::span<const BoundedVector> sides, double maxLength) {
  for (int failures = 0; failures < 2;) {
    Search search{{maxLength}};
    for (const BoundedVector& side : sides) boundPass(side, search);
    if (!search.blocker.found() || isLongPivot(search)) return search;

    const double threshold = (type == AlgorithmType::ENTER ? 100 : 1) * stabilityThreshold(search.maxAbs);
    Selection selection{search.blocker.length, isRetry() ? lowStab : threshold};
    for (const BoundedVector& side : sides) selection.selectPass(side);
    if (selection.chosen.found()) return {selection.chosen, search.maxAbs};

    // A second attempt is worth making only if the wider bounds bring the stable pivots within reach.
    failures += selection.farthestGap < 2 * deltaUnit ? 1 : 2;
    relaxTolerances();
  }
  return {{}, 0, true};
}

void DvnFastRT::boundPass(const BoundedVector& side, Search& search) const {
  side.delta().buildIndex(zeroEpsilon);

  // A copy of its own lets the arrays stay in registers through the loop.
  const BoundedVector local = side;
  const double tolerance = currentDelta;
  Blocker first = search.blocker;
  double maxAbs = search.maxAbs;
  // Few entries set either record, so the status and the other rare conditions are looked at only for those. An
  // entry that neither would set now would set neither later, when the step is no longer and the pivots no smaller.
  const auto setsNoRecord = [&](int i) {
    const Motion motion = local.motion(i);
    return !motion.overshoots(first.length, tolerance) & (motion.pivot <= maxAbs);
  };
  local.forEachListedUnlessSkipped(setsNoRecord, [&](int i) {
    const Motion motion = local.motion(i);
    if (!motion.overshoots(first.length, tolerance) && motion.pivot <= maxAbs) [[likely]]
      return;
    if (motion.pivot <= zeroEpsilon || local.isBasic(i)) return;
    maxAbs = std::max(maxAbs, motion.pivot);
    if (const double length = motion.widenedRatio(tolerance); motion.isBounded && length < first.length)
      first = {length, &side, i};
  });
  search.blocker = first;
  search.maxAbs = maxAbs;
}

bool DvnFastRT::isLongPivot(const Search& search) const {
  const double pivot = search.blocker.motion().pivot;
  const double needed = longPivotShare * search.maxAbs;
  return type == AlgorithmType::ENTER ? pivot > needed : pivot >= needed;
}

double DvnFastRT::releaseLeave(const Blocker& chosen, double degenEps, bool polish) {
  const BoundedVector& basics = *chosen.side;
  const int i = chosen.index;
  if (basics.upper(i) <= basics.lower(i)) {
    // One bound moves out as far as the other moves in, so the total shift stays; unshifting measures it afresh.
    if (!polish) basics.lower(i) = basics.upper(i) = basics.value(i);
    return 0;
  }
  const double length = chosen.motion().ratio();
  if (length >= -degenEps) return basics.stepOfLength(length);
  // A boxed variable in ROW leaves with its two dual bounds equal, which a shift of one of them would break.
  if (!polish && solver->dualStatusOf(chosen.id()) != VectorStatus::DUAL_AT_BOTH) basics.shiftBoundAhead(i);
  return 0;
}

double DvnFastRT::releaseEnter(const Blocker& chosen, double degenEps) {
  const BoundedVector& side = *chosen.side;
  const int i = chosen.index;
  if (side.upper(i) == side.lower(i)) {
    solver->totalShift += std::abs(side.value(i) - side.upper(i));
    side.lower(i) = side.upper(i) = side.value(i);
    return 0;
  }
  const double length = chosen.motion().ratio();
  if (length >= -degenEps) return side.stepOfLength(length);
  side.shiftBoundAhead(i);
  return 0;
}

}  // namespace dorvan
