#include "dorvan/ratiotest/harrisrt.h"

#include <algorithm>
#include <cmath>

#include "dorvan/ratiotest/boundedvector.h"

namespace dorvan {
namespace {

/// The second pass: the largest pivot among the entries that reach their bound within `maxLength`.
struct PivotSearch {
  double maxLength;
  double zeroPivot;    ///< entries no larger are removed from their delta
  double margin;       ///< a bound that is violated by more is shifted,
  double shiftMargin;  ///< so that this much of the violation remains

  Blocker chosen{-infinity};
  double chosenPivot = 0;
  bool shifted = false;  ///< `maxLength` is out of date

  /// `replaces(pivot, length)` tells whether an entry is better than the one chosen so far.
  template <class Rule>
  void walk(const BoundedVector& side, Rule replaces) {
    SSVectorBase<double>& delta = side.delta();
    for (int k = delta.size() - 1; k >= 0; --k) {
      const int i = delta.indexAt(k);
      const Motion motion = side.motion(i);
      if (motion.pivot <= zeroPivot) {
        delta.zeroListedEntry(k);
      } else if (motion.gap < -margin && side.shiftBoundAhead(i, shiftMargin)) {
        // Rounding can make a bound that was shifted before look violated still. It then stays put and competes below.
        shifted = true;
      } else if (const double length = motion.ratio(); length <= maxLength && replaces(motion.pivot, length)) {
        chosen = {length, &side, i};
        chosenPivot = motion.pivot;
      }
    }
  }
};

/// The two directions are no exact mirror images: they differ in ties, in noise and in how far they shift.
PivotSearch searchEnteringPivot(std::span<const BoundedVector> sides, bool isUp, double maxLength, double epsilon,
                                double margin) {
  PivotSearch search{maxLength, isUp ? epsilon : 0.001 * epsilon, margin, isUp ? margin : 0};
  const auto replaces = [&](double pivot, double) {
    return isUp ? pivot >= search.chosenPivot : pivot > search.chosenPivot;
  };
  for (const BoundedVector& side : sides) search.walk(side, replaces);
  return search;
}

}  // namespace

double DvnHarrisRT::degeneracyMargin() const {
  return solver->cycleCount < solver->maxCycle ? std::max(solver->enterTol, solver->leaveTol) : 0;
}

int DvnHarrisRT::findLeaving(double& val, double /*enterTest*/, bool polish) {
  const double epsilon = solver->epsilon();
  const auto basics = BoundedVector::basics(*solver, val);
  basics.delta().buildIndex();
  if (std::abs(val) <= epsilon) return -1;

  while (true) {
    const Blocker limit = harrisBound(basics, epsilon, boundTolerance, {std::abs(val)});
    if (!limit.found()) return -1;

    PivotSearch search{limit.length, epsilon, degeneracyMargin(), 0};
    search.walk(basics, [&](double pivot, double length) {
      return pivot > search.chosenPivot && length > search.chosen.length - epsilon;
    });
    if (search.shifted) continue;

    if (polish && search.chosen.found() && (search.chosen.isDoubtful() || polishingRefuses(search.chosen.id())))
      return -1;
    val = basics.stepOfLength(search.chosen.length);
    return search.chosen.index;
  }
}

DvnId DvnHarrisRT::findEntering(double& val, int /*leavePos*/, bool polish) {
  const double epsilon = solver->epsilon();
  const BoundedVector sides[] = {BoundedVector::vectors(*solver, val), BoundedVector::coVectors(*solver, val)};
  for (const BoundedVector& side : sides) side.delta().buildIndex();

  double minStability = 1e-4;
  while (std::abs(val) > epsilon) {
    Blocker limit{std::abs(val)};
    for (const BoundedVector& side : sides) limit = harrisBound(side, epsilon, boundTolerance, limit);
    if (!limit.found()) return {};

    const PivotSearch search = searchEnteringPivot(sides, val > 0, limit.length, epsilon, degeneracyMargin());
    if (search.shifted) continue;
    if (!search.chosen.found()) break;
    if (!confirmEntering(search.chosen, limit.length, minStability)) continue;

    if (polish && (search.chosen.isDoubtful() || polishingRefuses(search.chosen.id()))) return {};
    val = search.chosen.side->stepOfLength(search.chosen.motion().ratio());
    return search.chosen.id();
  }
  val = 0;
  return {};
}

bool DvnHarrisRT::confirmEntering(const Blocker& chosen, double maxLength, double& minStability) const {
  const BoundedVector& side = *chosen.side;
  side.refresh(chosen.index);
  if (side.isBasic(chosen.index)) {
    side.delta().zeroEntry(chosen.index);
    return false;
  }
  const Motion motion = chosen.motion();
  if (side.isPvec() && motion.pivot < minStability && motion.gap < boundTolerance) {
    minStability /= 2;
    side.shiftBoundAhead(chosen.index);
    return false;
  }
  return !(motion.ratio() > maxLength);
}

}  // namespace dorvan
