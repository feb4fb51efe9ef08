/*
 * Passes the dual simplex edge weights out and back in as two blocks laid end to end in one flat
 * array. Counting, copying and loading all pick their blocks through one helper, so they agree on
 * the layout for the current representation. The validity flag decides whether weights are handed
 * out, and a successful load sets it.
 */
#include "dorvan/simplex/pricer.h"

#include <algorithm>
#include <optional>
#include <span>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

template <class Number>
struct WeightBlocks {
  std::span<Number> first;
  std::span<Number> second;
};

/// Nothing unless the solver runs the dual simplex.
template <class Weights>
auto blocksOf(const DvnSolver* solver, Weights& ofVectors, Weights& ofCoVectors) {
  using Blocks = WeightBlocks<typename decltype(ofVectors.values())::element_type>;
  if (solver == nullptr || !solver->isDualLoop()) return std::optional<Blocks>();
  return std::optional(solver->representation == Representation::COLUMN
                           ? Blocks{ofCoVectors.values(), {}}
                           : Blocks{ofVectors.values(), ofCoVectors.values()});
}

}  // namespace

void DvnPricer::weightCounts(int& count1, int& count2) const {
  const auto blocks = blocksOf(solver, vectorWeights, coVectorWeights);
  // Weights that no longer fit the basis count as none, so a caller that sizes its array from
  // these counts allocates nothing.
  const bool available = weightsValid && blocks;
  count1 = available ? static_cast<int>(blocks->first.size()) : 0;
  count2 = available ? static_cast<int>(blocks->second.size()) : 0;
}

bool DvnPricer::copyWeights(int& count1, int& count2, double* out) const {
  weightCounts(count1, count2);
  const auto blocks = blocksOf(solver, vectorWeights, coVectorWeights);
  if (!weightsValid || !blocks) return false;
  std::ranges::copy(blocks->first, out);
  std::ranges::copy(blocks->second, out + count1);
  return true;
}

bool DvnPricer::loadWeights(int count1, int count2, const double* in) {
  // Cleared first, so a refused load also discards weights that were valid before.
  weightsValid = false;
  const auto blocks = blocksOf(solver, vectorWeights, coVectorWeights);
  if (!blocks) return false;
  // COLUMN has no second block, so a count given for it is ignored rather than refused below.
  if (solver->representation == Representation::COLUMN) count2 = 0;
  if (count1 < 0 || count1 > std::ssize(blocks->first) || count2 < 0 || count2 > std::ssize(blocks->second))
    return false;

  // With counts 3 and 2, in[0..2] fill the first block and in[3..4] the second.
  std::copy_n(in, count1, blocks->first.begin());
  std::copy_n(in + count1, count2, blocks->second.begin());
  weightsValid = true;
  return true;
}

}  // namespace dorvan
