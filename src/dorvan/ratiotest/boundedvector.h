#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "dorvan/simplex/solver.h"

namespace dorvan {

/// How one entry moves as the step grows longer.
struct Motion {
  double pivot;    ///< its speed: the magnitude of its delta
  double gap;      ///< the distance to the bound ahead; negative when that is passed already
  bool isBounded;  ///< the bound ahead is finite

  /// The length of step that takes the entry to its bound.
  double ratio() const { return gap / pivot; }
  /// The length of step that takes the entry `tolerance` past its bound, or past its value if that is farther.
  double widenedRatio(double tolerance) const { return std::max(gap + tolerance, tolerance) / pivot; }
  /// Whether a step of this length takes the entry more than `tolerance` past its bound. It needs no division.
  bool overshoots(double length, double tolerance) const { return gap + tolerance < length * pivot; }
};

/// One of the solver's three update vectors with its bounds, seen along the direction of a step. The ratio tests work
/// with the step's length and the bound *ahead* of each entry, so that up and down are one case.
class BoundedVector {
public:
  /// Only the sign of `step` matters; 0 counts as negative.
  static BoundedVector basics(DvnSolver& s, double step) { return {s, s.Fvec, s.LBbound, s.UBbound, nullptr, step}; }
  static BoundedVector vectors(DvnSolver& s, double step) {
    return {s, s.Pvec, s.Lbound, s.Ubound, s.descriptor.vectorStatus().data(), step};
  }
  static BoundedVector coVectors(DvnSolver& s, double step) {
    return {s, s.CoPvec, s.CoLbound, s.CoUbound, s.descriptor.coVectorStatus().data(), step};
  }

  bool isFvec() const { return vector == &solver->Fvec; }
  bool isPvec() const { return vector == &solver->Pvec; }
  SSVectorBase<double>& delta() const { return vector->delta(); }
  std::span<const int> listed() const { return delta().indices(); }

  double value(int i) const { return values[i]; }
  double& lower(int i) const { return bounds[1][i]; }
  double& upper(int i) const { return bounds[0][i]; }
  double stepOfLength(double length) const { return direction * length; }
  bool isRising(int i) const { return direction * deltas[i] > 0; }

  /// The signs of the deltas are unpredictable, so this has no branch.
  Motion motion(int i) const {
    const double rate = direction * deltas[i];
    const double sign = std::copysign(1.0, rate);
    const double bound = bounds[std::bit_cast<std::uint64_t>(rate) >> 63][i];
    return {std::abs(rate), sign * (bound - values[i]), sign * bound < infinity};
  }

  /// Calls visit(i) for each listed entry in list order. The entries of a long list land anywhere, and in a vector
  /// that outgrows the caches a scan would wait for memory at each; there the values that motion() reads are asked
  /// for some entries ahead. In a smaller vector asking costs more than it saves.
  template <class Visit>
  void forEachListed(Visit visit) const {
    const std::span<const int> list = listed();
    if (delta().dimension() <= (1 << 14)) {
      for (const int i : list) visit(i);
      return;
    }
    constexpr std::size_t ahead = 16;
    const std::size_t count = list.size();
    for (std::size_t k = 0; k < std::min(ahead, count); ++k) prefetch(list[k]);
    // The last entries have a loop of their own, so that the main one asks without a test.
    std::size_t k = 0;
    for (; k + ahead < count; ++k) {
      prefetch(list[k + ahead]);
      visit(list[k]);
    }
    for (; k < count; ++k) visit(list[k]);
  }

  /// Calls visit(i) for the listed entries in list order, or for those among them that skips(i) does not pick out:
  /// visit() must pass over those itself, and skips() must go on holding for an entry once it holds, whatever
  /// visit() does to the state that it reads. A list that covers a good part of the vector in ascending order is
  /// cheaper to follow as a scan of every entry, which reads the arrays in sequence: skips() sorts out the entries of
  /// a block first, without a branch for each, and visit() sees the others in order. Since the unlisted entries are
  /// zero, visit() must leave an entry whose delta is zero alone.
  template <class Skips, class Visit>
  void forEachListedUnlessSkipped(Skips skips, Visit visit) const {
    const std::span<const int> list = listed();
    const int dimension = delta().dimension();
    if (std::ssize(list) * scanShare <= dimension || !isAscending(list)) {
      forEachListed(visit);
      return;
    }
    constexpr int BLOCK = 64;
    for (int start = 0; start < dimension; start += BLOCK) {
      const int length = std::min(BLOCK, dimension - start);
      std::uint64_t wanted = 0;
      for (int k = 0; k < length; ++k) wanted |= std::uint64_t{!skips(start + k)} << k;
      for (; wanted != 0; wanted &= wanted - 1) visit(start + std::countr_zero(wanted));
    }
  }

  /// The row or column behind an entry.
  DvnId id(int i) const {
    return isFvec() ? solver->basisIds[i] : isPvec() ? solver->vectorId(i) : solver->coVectorId(i);
  }
  /// The pricing value of a basic variable should not move at all. Its delta is rounding noise and must not block.
  bool isBasic(int i) const { return statuses != nullptr && solver->isBasic(statuses[i]); }
  /// Sheds the error that the updates have left in an entry of `Pvec`.
  void refresh(int i) const {
    if (isPvec()) solver->recomputePvecEntry(i);
  }

  /// Moves the bound ahead to `margin` short of the value, and books the shift. False when that is where it was.
  bool shiftBoundAhead(int i, double margin = 0) const {
    const double sign = isRising(i) ? 1 : -1;
    double& bound = isRising(i) ? upper(i) : lower(i);
    const double distance = sign * (values[i] - sign * margin - bound);
    bound = values[i] - sign * margin;
    solver->totalShift += distance;
    return distance != 0;
  }

private:
  /// A list longer than this share of the vector (one in so many), and in order, is followed as a scan.
  static constexpr int scanShare = 2;

  /// Without a branch for each entry, which lets the compiler compare several at a time.
  static bool isAscending(std::span<const int> list) {
    int descents = 0;
    for (std::size_t k = 1; k < list.size(); ++k) descents += static_cast<int>(list[k] < list[k - 1]);
    return descents == 0;
  }

  void prefetch(int i) const {
    __builtin_prefetch(deltas + i);
    __builtin_prefetch(values + i);
    __builtin_prefetch(bounds[0] + i);
    __builtin_prefetch(bounds[1] + i);
  }

  BoundedVector(DvnSolver& owner, UpdateVector& updated, VectorBase<double>& lowerBounds,
                VectorBase<double>& upperBounds, const VectorStatus* statusArray, double step)
      : solver(&owner),
        vector(&updated),
        values(updated.data()),
        deltas(updated.delta().data()),
        bounds{upperBounds.data(), lowerBounds.data()},
        statuses(statusArray),
        direction(step > 0 ? 1 : -1) {}

  DvnSolver* solver;
  UpdateVector* vector;
  const double* values;
  const double* deltas;
  double* bounds[2];             ///< upper and lower, so that the sign bit of a move selects the one ahead
  const VectorStatus* statuses;  ///< null for `Fvec`
  double direction;
};

/// The entry that ends a step, if any, and the length at which it does.
struct Blocker {
  double length = 0;
  const BoundedVector* side = nullptr;
  int index = -1;

  bool found() const { return side != nullptr; }
  DvnId id() const { return found() ? side->id(index) : DvnId(); }
  Motion motion() const { return side->motion(index); }
  /// The pivot may be mere rounding noise. Polishing must not take it: nothing verifies the basis afterwards.
  bool isDoubtful() const { return motion().pivot < 1e-7; }
};

/// The first entry to get `tolerance` past its bound before `first` does, counting only pivots above `epsilon`. Ties go
/// to the one listed first.
inline Blocker harrisBound(const BoundedVector& side, double epsilon, double tolerance, Blocker first) {
  for (const int i : side.listed()) {
    const Motion motion = side.motion(i);
    const double length = (motion.gap + tolerance) / motion.pivot;
    if (length < first.length && motion.isBounded && motion.pivot > epsilon) first = {length, &side, i};
  }
  return first;
}

}  // namespace dorvan
