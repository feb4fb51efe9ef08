#pragma once

#include <memory>

namespace dorvan {

/// A pointer to an exchangeable component that is either borrowed or owned. An owned component is deleted when another
/// takes its place or the pointer dies. Reads like a plain pointer.
template <class Component>
class MaybeOwned {
public:
  /// Given the current component again, changes only the ownership.
  void reset(Component* component, bool owned) {
    if (component == current) static_cast<void>(owner.release());
    owner.reset(owned ? component : nullptr);
    current = component;
  }

  /// Takes an owned duplicate of the other's component, or none if it has none.
  void duplicateFrom(const MaybeOwned& other) { reset(other.current ? other.current->duplicate() : nullptr, true); }

  bool isOwned() const { return owner != nullptr; }
  Component* get() const { return current; }
  Component* operator->() const { return current; }
  operator Component*() const { return current; }

private:
  Component* current = nullptr;
  std::unique_ptr<Component> owner;
};

}  // namespace dorvan
