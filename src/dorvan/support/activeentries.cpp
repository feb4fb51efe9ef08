/*
 * Keeps a packed copy of a sparse set in which the active entries of each member fill the front of
 * a stretch sized for all its entries. copyActive lays out the stretches from active_, which must
 * be filled beforehand. After that, activate and deactivate only shift entries within a stretch
 * and move its activeEnd, so the pool is never resized between builds.
 */
#include "dorvan/support/activeentries.h"

#include <algorithm>

namespace dorvan {

void ActiveEntrySet::clear() {
  source_ = nullptr;
  entries_.clear();
  extents_.clear();
  active_.clear();
  sourcePoolLength_ = 0;
}

void ActiveEntrySet::copyActive(const SVSetBase<double>& source) {
  const int members = source.memberCount();
  int total = 0;
  for (int i = 0; i < members; ++i) total += source.memberAt(i).size();
  entries_.resize(static_cast<std::size_t>(total));
  extents_.resize(static_cast<std::size_t>(members) + 1);

  int next = 0;
  for (int i = 0; i < members; ++i) {
    int end = next;
    for (const auto& [value, index] : source.memberAt(i)) {
      if (index < static_cast<int>(active_.size()) && isActive(index)) entries_[end++] = {value, index};
    }
    extents_[i] = {next, end};
    // Advances by the full size, not the active count: a member of 5 entries with 2 active at 10
    // gets the extent 10 to 12, and the next starts at 15.
    next += source.memberAt(i).size();
  }
  extents_[members] = {next, next};
  source_ = &source;
  sourcePoolLength_ = source.usedPoolLength();
}

void ActiveEntrySet::activate(int index, const SVectorBase<double>& members) {
  if (isActive(index)) return;
  active_[index] = 1;
  for (const auto& occurrence : members) {
    const int i = occurrence.index;
    // Its place among the active entries is behind those that precede it in the original.
    Entry* place = entries_.data() + extents_[i].start;
    const SVectorBase<double>& original = source_->memberAt(i);
    int k = 0;
    // With 4, 7, 9 in the original and 4, 9 active, activating 7 passes one active entry, so 7
    // lands at start + 1 and 9 moves to start + 2.
    for (; k < original.size() && original.indexAt(k) != index; ++k) place += isActive(original.indexAt(k));
    if (k == original.size()) continue;
    Entry* const end = entries_.data() + extents_[i].activeEnd++;
    std::copy_backward(place, end, end + 1);
    *place = {original.entryAt(k).value, index};
  }
}

void ActiveEntrySet::deactivate(int index, const SVectorBase<double>& members) {
  if (!isActive(index)) return;
  active_[index] = 0;
  for (const auto& occurrence : members) {
    const int i = occurrence.index;
    Entry* const first = entries_.data() + extents_[i].start;
    Entry* const end = entries_.data() + extents_[i].activeEnd;
    Entry* const place = std::find_if(first, end, [&](const Entry& e) { return e.index == index; });
    if (place == end) continue;
    std::copy(place + 1, end, place);
    --extents_[i].activeEnd;
  }
}

}  // namespace dorvan
