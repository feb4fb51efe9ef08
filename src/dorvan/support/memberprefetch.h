#pragma once

// Loops that visit the members of a sparse set in the order of a list reach them at scattered places: these helpers
// hand out the k-th member and ask the memory for those of later positions, so that the loop does not wait for each.

#include <cstddef>
#include <span>

#include "dorvan/support/activeentries.h"
#include "dorvan/support/svset.h"

namespace dorvan {

/// The member of `A` that the k-th of the listed positions names, for a loop that visits the members of a list in
/// turn. In a large set both a member's header and its entries miss the cache, and a loop that waits for each in turn
/// spends most of its time waiting; so the header of a later member and the entries of a nearer one are requested now.
inline const SVectorBase<double>& memberWithPrefetch(const SVSetBase<double>& A, std::span<const int> listed,
                                                     std::size_t k) {
  constexpr std::size_t lookAhead = 8;
  if (k + 2 * lookAhead < listed.size()) {
    __builtin_prefetch(&A.memberAt(listed[k + 2 * lookAhead]));
    __builtin_prefetch(A.memberAt(listed[k + lookAhead]).data());
  }
  return A.memberAt(listed[k]);
}

/// The same for a set whose members are found through a small record each.
inline std::span<const ActiveEntrySet::Entry> memberWithPrefetch(const ActiveEntrySet& A, std::span<const int> listed,
                                                                 std::size_t k) {
  constexpr std::size_t lookAhead = 8;
  if (k + 2 * lookAhead < listed.size()) A.prefetchExtent(listed[k + 2 * lookAhead]);
  if (k + lookAhead < listed.size()) __builtin_prefetch(A.memberAt(listed[k + lookAhead]).data());
  return A.memberAt(listed[k]);
}

}  // namespace dorvan
