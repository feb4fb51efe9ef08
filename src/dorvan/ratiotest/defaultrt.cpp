/*
 * Lets the first blocking entry end the step, with `val` both limiting the search and receiving
 * the final step. A refusal returns before `val` is written, so the caller's value stands.
 */
#include "dorvan/ratiotest/defaultrt.h"

#include <algorithm>
#include <cmath>

#include "dorvan/ratiotest/boundedvector.h"

namespace dorvan {

int DvnDefaultRT::findLeaving(double& val, double /*enterTest*/, bool polish) {
  const auto basics = BoundedVector::basics(*solver, val);
  basics.delta().buildIndex();
  const Blocker first = harrisBound(basics, solver->epsilon(), boundTolerance, {std::abs(val)});
  if (!first.found() || (polish && (first.isDoubtful() || polishingRefuses(first.id())))) return -1;

  // An entry already past its bound has a negative ratio, say -0.002, and gives a step of 0.
  val = basics.stepOfLength(std::max(first.motion().ratio(), 0.0));
  return first.index;
}

DvnId DvnDefaultRT::findEntering(double& val, int /*leavePos*/, bool polish) {
  const BoundedVector sides[] = {BoundedVector::vectors(*solver, val), BoundedVector::coVectors(*solver, val)};
  for (const BoundedVector& side : sides) side.delta().buildIndex();

  while (true) {
    Blocker first{std::abs(val)};
    for (const BoundedVector& side : sides) first = harrisBound(side, solver->epsilon(), boundTolerance, first);
    if (!first.found()) return {};
    // Clearing the basic entry and starting over is needed because its length has already cut the
    // limit for the others.
    if (first.side->isBasic(first.index)) {
      first.side->delta().zeroEntry(first.index);
      continue;
    }
    if (polish && (first.isDoubtful() || polishingRefuses(first.id()))) return {};
    val = first.side->stepOfLength(first.motion().ratio());
    return first.id();
  }
}

}  // namespace dorvan
