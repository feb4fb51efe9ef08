#pragma once

#include <span>

#include "dorvan/support/memory.h"

namespace dorvan::lu {

/// Circular doubly linked lists over the members 0 .. n-1, each member in at most one of them.
/// Every ring has a head, an element numbered after the members, at which a walk in either direction ends.
class Rings {
public:
  /// All rings become empty. A member must be inserted before anything else is done with it.
  void reset(int memberCount, int ringCount) {
    members = memberCount;
    resizeExactly(links, memberCount + ringCount);
    for (int ring = 0; ring < ringCount; ++ring) links[head(ring)] = {head(ring), head(ring)};
  }

  /// A single ring that holds all members in ascending order.
  void resetToSequence(int memberCount) {
    reset(memberCount, 1);
    for (int i = 0; i <= memberCount; ++i) links[i] = {i + 1, i - 1};
    links[memberCount].next = 0;
    links[0].previous = memberCount;
  }

  /// A single ring that holds the members in the order given, which names each of them once. Where that order is far
  /// from the members' numbers, each link is a miss of the cache, so the loop asks for those of later members ahead.
  void resetToOrder(std::span<const int> order) {
    constexpr std::size_t ahead = 16;
    members = static_cast<int>(order.size());
    resizeExactly(links, order.size() + 1);
    int previous = head(0);
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (k + ahead < order.size()) __builtin_prefetch(&links[order[k + ahead]], 1);
      const int member = order[k];
      links[previous].next = member;
      links[member].previous = previous;
      previous = member;
    }
    links[previous].next = head(0);
    links[head(0)].previous = previous;
  }

  /// The same, from the members' ranks in that order (`rankOf`) and the members by rank (`memberAt`). The links are
  /// written in the order of the members' numbers, which keeps the writes in sequence where the order is far from
  /// the numbers.
  void resetToOrder(std::span<const int> memberAt, const int* rankOf) {
    members = static_cast<int>(memberAt.size());
    resizeExactly(links, memberAt.size() + 1);
    const int last = members - 1;
    for (int member = 0; member < members; ++member) {
      const int rank = rankOf[member];
      links[member] = {rank < last ? memberAt[rank + 1] : head(0), rank > 0 ? memberAt[rank - 1] : head(0)};
    }
    links[head(0)] = {members > 0 ? memberAt[0] : head(0), members > 0 ? memberAt[last] : head(0)};
  }

  int head(int ring) const { return members + ring; }
  int next(int element) const { return links[element].next; }
  int previous(int element) const { return links[element].previous; }
  int front(int ring) const { return next(head(ring)); }
  int back(int ring) const { return previous(head(ring)); }
  bool isEmpty(int ring) const { return front(ring) == head(ring); }

  void insertAfter(int element, int member) {
    const int following = next(element);
    links[member] = {following, element};
    links[element].next = member;
    links[following].previous = member;
  }
  void pushFront(int ring, int member) { insertAfter(head(ring), member); }

  /// Harmless for a member that has been removed already.
  void remove(int member) {
    const Link link = links[member];
    links[link.previous].next = link.next;
    links[link.next].previous = link.previous;
    links[member] = {member, member};
  }

  void moveBefore(int element, int member) {
    remove(member);
    insertAfter(previous(element), member);
  }
  void moveToFront(int ring, int member) {
    remove(member);
    pushFront(ring, member);
  }

private:
  struct Link {
    int next = 0;
    int previous = 0;
  };

  Array<Link> links;
  int members = 0;
};

}  // namespace dorvan::lu
