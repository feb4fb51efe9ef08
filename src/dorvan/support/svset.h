#pragma once

#include <span>

#include "dorvan/support/podarray.h"
#include "dorvan/support/slotset.h"
#include "dorvan/support/svector.h"

namespace dorvan {

/// Many sparse vectors, such as the rows of a matrix, in one pool of nonzeros. A member is addressed by its index,
/// which changes when others are removed, or by its SlotKey, which does not.
///
/// Each member owns a stretch of the pool, as long as its capacity. The stretches follow each other without gaps and
/// the last one ends at the used length; only before the first can a gap lie:
///
///     | gap | a a a . | c c . . . . | b b b |     free     |
///     0                           usedPoolLength()    poolCapacity()
///
/// The last member grows in place. Any other moves to the end and leaves its stretch to its predecessor. When the
/// pool is full it is compacted if the estimated waste is large, and enlarged otherwise. These rules are visible in
/// results: the used length chooses the form of a product, and with it the order in which pivots are considered.
///
/// Whatever adds or grows a member invalidates pointers to the entries of all members, and may take back the spare
/// room of the others: fill a member, or claim the room with setSize(), before making room in the next one. Adding
/// a member also invalidates references to members.
template <class R>
class SVSetBase {
public:
  SVSetBase() : SVSetBase(-1) {}
  /// Sizes of 0 or less mean room for 8 members and for 8 nonzeros per member.
  explicit SVSetBase(int maxVectors, int maxNonzeros = -1, double slotGrowth = 1.1, double poolGrowth = DEFAULT_GROWTH);

  /// A copy has the same keys and the same pool layout, gaps included.
  SVSetBase(const SVSetBase& source);
  SVSetBase& operator=(const SVSetBase& source);
  /// A move exchanges the contents, so it takes constant time and leaves `source` a sound set.
  SVSetBase(SVSetBase&& source);
  SVSetBase& operator=(SVSetBase&& source) noexcept;

  /// A copy in the other number type is packed, and its slots are numbered afresh.
  template <class S>
  explicit SVSetBase(const SVSetBase<S>& source) : SVSetBase(-1, 1, source.slotGrowth()) {
    *this = source;
  }
  template <class S>
  SVSetBase& operator=(const SVSetBase<S>& source) {
    removeAll(source.usedPoolLength());
    addAll(source);
    return *this;
  }

  int memberCount() const { return slots_.size(); }
  SVectorBase<R>& memberAt(int i) { return slots_.elementAt(i); }
  const SVectorBase<R>& memberAt(int i) const { return slots_.elementAt(i); }
  SVectorBase<R>& memberOf(const SlotKey& key) { return slots_.elementOf(key); }
  const SVectorBase<R>& memberOf(const SlotKey& key) const { return slots_.elementOf(key); }
  SlotKey keyAt(int i) const { return slots_.keyAt(i); }
  /// The member's index; negative when the key names none.
  int positionOf(const SlotKey& key) const { return slots_.positionOf(key); }

  /// The number of pool entries in use, gaps and spare room included.
  int usedPoolLength() const { return pool_.size(); }
  int poolCapacity() const { return pool_.capacity(); }
  int maxVectors() const { return slots_.capacity(); }
  /// Whether the two sets hold the same members under the same keys, laid out alike in their pools, with the same
  /// entries in the same order, bit for bit: all that a copy keeps and that results can depend on.
  bool sameLayout(const SVSetBase& other) const;
  double slotGrowth() const { return slotGrowth_; }

  /// Appends an empty member with room for `capacity` entries.
  SVectorBase<R>& newVector(int capacity);
  /// Appends a copy of `v`, which may be a member of this set.
  void addVector(SlotKey& keyOut, const SVectorBase<R>& v);
  /// `Value` is R or, for Rational, mpq_t.
  template <class Value>
  void addVectorFromArrays(SlotKey& keyOut, const Value* values, const int* indices, int n) {
    newVector(n).setFromArrays(values, indices, n);
    keyOut = keyAt(memberCount() - 1);
  }
  /// Appends the members of `source` in the order of their indices.
  template <class S>
  void addAll(const SVSetBase<S>& source) {
    const int n = source.memberCount();
    int nonzeros = 0;
    for (int i = 0; i < n; ++i) nonzeros += source.memberAt(i).size();
    reserveMembers(n);
    reserveNonzeros(nonzeros, true);
    for (int i = 0; i < n; ++i) {
      SVectorBase<R>& member = newVector(source.memberAt(i).size());
      member = source.memberAt(i);
    }
  }

  /// The spare room that a member of this size is allowed to keep. Without it, long members that grow by turns would
  /// push each other to the end of the pool at every new entry.
  static int headroom(int size) { return size < 64 ? 0 : size / 8; }
  /// Gives `member`, which must belong to this set, room for at least `newCapacity` entries.
  void growVector(SVectorBase<R>& member, int newCapacity);

  /// The last member takes over the index.
  void removeAt(int i);
  /// Removes the members i with perm[i] < 0, keeping the order of the others, whose new indices are written to `perm`.
  void removeMarked(std::span<int> perm);
  /// Empties the set, and shrinks a pool that is far larger than the `minNewSize` nonzeros expected next.
  void removeAll(int minNewSize = 0);

  /// Makes room for `n` more entries at the end of the pool. With `trimLast`, the last member may lose its spare room.
  void reserveNonzeros(int n, bool trimLast = true);
  /// Never goes below the used length. The members follow their entries.
  void setPoolCapacity(int capacity);
  /// Never goes below the slots in use.
  void setMaxVectors(int n) { slots_.setCapacity(n); }
  /// Closes all gaps and takes back all spare room beyond the headroom.
  void compactPool();

private:
  static constexpr int NO_SLOT = -1;

  /// A member with its neighbours in pool order, named by slot. Unlike its base it is copied as a view, because the
  /// slot set moves it about; that is why callers only ever see the base.
  struct MemberVector : SVectorBase<R> {
    MemberVector() = default;
    MemberVector(const MemberVector& source) noexcept : SVectorBase<R>() { *this = source; }
    MemberVector& operator=(const MemberVector& source) noexcept {
      this->entries_ = source.entries_;
      this->capacity_ = source.capacity_;
      this->count_ = source.count_;
      previous = source.previous;
      next = source.next;
      return *this;
    }
    void setStart(Nonzero<R>* start) { this->entries_ = start; }
    void setCapacity(int capacity) { this->capacity_ = capacity; }

    int previous = NO_SLOT;
    int next = NO_SLOT;
  };

  MemberVector& inSlot(int slot) { return slots_.elementInSlot(slot); }
  template <class Visit>
  void forEachInPoolOrder(Visit visit);
  void linkAtEnd(MemberVector& member);
  /// Takes the member out of the pool order; its stretch goes to its predecessor.
  void unlink(MemberVector& member);
  /// Gives up the member's stretch. Its slot is the caller's to free.
  void removeVector(MemberVector& member);
  void growInPlace(MemberVector& member, int newCapacity);
  void moveToEnd(MemberVector& member, int newCapacity);
  void reserveMembers(int n);

  int leadingGap() const;
  /// Points every member at its stretch of the present pool.
  void layOut(int leadingGap);
  void adjustUnusedCount(int delta);
  void recountUnused();

  ClassArray<Nonzero<R>> pool_;
  SlotSet<MemberVector> slots_;
  int first_ = NO_SLOT;  ///< The slot of the first member in pool order.
  int last_ = NO_SLOT;
  /// Used pool entries that hold no nonzero. Only an estimate, because members gain and lose entries unobserved.
  int unusedEstimate_ = 0;
  int unusedUpdates_ = 0;  ///< Changes of the estimate since it was last exact.
  double slotGrowth_ = 1.1;
};

}  // namespace dorvan
