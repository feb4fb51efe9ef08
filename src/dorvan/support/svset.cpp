/*
 * Stores many sparse vectors back to back in one array while they are added, grown, moved and
 * removed. A doubly linked list through the slots gives the order of the stretches, which can
 * differ from index order. Requests for room pass through reserveNonzeros(), which trims, compacts
 * or enlarges, guided by a running estimate of the waste. That can move entries, so callers
 * reserve first and take pool pointers afterwards. Leading gap and capacities must add up to the
 * used length, because layOut() rebuilds all pointers from them.
 */
#include "dorvan/support/svset.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>

#include "dorvan/support/rational.h"

namespace dorvan {
namespace {

constexpr int DEFAULT_MEMBERS = 8;
constexpr int DEFAULT_NONZEROS_PER_MEMBER = 8;
/// An emptied pool keeps this much beyond its next contents, so that emptying and refilling does not reallocate.
constexpr int RETAINED_CAPACITY = 10'000;
constexpr int UPDATES_BETWEEN_RECOUNTS = 1'000'000;

int positiveOr(int value, int fallback) { return value > 0 ? value : fallback; }

/// Values compare by their bits, so that -0.0 differs from 0.0 and a NaN equals itself.
bool sameValue(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool sameValue(const Rational& a, const Rational& b) { return a == b; }

template <class R>
int trimmedCapacity(const SVectorBase<R>& member) {
  // With 80 entries in room for 120, headroom is 10 and the result 90. The minimum keeps trimming
  // from enlarging a stretch.
  return std::min(member.capacity(), member.size() + SVSetBase<R>::headroom(member.size()));
}

}  // namespace

template <class R>
SVSetBase<R>::SVSetBase(int maxVectors, int maxNonzeros, double slotGrowth, double poolGrowth)
    : pool_(0, positiveOr(maxNonzeros, DEFAULT_NONZEROS_PER_MEMBER * positiveOr(maxVectors, DEFAULT_MEMBERS)),
            poolGrowth),
      slots_(positiveOr(maxVectors, DEFAULT_MEMBERS)),
      slotGrowth_(slotGrowth) {}

template <class R>
SVSetBase<R>::SVSetBase(const SVSetBase& source) : SVSetBase(DEFAULT_MEMBERS, 1, source.slotGrowth_) {
  *this = source;
}

template <class R>
SVSetBase<R>& SVSetBase<R>::operator=(const SVSetBase& source) {
  if (this == &source) return *this;
  removeAll(source.usedPoolLength());
  // A set without members can still have a used pool, all of it gap: remove the first of two
  // members, then the other. That gap is copied too.
  if (source.memberCount() == 0 && source.usedPoolLength() == 0) return *this;

  pool_ = source.pool_;
  slots_ = source.slots_;
  first_ = source.first_;
  last_ = source.last_;
  // Until this call the copied members still point into the source's pool; only their capacities
  // and order are used here.
  layOut(source.leadingGap());
  return *this;
}

template <class R>
SVSetBase<R>::SVSetBase(SVSetBase&& source) : SVSetBase(1, 1, source.slotGrowth_, source.pool_.growth()) {
  *this = std::move(source);
}

template <class R>
SVSetBase<R>& SVSetBase<R>::operator=(SVSetBase&& source) noexcept {
  std::swap(pool_, source.pool_);
  slots_.swap(source.slots_);
  std::swap(first_, source.first_);
  std::swap(last_, source.last_);
  std::swap(unusedEstimate_, source.unusedEstimate_);
  std::swap(unusedUpdates_, source.unusedUpdates_);
  return *this;
}

template <class R>
bool SVSetBase<R>::sameLayout(const SVSetBase& other) const {
  if (usedPoolLength() != other.usedPoolLength() || leadingGap() != other.leadingGap() ||
      !slots_.sameKeys(other.slots_))
    return false;
  const auto sameEntry = [](const Nonzero<R>& a, const Nonzero<R>& b) {
    return a.index == b.index && sameValue(a.value, b.value);
  };
  // Equal keys make equal slots, so the two walks in pool order meet the same member at each step.
  int slot = first_;
  int otherSlot = other.first_;
  for (; slot != NO_SLOT && slot == otherSlot; slot = slots_.elementInSlot(slot).next) {
    const MemberVector& member = slots_.elementInSlot(slot);
    const MemberVector& otherMember = other.slots_.elementInSlot(slot);
    if (member.capacity() != otherMember.capacity() || member.size() != otherMember.size() ||
        !std::equal(member.begin(), member.end(), otherMember.begin(), sameEntry))
      return false;
    otherSlot = otherMember.next;
  }
  return slot == otherSlot;
}

template <class R>
SVectorBase<R>& SVSetBase<R>::newVector(int capacity) {
  capacity = std::max(capacity, pool_.empty() ? 1 : 0);
  // Room is made before the member is linked, because compacting or enlarging walks all linked
  // members and must not meet one without a stretch.
  reserveNonzeros(capacity, true);
  reserveMembers(1);

  MemberVector& member = *slots_.newSlot();
  member.clear();
  member.setStart(pool_.end());
  member.setCapacity(capacity);
  pool_.insertSlots(pool_.size(), capacity);
  linkAtEnd(member);
  return member;
}

template <class R>
void SVSetBase<R>::addVector(SlotKey& keyOut, const SVectorBase<R>& v) {
  // The built-in <= is unspecified for pointers into different arrays, whereas std::less_equal
  // gives a total order. A vector that merely starts at the pool's end is copied too, which does
  // no harm.
  const std::less_equal<const Nonzero<R>*> notAfter;
  if (notAfter(pool_.begin(), v.data()) && notAfter(v.data(), pool_.end())) {
    // Making room would move `v` from under us.
    const DSVectorBase<R> copy(v);
    newVector(copy.size()) = copy;
  } else {
    newVector(v.size()) = v;
  }
  keyOut = keyAt(memberCount() - 1);
}

template <class R>
void SVSetBase<R>::growVector(SVectorBase<R>& vector, int newCapacity) {
  if (vector.capacity() >= newCapacity) return;
  auto& member = static_cast<MemberVector&>(vector);
  assert(positionOf({.slotIndex = slots_.slotOf(member)}) >= 0);
  if (member.next == NO_SLOT) {
    growInPlace(member, newCapacity);
  } else {
    moveToEnd(member, newCapacity);
  }
}

template <class R>
void SVSetBase<R>::growInPlace(MemberVector& member, int newCapacity) {
  reserveNonzeros(newCapacity - member.capacity(), false);
  // A compaction has just taken the member's spare room if the first request caused one; then more is needed.
  const int extra = newCapacity - member.capacity();
  // Say 64 entries in room for 80 are to get 100: the first request is for 20, but compaction
  // trims the member to 72, so 28 are needed. Compacting again would trim nothing more, so `extra`
  // stays right.
  reserveNonzeros(extra, false);

  const int formerSpare = member.capacity() - member.size();
  pool_.insertSlots(pool_.size(), extra);
  member.setCapacity(newCapacity);
  adjustUnusedCount(-formerSpare);
}

template <class R>
void SVSetBase<R>::moveToEnd(MemberVector& member, int newCapacity) {
  reserveNonzeros(newCapacity, true);
  // Taken only now, because the reservation may replace or compact the pool; the member's own
  // start has then been updated as well.
  Nonzero<R>* start = pool_.end();
  pool_.insertSlots(pool_.size(), newCapacity);
  std::copy(member.begin(), member.end(), start);

  // Must come before the new capacity is set: unlink() hands the member's present capacity, that
  // of the old stretch, to the predecessor.
  unlink(member);
  member.setStart(start);
  member.setCapacity(newCapacity);
  linkAtEnd(member);
  adjustUnusedCount(member.size());
}

template <class R>
void SVSetBase<R>::removeAt(int i) {
  removeVector(slots_.elementAt(i));
  slots_.removeAt(i);
}

template <class R>
void SVSetBase<R>::removeMarked(std::span<int> perm) {
  // Going down from the last index lets members laid out in index order leave from the end of the
  // pool, so that each shortens it instead of leaving its stretch to a predecessor. Slots are
  // freed afterwards, since the links are still needed.
  for (int i = memberCount() - 1; i >= 0; --i) {
    if (perm[i] < 0) removeVector(slots_.elementAt(i));
  }
  slots_.removeMarked(perm);
}

template <class R>
void SVSetBase<R>::removeVector(MemberVector& member) {
  int released = 0;
  if (member.next == NO_SLOT) {
    released = member.capacity();
    pool_.resize(pool_.size() - released);
    // The stretch has just been cut off the pool, so unlink() must find nothing to pass on.
    member.setCapacity(0);
  }
  // A recount must not see the member: it would come out too low, and every further removal would recount again.
  unlink(member);
  adjustUnusedCount(member.size() - released);
}

template <class R>
void SVSetBase<R>::removeAll(int minNewSize) {
  pool_.clear();
  slots_.clear();
  first_ = last_ = NO_SLOT;
  unusedEstimate_ = unusedUpdates_ = 0;
  // With a capacity of 20,000 and 6,000 expected, 10,000 exceeds 6,000 and the pool shrinks to
  // 6,000; a capacity of 15,000 would stay. No member is left whose pointer would need updating.
  if (poolCapacity() - RETAINED_CAPACITY > std::max(minNewSize, 0)) {
    pool_.setCapacity(positiveOr(minNewSize, RETAINED_CAPACITY));
  }
}

template <class R>
void SVSetBase<R>::reserveMembers(int n) {
  if (maxVectors() < memberCount() + n) setMaxVectors(static_cast<int>(maxVectors() * slotGrowth_) + n + 8);
}

template <class R>
void SVSetBase<R>::reserveNonzeros(int n, bool trimLast) {
  const auto shortfall = [&] { return pool_.size() + n - pool_.capacity(); };
  if (shortfall() <= 0) return;

  if (trimLast && last_ != NO_SLOT) {
    MemberVector& last = inSlot(last_);
    const int spare = last.capacity() - trimmedCapacity(last);
    pool_.resize(pool_.size() - spare);
    last.setCapacity(last.capacity() - spare);
    adjustUnusedCount(-spare);
  }
  // Compaction has to promise more than an enlargement by the growth factor would add: with growth
  // 1.5 and capacity 1000, over 500 entries. It may still recover less than estimated, since
  // headroom is kept, so the shortfall is tested again afterwards.
  const bool wasteful = unusedEstimate_ > (pool_.growth() - 1) * pool_.capacity();
  if (shortfall() > 0 && unusedEstimate_ >= shortfall() && wasteful) compactPool();
  if (shortfall() > 0) setPoolCapacity(std::max(static_cast<int>(pool_.capacity() * pool_.growth()), pool_.size() + n));
}

template <class R>
void SVSetBase<R>::setPoolCapacity(int capacity) {
  // Measured first, because leadingGap() subtracts pointers into the pool, and the members'
  // pointers go stale once the buffer is replaced.
  const int gap = leadingGap();
  const int formerCapacity = pool_.capacity();
  pool_.setCapacity(capacity);
  if (pool_.capacity() == formerCapacity) return;
  layOut(gap);
  recountUnused();
}

template <class R>
void SVSetBase<R>::compactPool() {
  Nonzero<R>* start = pool_.begin();
  forEachInPoolOrder([&](MemberVector& member) {
    // Stretches only move towards the front, so the target never lies behind its source and a
    // forward copy is right even where they overlap.
    if (member.begin() != start) std::copy(member.begin(), member.end(), start);
    member.setStart(start);
    member.setCapacity(trimmedCapacity(member));
    start += member.capacity();
  });
  pool_.resize(static_cast<int>(start - pool_.begin()));
  unusedEstimate_ = unusedUpdates_ = 0;
}

template <class R>
template <class Visit>
void SVSetBase<R>::forEachInPoolOrder(Visit visit) {
  // The successor is read after the visit, so a visitor may change starts and capacities but must
  // leave the links alone.
  for (int slot = first_; slot != NO_SLOT; slot = inSlot(slot).next) visit(inSlot(slot));
}

template <class R>
void SVSetBase<R>::linkAtEnd(MemberVector& member) {
  const int slot = slots_.slotOf(member);
  member.previous = last_;
  member.next = NO_SLOT;
  (last_ == NO_SLOT ? first_ : inSlot(last_).next) = slot;
  last_ = slot;
}

template <class R>
void SVSetBase<R>::unlink(MemberVector& member) {
  // Without a predecessor the stretch joins the leading gap, which is not stored but follows from
  // where the new first member starts.
  if (member.previous == NO_SLOT) {
    first_ = member.next;
  } else {
    MemberVector& previous = inSlot(member.previous);
    previous.next = member.next;
    previous.setCapacity(previous.capacity() + member.capacity());
  }
  (member.next == NO_SLOT ? last_ : inSlot(member.next).previous) = member.previous;
}

template <class R>
int SVSetBase<R>::leadingGap() const {
  return first_ == NO_SLOT ? pool_.size() : static_cast<int>(slots_.elementInSlot(first_).data() - pool_.data());
}

template <class R>
void SVSetBase<R>::layOut(int leadingGap) {
  Nonzero<R>* start = pool_.begin() + leadingGap;
  forEachInPoolOrder([&](MemberVector& member) {
    member.setStart(start);
    start += member.capacity();
  });
  assert(start == pool_.end());
}

template <class R>
void SVSetBase<R>::adjustUnusedCount(int delta) {
  unusedEstimate_ += delta;
  // New room counts as filled, so the estimate can fall below zero. Give a first member room for
  // 10 and fill 4: the estimate stays 0, trimming the spare 6 makes it -6, and the recount sets it
  // to 4 - 4 = 0.
  const bool implausible = unusedEstimate_ < 0 || unusedEstimate_ > pool_.size();
  if (++unusedUpdates_ >= UPDATES_BETWEEN_RECOUNTS || implausible) recountUnused();
}

template <class R>
void SVSetBase<R>::recountUnused() {
  unusedEstimate_ = pool_.size();
  forEachInPoolOrder([this](const MemberVector& member) { unusedEstimate_ -= member.size(); });
  unusedUpdates_ = 0;
}

template class SVSetBase<double>;
template class SVSetBase<Rational>;

}  // namespace dorvan
