#include "dorvan/support/activeentries.h"

#include <algorithm>

namespace dorvan {

void ActiveEntrySet::clear() {
  source_ = nullptr;
  entries_.clear();
  starts_.clear();
  activeEnds_.clear();
  active_.clear();
  sourcePoolLength_ = 0;
}

void ActiveEntrySet::copyActive(const SVSetBase<double>& source) {
  const int members = source.memberCount();
  int total = 0;
  for (int i = 0; i < members; ++i) total += source.memberAt(i).size();
  entries_.resize(static_cast<std::size_t>(total));
  starts_.resize(static_cast<std::size_t>(members) + 1);
  activeEnds_.resize(static_cast<std::size_t>(members));

  int next = 0;
  for (int i = 0; i < members; ++i) {
    const SVectorBase<double>& member = source.memberAt(i);
    starts_[i] = next;
    activeEnds_[i] =
        std::ranges::copy_if(member, entries_.data() + next,
                             [&](const Nonzero<double>& entry) {
                               return entry.index < static_cast<int>(active_.size()) && isActive(entry.index);
                             })
            .out -
        entries_.data();
    next += member.size();
  }
  starts_[members] = next;
  source_ = &source;
  sourcePoolLength_ = source.usedPoolLength();
}

void ActiveEntrySet::activate(int index, const SVectorBase<double>& members) {
  if (isActive(index)) return;
  active_[index] = 1;
  for (const auto& occurrence : members) {
    const int i = occurrence.index;
    // Its place among the active entries is behind those that precede it in the original.
    Nonzero<double>* place = entries_.data() + starts_[i];
    const SVectorBase<double>& original = source_->memberAt(i);
    int k = 0;
    for (; k < original.size() && original.indexAt(k) != index; ++k) place += isActive(original.indexAt(k));
    if (k == original.size()) continue;
    Nonzero<double>* const end = entries_.data() + activeEnds_[i]++;
    std::copy_backward(place, end, end + 1);
    *place = original.entryAt(k);
  }
}

void ActiveEntrySet::deactivate(int index, const SVectorBase<double>& members) {
  if (!isActive(index)) return;
  active_[index] = 0;
  for (const auto& occurrence : members) {
    const int i = occurrence.index;
    Nonzero<double>* const first = entries_.data() + starts_[i];
    Nonzero<double>* const end = entries_.data() + activeEnds_[i];
    Nonzero<double>* const place = std::find_if(first, end, [&](const Nonzero<double>& e) { return e.index == index; });
    if (place == end) continue;
    std::copy(place + 1, end, place);
    --activeEnds_[i];
  }
}

}  // namespace dorvan
