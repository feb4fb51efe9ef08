#pragma once

#include <utility>
#include <vector>

#include "dorvan/support/svector.h"

namespace dorvan::test {

/// The (index, value) pairs of a sparse vector, in a form that can be compared and printed.
using Entries = std::vector<std::pair<int, double>>;

template <class R = double>
DSVectorBase<R> sparseVector(const Entries& entries) {
  DSVectorBase<R> v;
  for (const auto& [index, value] : entries) v.appendEntry(index, value);
  return v;
}

template <class R>
Entries entriesOf(const SVectorBase<R>& v) {
  Entries entries;
  for (const auto& [value, index] : v) entries.emplace_back(index, static_cast<double>(value));
  return entries;
}

template <class R>
std::vector<double> valuesOf(const VectorBase<R>& v) {
  std::vector<double> values;
  for (const R& value : v) values.push_back(static_cast<double>(value));
  return values;
}

}  // namespace dorvan::test
