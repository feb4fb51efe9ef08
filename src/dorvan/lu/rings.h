#pragma once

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
