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
  /// Copies `source` and makes the indices below `indexCount` active for which `isActive(index)` holds.
  template <class IsActive>
  void build(const SVSetBase<double>& source, int indexCount, IsActive isActive) {
    active_.assign(static_cast<std::size_t>(indexCount), 0);
    for (int i = 0; i < indexCount; ++i) active_[i] = isActive(i);
    copyActive(source);
  }
  void clear();
  bool isBuilt() const { return !starts_.empty(); }

  bool isActive(int index) const { return active_[index] != 0; }
  /// `members` lists the members that `index` occurs in, as the other view of the same matrix does: column j of A for
  /// a set of rows; only its indices are read. Nothing happens when the index is already in the state asked for.
  void activate(int index, const SVectorBase<double>& members);
  void deactivate(int index, const SVectorBase<double>& members);

  int memberCount() const { return static_cast<int>(starts_.size()) - 1; }
  /// The active entries of member i.
  std::span<const Nonzero<double>> memberAt(int i) const {
    return {entries_.data() + starts_[i], static_cast<std::size_t>(activeEnds_[i] - starts_[i])};
  }
  /// That of the source, on which a product chooses its form as it would with the source.
  int usedPoolLength() const { return sourcePoolLength_; }

private:
  void copyActive(const SVSetBase<double>& source);

  const SVSetBase<double>* source_ = nullptr;
  Array<Nonzero<double>> entries_;
  Array<int> starts_;      ///< of each member, and the end of the last
  Array<int> activeEnds_;  ///< of each member's active entries
  Array<char> active_;     ///< per index
  int sourcePoolLength_ = 0;
};

}  // namespace dorvan
