#pragma once

// Every array and long-lived object of the library comes from here, so that an exhausted heap always ends the same
// way: one line on standard error and a DvnMemoryException. No caller tests for a null block.

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace dorvan {

/// Like malloc and realloc, but they never return null. Release the block with std::free.
[[gnu::malloc, gnu::returns_nonnull]] void* allocBytes(std::size_t bytes);
[[gnu::returns_nonnull]] void* reallocBytes(void* block, std::size_t bytes);

/// GMP, which holds the digits of every large Rational, cannot be told that the heap is exhausted: its allocation
/// functions may not fail, and an exception thrown through it leaves its numbers undefined. Its own functions abort
/// the process (SIGABRT) when the heap runs out. These write "EMALLC01 malloc: Out of memory - cannot allocate N bytes"
/// (EMALLC02 and realloc for a resize) to standard error, flush standard output and end the process with exit status 1,
/// the status of any other exhausted heap. The program installs them at its start; a library caller who does not gets
/// GMP's abort, and one who wants another policy installs its own functions with mp_set_memory_functions. Install them
/// before any large Rational exists, or together with functions that free its blocks alike: all of them use malloc and
/// free.
void installMultiprecisionMemoryFunctions();

/// The bytes of max(n, 1) elements of T; T may itself be a pointer.
template <class T>
constexpr std::size_t bytesOf(std::size_t n) {
  return sizeof(T) * (n == 0 ? 1 : n);  // NOLINT(bugprone-sizeof-expression)
}

/// Points p at a new, uninitialised block with room for max(n, 1) elements.
template <class T>
void allocElements(T*& p, int n = 1) {
  assert(n >= 0);
  p = static_cast<T*>(allocBytes(bytesOf<T>(static_cast<std::size_t>(n))));
}

/// Resizes p's block to max(n, 1) elements, moving them as bytes. A failure leaves p and its block as they were.
template <class T>
void reallocElements(T*& p, int n) {
  assert(n >= 0);
  p = static_cast<T*>(reallocBytes(p, bytesOf<T>(static_cast<std::size_t>(n))));
}

/// The project's allocator for standard containers.
template <class T>
struct Allocator {
  using value_type = T;

  Allocator() = default;
  template <class U>
  constexpr Allocator(const Allocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(allocBytes(bytesOf<T>(n))); }
  void deallocate(T* block, std::size_t) noexcept { std::free(block); }

  friend bool operator==(const Allocator&, const Allocator&) = default;
};

template <class T>
using Array = std::vector<T, Allocator<T>>;

/// Gives `array` exactly `size` elements and, when it must grow, no more room than that. resize() alone may double
/// the room, which on large problems costs more memory than the growth that the caller asked for.
template <class T, class A>
void resizeExactly(std::vector<T, A>& array, std::size_t size) {
  if (size > array.capacity()) array.reserve(size);
  array.resize(size);
}

/// A base that sends `new` and std::make_unique of the derived class through the project's allocator.
struct HeapAllocated {
  static void* operator new(std::size_t bytes) { return allocBytes(bytes); }
  static void operator delete(void* block) noexcept { std::free(block); }
};

}  // namespace dorvan
