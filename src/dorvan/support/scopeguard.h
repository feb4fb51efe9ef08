#pragma once

#include <type_traits>
#include <utility>

namespace dorvan {

/// Runs an action when the scope is left, also by an exception. The action must not throw.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
  explicit ScopeExit(Action action) : action(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action(); }

private:
  Action action;
};

/// Gives a variable another value for the rest of the scope.
template <class T>
class [[nodiscard]] ScopedValue {
public:
  ScopedValue(T& variable, std::type_identity_t<T> value)
      : variable(variable), saved(std::exchange(variable, std::move(value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable = std::move(saved); }

private:
  T& variable;
  T saved;
};

}  // namespace dorvan
