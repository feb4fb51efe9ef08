/*
 * Keeps the limits, objectives and exponents of rows or columns in step with the sparse vectors
 * held by the base class. An append adds the vector first, then fits the four arrays to the new
 * member count and fills the new places. A removal lets the base class renumber the members, moves
 * the values to match, and only then cuts the arrays.
 */
#include "dorvan/lp/lpsets.h"

#include <cassert>
#include <span>
#include <utility>

#include "dorvan/lp/powers.h"

namespace dorvan {

namespace {

constexpr double SLOT_GROWTH = 1.1;
constexpr double POOL_GROWTH = 1.2;

}  // namespace

template <class R>
LPVectorSet<R>::LPVectorSet(DvnId::Kind kind, int maxMembers, int maxNonzeros)
    : SVSetBase<R>(maxMembers, maxNonzeros, SLOT_GROWTH, POOL_GROWTH), kind(kind) {}

// The values are taken by copy because growing the arrays may move the element that a caller's
// reference points to.
template <class R>
SlotKey LPVectorSet<R>::append(R lower, const SVectorBase<R>& vector, R upper, R objective, int exponent) {
  SlotKey key;
  this->addVector(key, vector);
  return completeLastMember(std::move(lower), std::move(upper), std::move(objective), exponent);
}

template <class R>
void LPVectorSet<R>::appendAll(const LPVectorSet& other) {
  // Appending a set to itself needs a copy, since the loop bound below would grow with the set: 3
  // members would become 6, and k = 5 would write at index 8.
  if (&other == this) return appendAll(LPVectorSet(other));

  const int first = this->memberCount();
  this->addAll(other);
  fitValuesToMembers();
  for (int k = 0; k < other.memberCount(); ++k) {
    lowerLimits[first + k] = other.lowerLimits[k];
    upperLimits[first + k] = other.upperLimits[k];
    objectives[first + k] = other.objectives[k];
    scaleExponents[first + k] = other.scaleExponents[k];
  }
}

template <class R>
void LPVectorSet<R>::extendTo(int count) {
  while (this->memberCount() < count) {
    this->newVector(0);
    completeLastMember(R(0), R(infinity), R(0), 0);
  }
}

template <class R>
void LPVectorSet<R>::reserve(int count) {
  if (count <= this->maxVectors()) return;
  this->setMaxVectors(count);
  for (DVectorBase<R>* values : {&lowerLimits, &upperLimits, &objectives}) values->setCapacity(count);
  scaleExponents.setCapacity(count);
}

template <class R>
void LPVectorSet<R>::removeAt(int k) {
  // The base class goes first, so that memberCount() is then the old index of the last member.
  // Removing member 1 of 5 leaves 4, and the values at 4 move to 1.
  SVSetBase<R>::removeAt(k);
  moveValues(this->memberCount(), k);
  fitValuesToMembers();
}

template <class R>
void LPVectorSet<R>::removeMarked(int perm[]) {
  const int oldCount = this->memberCount();
  SVSetBase<R>::removeMarked(std::span(perm, oldCount));
  // The base class has replaced the entries of `perm` by new indices, none above the old one, so
  // ascending order overwrites no value still to be moved. With the middle one of 3 members
  // removed, the values at 2 move to 1.
  for (int k = 0; k < oldCount; ++k)
    if (perm[k] >= 0) moveValues(k, perm[k]);
  fitValuesToMembers();
}

template <class R>
void LPVectorSet<R>::makeEmpty(int minNewSize) {
  this->removeAll(minNewSize);
  fitValuesToMembers();
}

// The reference holds only until entries move, as they may in appendEntry().
template <class R>
Nonzero<R>& LPVectorSet<R>::entryOf(int k, int index) {
  SVectorBase<R>& vector = this->memberAt(k);
  const int position = vector.positionOf(index);
  assert(position >= 0);
  return vector.entryAt(position);
}

template <class R>
void LPVectorSet<R>::removeEntry(int k, int index) {
  SVectorBase<R>& vector = this->memberAt(k);
  vector.removeEntry(vector.positionOf(index));
}

// With row exponent 2 and column exponent -1, an entry 3 becomes 3 * 2^(2 - 1) = 6. The row's
// limit 12 becomes 48 and the column's limit 4 becomes 8, so 3 * 4 = 12 turns into 6 * 8 = 48 and
// still holds.
template <class R>
void LPVectorSet<R>::applyScaling(int k, const PodArray<int>& otherExponents, int direction) {
  for (Nonzero<R>& entry : this->memberAt(k))
    entry.value = timesPowerOfTwo(entry.value, direction * (scaleExponents[k] + otherExponents[entry.index]));

  const int exponent = direction * limitExponent(k);
  lowerLimits[k] = limitTimesPowerOfTwo(lowerLimits[k], exponent);
  upperLimits[k] = limitTimesPowerOfTwo(upperLimits[k], exponent);
  objectives[k] = timesPowerOfTwo(objectives[k], -exponent);
}

template <class R>
SlotKey LPVectorSet<R>::completeLastMember(R lower, R upper, R objective, int exponent) {
  fitValuesToMembers();
  const int k = this->memberCount() - 1;
  lowerLimits[k] = std::move(lower);
  upperLimits[k] = std::move(upper);
  objectives[k] = std::move(objective);
  scaleExponents[k] = exponent;
  return this->keyAt(k);
}

// When the set shrinks, values to be kept must have been moved below the new count before this
// call.
template <class R>
void LPVectorSet<R>::fitValuesToMembers() {
  const int count = this->memberCount();
  lowerLimits.setDimension(count, false);
  upperLimits.setDimension(count, false);
  objectives.setDimension(count, false);
  scaleExponents.resize(count);
}

template <class R>
void LPVectorSet<R>::moveValues(int from, int to) {
  // Moving a value onto itself could lose it.
  if (from == to) return;
  lowerLimits[to] = std::move(lowerLimits[from]);
  upperLimits[to] = std::move(upperLimits[from]);
  objectives[to] = std::move(objectives[from]);
  scaleExponents[to] = scaleExponents[from];
}

template class LPVectorSet<double>;
template class LPVectorSet<Rational>;

}  // namespace dorvan
