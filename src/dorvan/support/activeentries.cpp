#include "dorvan/support/activeentries.h"

#include <utility>

namespace dorvan {

void ActiveEntrySet::clear() {
  entries_.clear();
  ranks_.clear();
  starts_.clear();
  activeEnds_.clear();
  active_.clear();
  sourcePoolLength_ = 0;
}

void ActiveEntrySet::copyPartitioned(const SVSetBase<double>& source) {
  const int members = source.memberCount();
  int total = 0;
  for (int i = 0; i < members; ++i) total += source.memberAt(i).size();
  entries_.resize(static_cast<std::size_t>(total));
  ranks_.resize(static_cast<std::size_t>(total));
  starts_.resize(static_cast<std::size_t>(members) + 1);
  activeEnds_.resize(static_cast<std::size_t>(members));

  int next = 0;
  for (int i = 0; i < members; ++i) {
    const SVectorBase<double>& member = source.memberAt(i);
    starts_[i] = next;
    for (int pass = 0; pass < 2; ++pass) {
      const bool wanted = pass == 0;
      for (int k = 0; k < member.size(); ++k) {
        const int index = member.indexAt(k);
        if ((index < static_cast<int>(active_.size()) && isActive(index)) != wanted) continue;
        entries_[next] = member.entryAt(k);
        ranks_[next++] = k;
      }
      if (wanted) activeEnds_[i] = next;
    }
  }
  starts_[members] = next;
  sourcePoolLength_ = source.usedPoolLength();
}

int ActiveEntrySet::find(int index, int first, int end) const {
  while (first < end && entries_[first].index != index) ++first;
  return first;
}

void ActiveEntrySet::activate(int index, const SVectorBase<double>& members) {
  if (isActive(index)) return;
  active_[index] = 1;
  for (const auto& entry : members) {
    const int i = entry.index;
    int at = find(index, activeEnds_[i], starts_[i + 1]);
    if (at == starts_[i + 1]) continue;
    // The inactive entries keep no order, so the first of them makes room; the entry then sinks to its rank.
    const int end = activeEnds_[i]++;
    std::swap(entries_[at], entries_[end]);
    std::swap(ranks_[at], ranks_[end]);
    for (at = end; at > starts_[i] && ranks_[at - 1] > ranks_[at]; --at) {
      std::swap(entries_[at - 1], entries_[at]);
      std::swap(ranks_[at - 1], ranks_[at]);
    }
  }
}

void ActiveEntrySet::deactivate(int index, const SVectorBase<double>& members) {
  if (!isActive(index)) return;
  active_[index] = 0;
  for (const auto& entry : members) {
    const int i = entry.index;
    int at = find(index, starts_[i], activeEnds_[i]);
    if (at == activeEnds_[i]) continue;
    // The entries behind it move up, which keeps the active ones in their order.
    for (const int last = --activeEnds_[i]; at < last; ++at) {
      std::swap(entries_[at], entries_[at + 1]);
      std::swap(ranks_[at], ranks_[at + 1]);
    }
  }
}

}  // namespace dorvan
