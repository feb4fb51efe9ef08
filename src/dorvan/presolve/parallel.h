#pragma once

#include <span>

#include "dorvan/support/memory.h"
#include "dorvan/support/svset.h"

namespace dorvan::presolve {

/// The groups of rows, or of columns, of a matrix that are multiples of each other. Vectors with a single entry are
/// left out: other reductions deal with them.
class ParallelGroups {
public:
  /// Groups `vectors`; `crossing` is the other copy of the same matrix. Two vectors are parallel if their entries,
  /// divided by their scales, agree within the relative tolerance `eps`.
  ParallelGroups(const SVSetBase<double>& vectors, const SVSetBase<double>& crossing, double eps);

  int count() const { return static_cast<int>(starts.size()) - 1; }
  /// The members of a group in ascending order; there are at least two.
  std::span<const int> operator[](int group) const {
    return std::span(members).subspan(starts[group], starts[group + 1] - starts[group]);
  }
  /// Per vector, its entry of lowest index. Within a group, vector p is scale[p] / scale[q] times vector q.
  std::span<const double> scales() const { return scale; }

private:
  Array<double> scale;
  Array<int> members;
  Array<int> starts;
};

}  // namespace dorvan::presolve
