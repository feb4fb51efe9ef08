#pragma once

#include "dorvan/support/rational.h"
#include "dorvan/support/vector.h"

namespace dorvan {

enum class SolutionVector { PRIMAL, SLACKS, PRIMAL_RAY, DUAL, REDUCED_COSTS, DUAL_FARKAS };

/// Whether the vector has an entry per row, rather than per column.
constexpr bool isIndexedByRow(SolutionVector which) {
  return which == SolutionVector::SLACKS || which == SolutionVector::DUAL || which == SolutionVector::DUAL_FARKAS;
}

/// What a solve found, in the terms of the user's problem; R is double or Rational. There are four pieces, each of
/// which means something only while its flag is set. The objective values are in the user's sense, with the offset.
template <class R>
struct StoredSolution {
  bool primalValid = false;
  DVectorBase<R> primalValues;
  DVectorBase<R> slackValues;  ///< the row activities
  R primalObjective = R(0);

  bool primalRayValid = false;
  DVectorBase<R> primalRay;

  bool dualValid = false;
  DVectorBase<R> dualValues;
  DVectorBase<R> reducedCosts;
  R dualObjective = R(0);

  bool dualFarkasValid = false;
  DVectorBase<R> dualFarkasRay;

  void invalidate() { primalValid = primalRayValid = dualValid = dualFarkasValid = false; }

  /// Takes the flags, and the pieces that are valid, from a record of the other number type.
  template <class S>
  StoredSolution& assignConverted(const StoredSolution<S>& other);

  bool has(SolutionVector which) const;
  const DVectorBase<R>& vector(SolutionVector which) const;

  /// Copies a valid vector to the start of `out`, which must be long enough, and returns whether it is valid.
  bool copy(SolutionVector which, VectorBase<R>& out) const;
  bool copyPrimal(VectorBase<R>& out) const { return copy(SolutionVector::PRIMAL, out); }
  bool copySlacks(VectorBase<R>& out) const { return copy(SolutionVector::SLACKS, out); }
  bool copyPrimalRay(VectorBase<R>& out) const { return copy(SolutionVector::PRIMAL_RAY, out); }
  bool copyDual(VectorBase<R>& out) const { return copy(SolutionVector::DUAL, out); }
  bool copyReducedCosts(VectorBase<R>& out) const { return copy(SolutionVector::REDUCED_COSTS, out); }
  bool copyDualFarkas(VectorBase<R>& out) const { return copy(SolutionVector::DUAL_FARKAS, out); }

  /// For Rational only: the digits of all numerators and denominators, of the denominators' least common multiple and
  /// of the largest denominator. Each is the sum of its figures for the values and for the ray, where these are valid.
  int totalSizePrimal(int base = 2) const { return primalSize(totalDigitSize, base); }
  int totalSizeDual(int base = 2) const { return dualSize(totalDigitSize, base); }
  int dlcmSizePrimal(int base = 2) const { return primalSize(denominatorLcmSize, base); }
  int dlcmSizeDual(int base = 2) const { return dualSize(denominatorLcmSize, base); }
  int dmaxSizePrimal(int base = 2) const { return primalSize(largestDenominatorSize, base); }
  int dmaxSizeDual(int base = 2) const { return dualSize(largestDenominatorSize, base); }

private:
  using Measure = int (*)(const R* values, int count, int base);

  int size(SolutionVector which, Measure measure, int base) const {
    return has(which) ? measure(vector(which).data(), vector(which).dimension(), base) : 0;
  }
  int primalSize(Measure measure, int base) const {
    return size(SolutionVector::PRIMAL, measure, base) + size(SolutionVector::PRIMAL_RAY, measure, base);
  }
  int dualSize(Measure measure, int base) const {
    return size(SolutionVector::DUAL, measure, base) + size(SolutionVector::DUAL_FARKAS, measure, base);
  }
};

template <class R>
template <class S>
StoredSolution<R>& StoredSolution<R>::assignConverted(const StoredSolution<S>& other) {
  if (other.primalValid) {
    primalValues = other.primalValues;
    slackValues = other.slackValues;
    primalObjective = static_cast<R>(other.primalObjective);
  }
  if (other.primalRayValid) primalRay = other.primalRay;
  if (other.dualValid) {
    dualValues = other.dualValues;
    reducedCosts = other.reducedCosts;
    dualObjective = static_cast<R>(other.dualObjective);
  }
  if (other.dualFarkasValid) dualFarkasRay = other.dualFarkasRay;
  primalValid = other.primalValid;
  primalRayValid = other.primalRayValid;
  dualValid = other.dualValid;
  dualFarkasValid = other.dualFarkasValid;
  return *this;
}

template <class R>
bool StoredSolution<R>::has(SolutionVector which) const {
  switch (which) {
    case SolutionVector::PRIMAL:
    case SolutionVector::SLACKS: return primalValid;
    case SolutionVector::PRIMAL_RAY: return primalRayValid;
    case SolutionVector::DUAL:
    case SolutionVector::REDUCED_COSTS: return dualValid;
    case SolutionVector::DUAL_FARKAS: break;
  }
  return dualFarkasValid;
}

template <class R>
const DVectorBase<R>& StoredSolution<R>::vector(SolutionVector which) const {
  switch (which) {
    case SolutionVector::PRIMAL: return primalValues;
    case SolutionVector::SLACKS: return slackValues;
    case SolutionVector::PRIMAL_RAY: return primalRay;
    case SolutionVector::DUAL: return dualValues;
    case SolutionVector::REDUCED_COSTS: return reducedCosts;
    case SolutionVector::DUAL_FARKAS: break;
  }
  return dualFarkasRay;
}

template <class R>
bool StoredSolution<R>::copy(SolutionVector which, VectorBase<R>& out) const {
  if (!has(which)) return false;
  assert(out.dimension() >= vector(which).dimension());
  std::copy(vector(which).begin(), vector(which).end(), out.begin());
  return true;
}

}  // namespace dorvan
