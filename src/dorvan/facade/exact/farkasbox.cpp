#include "dorvan/facade/exact/farkasbox.h"

#include "dorvan/facade/exact/auxiliary.h"

namespace dorvan {
namespace {

/// An inequality a x >= b that all feasible points satisfy. If b > 0, one of their components is at least b / |a|_1 in
/// magnitude: that is the radius of the box.
class Inequality {
public:
  explicit Inequality(const KeptProblem& problem) : sides(problem.rows), bounds(problem.cols) {}

  /// Sums the rows with the multipliers y. False if one of them asks for a side that is absent.
  bool aggregate(const DvnLPBase<Rational>& lp, const VectorBase<Rational>& y) {
    for (int i = 0; i < lp.rowCount(); ++i) {
      if (y[i].isZero()) continue;
      const Rational* side = limit(sides, i, y[i] > 0);
      if (side == nullptr) return false;
      b.accumulateProduct(y[i], *side);
    }
    a.setDimension(lp.colCount());
    lp.calculateDualActivity(y, a);
    a.setDimension(bounds.lower.dimension());
    for (int j = 0; j < a.dimension(); ++j)
      if (!a[j].isZero()) support.push_back(j);
    return true;
  }

  bool contradictsBounds() const {
    Rational largestActivity;
    for (const int j : support) {
      const Rational* bound = activityBound(j);
      if (bound == nullptr) return false;
      largestActivity.accumulateProduct(a[j], *bound);
    }
    return largestActivity < b;
  }

  /// Raises a negative b to 0 by adding a multiple of the first bound that excludes the origin. False without one.
  bool makeNonnegative() {
    for (int j = 0; b < 0 && j < a.dimension(); ++j) {
      if (bounds.lower[j] <= 0 && bounds.upper[j] >= 0) continue;
      if (a[j].isZero()) support.push_back(j);
      a[j].deductQuotient(b, bounds.lower[j] > 0 ? bounds.lower[j] : bounds.upper[j]);
      b = 0;
    }
    return b >= 0;
  }

  /// Replaces by its bound each variable whose bound is tighter than the box, which widens the box, for as long as
  /// there is one. Returns the radius, or nothing if no variable is left.
  std::optional<Rational> growBox() {
    Rational norm;
    for (const int j : support) norm += dvnAbs(a[j]);
    Rational radius = b / norm;
    for (bool grown = true; grown;) {
      grown = false;
      for (std::size_t position = 0; position < support.size();) {
        const int j = support[position];
        const Rational* bound = a[j].isZero() ? nullptr : activityBound(j);
        if (bound == nullptr || (a[j] > 0 ? *bound >= radius : *bound <= -radius)) {
          ++position;
          continue;
        }
        support[position] = support.back();
        support.pop_back();
        b.deductProduct(a[j], *bound);
        norm -= dvnAbs(a[j]);
        if (norm.isZero()) return std::nullopt;
        radius = b / norm;
        grown = true;
      }
    }
    return radius;
  }

  const Rational& rightSide() const { return b; }

private:
  /// Null if it is absent.
  static const Rational* limit(const KeptLimits& limits, int k, bool lower) {
    if (lower) return hasFiniteLowerSide(limits.kinds[k]) ? &limits.lower[k] : nullptr;
    return hasFiniteUpperSide(limits.kinds[k]) ? &limits.upper[k] : nullptr;
  }
  /// The bound at which a_j x_j is largest.
  const Rational* activityBound(int j) const { return limit(bounds, j, a[j] < 0); }

  const KeptLimits& sides;
  const KeptLimits& bounds;
  DVectorBase<Rational> a;
  Array<int> support;  ///< the variables that are still in the inequality
  Rational b;
};

}  // namespace

bool provesInfeasibility(const ExactWorkspace& work, const VectorBase<Rational>& y) {
  const KeptProblem problem = work.keepProblem();
  Inequality inequality(problem);
  return inequality.aggregate(work.lp, y) && inequality.contradictsBounds();
}

void computeFarkasBox(const ExactWorkspace& work, const ExactSolution& sol, const FeasibilityProblem* transformed) {
  const auto verified = [&](int way) { work.report("Farkas infeasibility proof verified exactly. (", way, ")\n"); };
  const auto tooWeak = [&](int way) {
    work.report("Approximate Farkas proof to weak.  Could not compute Farkas box. (", way, ")\n");
  };

  const KeptProblem problem = transformed != nullptr ? transformed->original() : work.keepProblem();
  Inequality inequality(problem);
  if (!inequality.aggregate(work.lp, sol.dualFarkasRay)) return tooWeak(1);
  if (inequality.contradictsBounds()) return verified(1);
  if (!inequality.makeNonnegative()) return tooWeak(1);

  const std::optional<Rational> radius = inequality.growBox();
  if (!radius) return inequality.rightSide() > 0 ? verified(2) : tooWeak(2);
  if (*radius > 0)
    work.report("Computed Farkas box: provably no feasible solutions with components less than ", *radius,
                " in absolute value.\n");
}

}  // namespace dorvan
