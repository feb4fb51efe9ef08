#pragma once

namespace dorvan {

/// A doubly linked list of heap objects that carry their own `previous` and `next` links, so that joining and leaving
/// it allocates nothing.
template <class T>
class IntrusiveList {
public:
  /// With `destroyElements`, the list deletes what is still in it when it dies.
  constexpr explicit IntrusiveList(bool destroyElements = false) : destroyElements(destroyElements) {}
  IntrusiveList(const IntrusiveList&) = delete;
  IntrusiveList& operator=(const IntrusiveList&) = delete;
  ~IntrusiveList() { clear(destroyElements); }

  /// Both are null when the list is empty.
  T* first() const { return head; }
  T* last() const { return tail; }

  void append(T* element) {
    element->previous = tail;
    element->next = nullptr;
    (tail != nullptr ? tail->next : head) = element;
    tail = element;
  }

  void remove(T* element) {
    (element->previous != nullptr ? element->previous->next : head) = element->next;
    (element->next != nullptr ? element->next->previous : tail) = element->previous;
  }

  void clear(bool destroy) {
    while (destroy && head != nullptr) {
      T* const element = head;
      head = element->next;
      delete element;
    }
    head = tail = nullptr;
  }

private:
  T* head = nullptr;
  T* tail = nullptr;
  bool destroyElements = false;
};

}  // namespace dorvan
