#pragma once

// The sorts behind pricing, ratio tests, presolving and crash bases. The order in which they leave equal keys decides
// pivots, and a tolerant comparison is no strict weak order, so the standard sorts cannot stand in for them.
//
// A comparator returns a number: negative when its first argument belongs before the second, 0 for a tie.
// `type` says where a partition sends the keys that tie with its pivot: right when true. It alternates from level to
// level, so that long runs of equal keys are still split.

#include <algorithm>
#include <utility>

namespace dorvan {

/// Sorts keys[start] to keys[last], both included. Meant for short ranges.
template <class T, class Compare>
void shellSort(T* keys, int last, Compare&& compare, int start = 0) {
  for (const int gap : {19, 5, 1}) {
    for (int next = start + gap; next <= last; ++next) {
      const T key = keys[next];
      int hole = next;
      for (; hole - gap >= start && compare(key, keys[hole - gap]) < 0; hole -= gap) keys[hole] = keys[hole - gap];
      keys[hole] = key;
    }
  }
}

namespace detail {

/// The keys between the two parts tie with the pivot and are already in place.
struct Partition {
  int leftLast;
  int rightFirst;
};

/// Splits keys[lo] to keys[hi] around the middle key. Each part is shorter than the whole.
template <bool TiesGoRight, class T, class Compare>
Partition partition(T* keys, int lo, int hi, Compare& compare) {
  const int middle = lo + (hi - lo) / 2;
  const T pivot = keys[middle];
  const auto goesLeft = [&](const T& key) { return TiesGoRight ? compare(key, pivot) < 0 : compare(key, pivot) <= 0; };
  const auto goesRight = [&](const T& key) { return TiesGoRight ? compare(key, pivot) >= 0 : compare(key, pivot) > 0; };

  int up = lo;
  int down = hi;
  while (true) {
    while (up < hi && goesLeft(keys[up])) ++up;
    while (down > lo && goesRight(keys[down])) --down;
    if (up >= down) break;
    std::swap(keys[up++], keys[down--]);
  }

  if constexpr (TiesGoRight) {
    while (up < hi && compare(pivot, keys[up]) >= 0) ++up;
    if (up == lo) std::swap(keys[up++], keys[middle]);
  } else {
    while (down > lo && compare(pivot, keys[down]) <= 0) --down;
    if (down == hi) std::swap(keys[down--], keys[middle]);
  }
  return {down, up};
}

/// Partitions by `type`, which then flips for the parts.
template <class T, class Compare>
Partition partitionAndFlip(T* keys, int lo, int hi, Compare& compare, bool& type) {
  const bool tiesGoRight = std::exchange(type, !type);
  return tiesGoRight ? partition<true>(keys, lo, hi, compare) : partition<false>(keys, lo, hi, compare);
}

}  // namespace detail

/// Sorts keys[start] to keys[end - 1].
template <class T, class Compare>
void quickSort(T* keys, int end, Compare&& compare, int start = 0, bool type = true) {
  constexpr int LONGEST_SHELL_SORT = 25;
  while (end - start > LONGEST_SHELL_SORT) {
    const auto [leftLast, rightFirst] = detail::partitionAndFlip(keys, start, end - 1, compare, type);
    // Recursing only into the shorter part bounds the depth by the logarithm of the length.
    if (end - 1 - rightFirst < leftLast - start) {
      quickSort(keys, end, compare, rightFirst, type);
      end = leftLast + 1;
    } else {
      quickSort(keys, leftLast + 1, compare, start, type);
      start = rightFirst;
    }
  }
  shellSort(keys, end - 1, compare, start);
}

/// Brings at least the `size` smallest of keys[max(start, start2)] to keys[end - 1] to the front of that range, in
/// order, and returns the index of the last sorted key. For more, call again with `start` just past it.
/// An empty range returns 0 and a range of one key returns 1, wherever it lies.
template <class T, class Compare>
int partialQuickSort(T* keys, Compare&& compare, int start, int end, int size, int start2 = 0, bool type = true) {
  start2 = std::max(start2, start);
  while (end > start + 1) {
    if (start2 + size >= end - 1) {
      quickSort(keys, end, compare, start2, type);
      return end - 1;
    }
    const auto [leftLast, rightFirst] = detail::partitionAndFlip(keys, start2, end - 1, compare, type);
    if (leftLast - start2 >= 2 * size) {
      end = leftLast + 1;
      continue;
    }
    quickSort(keys, leftLast + 1, compare, start2, type);
    if (rightFirst - start2 >= size) return rightFirst - 1;
    size -= rightFirst - start2;
    start2 = rightFirst;
  }
  return end == start + 1 ? 1 : 0;
}

/// There is no end of the second range: a call that passes one would otherwise turn it into `type`, silently.
template <class T, class Compare>
int partialQuickSort(T* keys, Compare&& compare, int start, int end, int size, int start2, int end2,
                     bool type = true) = delete;

}  // namespace dorvan
