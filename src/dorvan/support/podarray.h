#pragma once

// Growable arrays addressed by int. Unlike a standard vector they follow a growth factor of their own, keep every
// element of the capacity alive, and store bool as bool.

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

#include "dorvan/support/memory.h"

namespace dorvan {

inline constexpr double DEFAULT_GROWTH = 1.2;

/// What PodArray, ClassArray and ObjectArray share. Elements are value-initialised when their storage is allocated;
/// a place that comes into use again may hold an earlier value. A failed allocation changes nothing.
/// It is a contiguous range, so it converts to std::span.
template <class T>
class GrowableArray {
public:
  GrowableArray(int size, int capacity, double growth) : growth_(growth) { setCapacity(capacity, std::max(size, 0)); }
  GrowableArray(const GrowableArray& source) : GrowableArray(0, source.capacity(), source.growth_) { *this = source; }
  GrowableArray(GrowableArray&& source) noexcept : growth_(source.growth_) { swap(source); }

  /// Allocates only when `source` does not fit.
  GrowableArray& operator=(const GrowableArray& source) {
    if (this == &source) return *this;
    resize(source.size_);
    std::copy(source.begin(), source.end(), begin());
    return *this;
  }
  GrowableArray& operator=(GrowableArray&& source) noexcept {
    swap(source);
    return *this;
  }

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int capacity() const { return block_.get_deleter().length; }
  double growth() const { return growth_; }

  T& operator[](int i) {
    assert(i >= 0 && i < size_);
    return data()[i];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < size_);
    return data()[i];
  }
  T* data() { return block_.get(); }
  const T* data() const { return block_.get(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  /// A negative `newSize` keeps the size. The capacity never goes below the size, nor below 1.
  void setCapacity(int newCapacity, int newSize = -1) {
    if (newSize < 0) newSize = size_;
    newCapacity = std::max({newCapacity, newSize, 1});
    if (newCapacity != capacity()) reallocate(newCapacity);
    size_ = newSize;
  }

  /// A negative size counts as 0.
  void resize(int n) {
    if (n > capacity()) {
      setCapacity(static_cast<int>(n * growth_), n);
    } else {
      size_ = std::max(n, 0);
    }
  }
  void clear() { size_ = 0; }

  /// Opens `n` places at position `i` for the caller to fill.
  void makeRoom(int i, int n) {
    assert(i >= 0 && i <= size_);
    if (n <= 0) return;
    resize(size_ + n);
    std::move_backward(begin() + i, end() - n, end());
  }
  void insertCopies(int i, int n, T value) {
    makeRoom(i, n);
    std::fill_n(begin() + i, n, value);
  }
  void pushBack(T value) {
    resize(size_ + 1);
    data()[size_ - 1] = std::move(value);
  }
  /// Removes up to `n` elements from position `i` on, keeping the order of the rest.
  void eraseRange(int i, int n) {
    n = std::min(n, size_ - i);
    if (n <= 0) return;
    std::move(begin() + i + n, end(), begin() + i);
    size_ -= n;
  }

private:
  struct Release {
    int length;
    void operator()(T* elements) const {
      std::destroy_n(elements, length);
      std::free(elements);
    }
  };
  using Block = std::unique_ptr<T, Release>;

  static Block allocate(int length) {
    T* elements = nullptr;
    allocElements(elements, length);
    Block block(elements, Release{0});  // Owns the memory, but no elements yet, should a constructor throw.
    std::uninitialized_value_construct_n(elements, length);
    block.get_deleter().length = length;
    return block;
  }

  void reallocate(int length) {
    const int kept = std::min(size_, length);
    if constexpr (std::is_trivially_copyable_v<T>) {
      // The system enlarges a big block by remapping its pages, which is far cheaper than copying them.
      if (kept > 0) {
        T* elements = data();
        reallocElements(elements, length);
        static_cast<void>(block_.release());
        block_ = Block(elements, Release{length});
        std::uninitialized_value_construct(elements + kept, elements + length);
        return;
      }
    }
    Block fresh = allocate(length);
    if (kept > 0) std::move(begin(), begin() + kept, fresh.get());
    block_ = std::move(fresh);
  }

  void swap(GrowableArray& other) noexcept {
    block_.swap(other.block_);
    std::swap(size_, other.size_);
  }

  Block block_{nullptr, Release{0}};
  int size_ = 0;
  double growth_ = DEFAULT_GROWTH;
};

/// An array of plain values: numbers, flags, pointers, ids.
template <class T>
class PodArray : public GrowableArray<T> {
public:
  PodArray() : PodArray(0) {}
  explicit PodArray(int size, double growth = DEFAULT_GROWTH) : GrowableArray<T>(size, size, growth) {
    static_assert(std::is_trivially_copyable_v<T>);
  }
};

/// An array of objects whose capacity its owner manages, such as the pool of nonzeros under an SVSetBase.
template <class T>
class ClassArray : public GrowableArray<T> {
public:
  explicit ClassArray(int size = 0, int capacity = 0, double growth = DEFAULT_GROWTH)
      : GrowableArray<T>(size, capacity, growth) {}

  void insertSlots(int i, int n) { this->makeRoom(i, n); }
};

/// An array of self-contained objects, such as sparse vectors. Insertions and removals move the elements.
template <class T>
class ObjectArray : public GrowableArray<T> {
public:
  ObjectArray() : ObjectArray(0) {}
  explicit ObjectArray(int size) : GrowableArray<T>(size, size, DEFAULT_GROWTH) {}

  void insertDefault(int i, int n) { this->insertCopies(i, n, T()); }
};

}  // namespace dorvan
