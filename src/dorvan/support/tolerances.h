#pragma once

#include <algorithm>
#include <cmath>

namespace dorvan {

/// A bound, side or value at or beyond this is infinite. It is a finite number, so that the difference of two
/// infinities is no NaN and every double of a problem converts to a Rational.
inline constexpr double infinity = 1e100;

/// The numeric tolerances of the calling thread. A read is a thread-local load: take it out of a hot loop.
class ThreadTolerances {
public:
  /// A value no larger than this counts as zero.
  static double zeroEps() { return zero; }
  /// The factorization drops entries no larger than this.
  static double factorEps() { return factor; }
  /// An update of the factorization drops entries no larger than this.
  static double updateEps() { return update; }
  /// A pivot smaller than this makes the factorization singular.
  static double pivotEps() { return pivot; }

  static void setZeroEps(double eps) { zero = eps; }
  static void setFactorEps(double eps) { factor = eps; }
  static void setUpdateEps(double eps) { update = eps; }
  static void setPivotEps(double eps) { pivot = eps; }

private:
  static inline constinit thread_local double zero = 1e-16;
  static inline constinit thread_local double factor = 1e-20;
  static inline constinit thread_local double update = 1e-16;
  static inline constinit thread_local double pivot = 1e-10;
};

/// a - b relative to the larger magnitude, or absolute where both are below 1.
inline double relativeDifference(double a, double b) { return (a - b) / std::max({std::abs(a), std::abs(b), 1.0}); }

// A difference of exactly -eps counts as less, one of exactly +eps not as greater. A NaN makes all six false.
inline bool relEqual(double a, double b, double eps) { return std::abs(relativeDifference(a, b)) <= eps; }
inline bool relNotEqual(double a, double b, double eps) { return std::abs(relativeDifference(a, b)) > eps; }
inline bool relLess(double a, double b, double eps) { return relativeDifference(a, b) <= -eps; }
inline bool relLessEqual(double a, double b, double eps) { return relativeDifference(a, b) <= eps; }
inline bool relGreater(double a, double b, double eps) { return relativeDifference(a, b) > eps; }
inline bool relGreaterEqual(double a, double b, double eps) { return relativeDifference(a, b) > -eps; }

}  // namespace dorvan
