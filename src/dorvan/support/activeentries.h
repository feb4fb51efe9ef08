#pragma once

#include <cassert>
#include <span>

#include "dorvan/support/memory.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/svset.h"

namespace dorvan {

/// A copy of the members of an SVSetBase in which each member shows only the entries of its *active* indices, in the
/// order in which the original lists them. Each member keeps room for all of its entries.
///
/// The simplex method multiplies a row of the inverse basis with the rows of A, and only the products with the
/// nonbasic columns are ever read; in a large problem the basic columns hold about half of the entries. With the basic
/// columns inactive, a product touches only what is read, and since each member keeps its original order, it adds the
/// same terms in the same sequence and lists the nonzeros in the same order as the product with the full set.
///
/// The set reads the original again whenever an index becomes active, so that must stay unchanged, and in its place,
/// until the set is built anew or cleared. Moving an index in or out costs the length of the members it occurs in.
class ActiveEntrySet {
public:
  /// An entry without the padding that follows the index of a Nonzero<double>: a quarter less room, and a quarter less
  /// memory to read in a product, whose cost is mostly that of bringing the entries in. The processor reads a double at
  /// any address at full speed unless it straddles a cache line.
  struct [[gnu::packed]] Entry {
    double value;
    int index;
  };

  /// Copies `source` and makes the indices below `indexCount` active for which `isActive(index)` holds.
  template <class IsActive>
  void build(const SVSetBase<double>& source, int indexCount, IsActive isActive) {
    active_.assign(static_cast<std::size_t>(indexCount), 0);
    for (int i = 0; i < indexCount; ++i) active_[i] = isActive(i);
    copyActive(source);
  }
  void clear();
  bool isBuilt() const { return !extents_.empty(); }

  bool isActive(int index) const { return active_[index] != 0; }
  /// `members` lists the members that `index` occurs in, as the other view of the same matrix does: column j of A for
  /// a set of rows; only its indices are read. Nothing happens when the index is already in the state asked for.
  void activate(int index, const SVectorBase<double>& members);
  void deactivate(int index, const SVectorBase<double>& members);

  int memberCount() const { return static_cast<int>(extents_.size()) - 1; }
  /// The active entries of member i.
  std::span<const Entry> memberAt(int i) const {
    const Extent extent = extents_[i];
    return {entries_.data() + extent.start, static_cast<std::size_t>(extent.activeEnd - extent.start)};
  }
  /// Requests the record that memberAt(i) reads.
  void prefetchExtent(int i) const { __builtin_prefetch(extents_.data() + i); }
  /// That of the source, on which a product chooses its form as it would with the source.
  int usedPoolLength() const { return sourcePoolLength_; }

private:
  void copyActive(const SVSetBase<double>& source);

  /// Side by side, since a product reads both and reaches the members in no particular order.
  struct Extent {
    int start;
    int activeEnd;
  };

  const SVSetBase<double>* source_ = nullptr;
  Array<Entry> entries_;
  Array<Extent> extents_;  ///< of each member, and behind them the end of the last
  Array<char> active_;     ///< per index
  int sourcePoolLength_ = 0;
};

}  // namespace dorvan
