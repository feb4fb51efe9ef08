#include "dorvan/facade/certificate.h"

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace {

double largestMagnitude(const VectorBase<double>& vector) {
  double largest = 0.0;
  for (int k = 0; k < vector.dimension(); ++k) largest = std::max(largest, std::abs(vector[k]));
  return largest;
}

bool isNoise(double sum, double largestTerm, double tolerance) {
  return std::abs(sum) <= tolerance * std::max(1.0, largestTerm);
}

/// A move by `step` of a value between `lower` and `upper` is stopped by a finite limit on its side.
bool isStopped(double step, double lower, double upper) { return step > 0 ? upper < infinity : lower > -infinity; }

/// The least that `weight` times a value between `lower` and `upper` can be; -infinity when that is unlimited.
long double leastProduct(double weight, double lower, double upper) {
  if (weight == 0.0) return 0.0;
  const double side = weight > 0 ? lower : upper;
  return std::abs(side) < infinity ? static_cast<long double>(weight) * side : -infinity;
}

/// What a weighted value between the limits adds to the margin at least. A weight of rounding noise cannot ask for an
/// infinite limit and adds nothing there; at a finite one it adds what it weighs, however large the limit, for a limit
/// of 1e30 turns noise into a term that matters.
long double leastContribution(double weight, bool noise, double lower, double upper) {
  const long double least = leastProduct(weight, lower, upper);
  return noise && least == -infinity ? 0.0 : least;
}

/// A line of the matrix times a vector: the sum, and the largest of its terms, against which the sum is weighed.
struct Combination {
  double sum = 0.0;
  double largestTerm = 0.0;
};

Combination combine(const SVectorBase<double>& line, const VectorBase<double>& x) {
  long double sum = 0.0;  // the terms may cancel down to a small remainder
  double largest = 0.0;
  for (const auto& [value, index] : line) {
    sum += static_cast<long double>(value) * x[index];
    largest = std::max(largest, std::abs(value * x[index]));
  }
  return {static_cast<double>(sum), largest};
}

/// The columns combined with the row weights, and the largest term of each combination.
void combineColumns(const DvnLPBase<double>& lp, const VectorBase<double>& weights, DVectorBase<double>& combined,
                    DVectorBase<double>& largestTerm) {
  DSVectorBase<double> column;
  for (int j = 0; j < lp.colCount(); ++j) {
    lp.unscaledColVector(j, column);
    const Combination combination = combine(column, weights);
    combined[j] = combination.sum;
    largestTerm[j] = combination.largestTerm;
  }
}

/// The rows, summed with the weights, demand a combination of the columns that is at least some bound; the columns'
/// bounds let it be at most another. The weights prove infeasibility when the first bound exceeds the second by more
/// than rounding: by more than `tolerance` times the largest term of the two.
bool weightsProveInfeasible(const DvnLPBase<double>& lp, const DVectorBase<double>& weights, double tolerance) {
  DVectorBase<double> combined(lp.colCount()), largestTerm(lp.colCount());
  combineColumns(lp, weights, combined, largestTerm);
  long double margin = 0.0;  // the sum may cancel down to a small remainder
  long double largest = 0.0;
  const auto add = [&](long double term) {
    margin += term;
    largest = std::max(largest, std::abs(term));
  };
  for (int i = 0; i < lp.rowCount(); ++i)
    add(leastContribution(weights[i], isNoise(weights[i], 0.0, tolerance), lp.unscaledLhsAt(i), lp.unscaledRhsAt(i)));
  for (int j = 0; j < lp.colCount(); ++j) {
    const bool noise = isNoise(combined[j], largestTerm[j], tolerance);
    add(leastContribution(-combined[j], noise, lp.unscaledLowerAt(j), lp.unscaledUpperAt(j)));
  }
  return margin > tolerance * largest;
}

/// No value lies between the limits: they cross, or one is infinite on the wrong side.
bool admitsNoValue(double lower, double upper) { return lower > upper || lower >= infinity || upper <= -infinity; }

bool hasLimitsThatAdmitNoValue(const DvnLPBase<double>& lp) {
  for (int i = 0; i < lp.rowCount(); ++i)
    if (admitsNoValue(lp.unscaledLhsAt(i), lp.unscaledRhsAt(i))) return true;
  for (int j = 0; j < lp.colCount(); ++j)
    if (admitsNoValue(lp.unscaledLowerAt(j), lp.unscaledUpperAt(j))) return true;
  return false;
}

}  // namespace

bool rayProvesUnbounded(const DvnLPBase<double>& lp, const VectorBase<double>& ray, double tolerance,
                        double leastGain) {
  const double scale = largestMagnitude(ray);
  if (!(scale > 0.0) || !std::isfinite(scale)) return false;
  DVectorBase<double> direction(ray);
  direction *= 1.0 / scale;

  double gain = 0.0;
  for (int j = 0; j < lp.colCount(); ++j) {
    const double step = direction[j];
    if (!isNoise(step, std::abs(step), tolerance) && isStopped(step, lp.unscaledLowerAt(j), lp.unscaledUpperAt(j)))
      return false;
    gain += lp.unscaledObjectiveAt(j) * step;
  }
  DSVectorBase<double> row;
  for (int i = 0; i < lp.rowCount(); ++i) {
    lp.unscaledRowVector(i, row);
    const auto [move, largest] = combine(row, direction);
    if (!isNoise(move, largest, tolerance) && isStopped(move, lp.unscaledLhsAt(i), lp.unscaledRhsAt(i))) return false;
  }
  return (lp.sense() == SENSE_MAX ? gain : -gain) > leastGain;
}

bool multipliersProveInfeasible(const DvnLPBase<double>& lp, const VectorBase<double>& multipliers, double tolerance) {
  if (hasLimitsThatAdmitNoValue(lp)) return true;  // no multipliers are needed
  const double scale = largestMagnitude(multipliers);
  if (!(scale > 0.0) || !std::isfinite(scale)) return false;
  for (const double sign : {1.0, -1.0}) {
    DVectorBase<double> weights(multipliers);
    weights *= sign / scale;
    if (weightsProveInfeasible(lp, weights, tolerance)) return true;
  }
  return false;
}

}  // namespace dorvan
