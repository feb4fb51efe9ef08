/*
 * Finds groups of vectors that are multiples of each other without comparing them pair by pair.
 * All vectors start in one class, and each crossing vector splits the classes by the ratio of its
 * entries to the scales of the vectors they belong to. The partition writes those scales straight
 * into the `scale` array of the result, so that array must be sized first. The classes that still
 * have company at the end become the groups.
 */
#include "dorvan/presolve/parallel.h"

#include <algorithm>
#include <tuple>

#include "dorvan/support/tolerances.h"

namespace dorvan::presolve {
namespace {

/// A partition of the vectors that each crossing vector refines: two vectors stay in one class as long as they agree
/// in every position seen so far. Most are soon alone in theirs, and from then on cost one test per entry.
class Partition {
public:
  Partition(std::span<double> scale, double eps)
      : classOf(scale.size(), 0), classSize(1, static_cast<int>(scale.size())), scale(scale), eps(eps) {}

  void refine(const SVectorBase<double>& crossing) {
    collectHits(crossing);
    std::sort(hits.begin(), hits.end(),
              [](const Hit& a, const Hit& b) { return std::tie(a.oldClass, a.ratio) < std::tie(b.oldClass, b.ratio); });
    for (std::size_t first = 0, end = 0; first < hits.size(); first = end) {
      for (end = first + 1; end < hits.size() && agree(hits[end - 1], hits[end]);) ++end;
      splitOff(std::span(hits).subspan(first, end - first));
    }
  }

  const Array<int>& classes() const { return classOf; }
  bool hasCompany(int k) const { return classOf[k] != alone && classSize[classOf[k]] > 1; }

private:
  struct Hit {
    double ratio;
    int oldClass;
    int vector;
  };

  void collectHits(const SVectorBase<double>& crossing) {
    hits.clear();
    for (const Nonzero<double>& entry : crossing) {
      const int k = entry.index;
      if (classOf[k] == alone || entry.value == 0.0) continue;
      // The first nonzero met becomes the scale, so (2, 4) and (3, 6) both yield the ratios 1 and
      // 2.
      if (scale[k] == 0.0) scale[k] = entry.value;
      hits.push_back({entry.value / scale[k], classOf[k], k});
    }
  }

  bool agree(const Hit& a, const Hit& b) const {
    return a.oldClass == b.oldClass && (a.ratio == b.ratio || relEqual(a.ratio, b.ratio, eps));
  }

  void splitOff(std::span<const Hit> run) {
    const int size = static_cast<int>(run.size());
    const int oldClass = run.front().oldClass;
    // A class hit as a whole with one ratio stays as it is. A class of one goes on, to be marked
    // `alone`.
    if (size > 1 && size == classSize[oldClass]) return;
    // Vectors without an entry here keep the old class. If 5 vectors have the ratios 1, 1, 2 and
    // two have none, the pair gets a new class, the third is alone and two remain.
    classSize[oldClass] -= size;
    if (size == 1) {
      classOf[run.front().vector] = alone;
      return;
    }
    for (const Hit& hit : run) classOf[hit.vector] = static_cast<int>(classSize.size());
    classSize.push_back(size);
  }

  /// The class of a vector that is known to have no parallel.
  static constexpr int alone = -1;

  Array<int> classOf;
  Array<int> classSize;
  std::span<double> scale;
  double eps;
  Array<Hit> hits;
};

}  // namespace

ParallelGroups::ParallelGroups(const SVSetBase<double>& vectors, const SVSetBase<double>& crossing, double eps)
    : scale(vectors.memberCount(), 0.0) {
  Partition partition(scale, eps);
  for (int k = 0; k < crossing.memberCount(); ++k) partition.refine(crossing.memberAt(k));

  const Array<int>& classOf = partition.classes();
  // Empty vectors are never hit and so share the first class; their zero scale keeps them out.
  for (int k = 0; k < vectors.memberCount(); ++k)
    if (partition.hasCompany(k) && scale[k] != 0.0 && vectors.memberAt(k).size() > 1) members.push_back(k);
  std::sort(members.begin(), members.end(),
            [&](int p, int q) { return std::tie(classOf[p], p) < std::tie(classOf[q], q); });

  const int memberCount = static_cast<int>(members.size());
  for (int k = 0; k < memberCount; ++k)
    if (k == 0 || classOf[members[k]] != classOf[members[k - 1]]) starts.push_back(k);
  // The closing entry ends the last group: groups of 2 and 3 members give the starts 0, 2, 5.
  starts.push_back(memberCount);
}

}  // namespace dorvan::presolve
