// With E the 0/1 pattern of the matrix, and M and N the diagonal matrices of its row and column counts, the normal
// equations of the fit are
//
//     M   rho + E gamma = the sums of the logarithms by row
//     E^T rho + N gamma = the sums of the logarithms by column.
//
// They are solved by conjugate gradients, preconditioned with M and N. Starting from the row means makes the row
// residual zero, and from then on the residual lives in the rows and in the columns by turns. So a round touches one
// direction only, and each direction's values advance two steps at a time by a three-term recurrence.

#include "dorvan/scaling/leastsqsc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dorvan/support/memory.h"

namespace dorvan {

namespace {

/// The scalars of the recurrence. e0 is the newest of the three.
struct Coefficients {
  double q = 1.0;
  double qPrev = 0.0;
  double e0 = 0.0;
  double e1 = 0.0;
  double e2 = 0.0;

  /// Moves on by a round in which the squared residual went from `sPrev` to `s`.
  void advance(double s, double sPrev) {
    e2 = e1;
    e1 = e0;
    e0 = q * s / sPrev;
    qPrev = q;
    q = 1.0 - e0;
  }
};

/// The rows' or the columns' half of the normal equations.
class Direction {
public:
  explicit Direction(const SVSetBase<double>& vectors)
      : vectors(vectors),
        count(vectors.memberCount()),
        logSums(count),
        inverseCounts(count),
        values(count),
        previousValues(count),
        residual(count),
        product(count) {
    buildLogSums();
  }

  /// Solves this half of the equations as though the other's values were zero, which leaves all residual there.
  void startFromMeans(Direction& other) {
    for (int k = 0; k < count; ++k) values[k] = previousValues[k] = cleaned(inverseCounts[k] * logSums[k]);
    spread(logSums, other.product);
    for (int k = 0; k < other.count; ++k) other.residual[k] = cleaned(other.logSums[k] - other.product[k]);
  }

  void updateScaleValues(const Coefficients& c) { stepValues(c.e1 * c.e2, c.q * c.qPrev); }
  /// The single step that brings this direction level with the other.
  void finishScaleValues(const Coefficients& c) { stepValues(c.e1 * c.e2, c.qPrev); }

  void updateResidual(const Direction& other, const Coefficients& c) {
    other.spread(other.residual, product);
    const double memory = cleaned(c.e0);
    const double factor = -1.0 / c.q;
    for (int k = 0; k < count; ++k) residual[k] = cleaned(residual[k] * memory + cleaned(product[k])) * factor;
  }

  /// Weighted by the inverse counts.
  double squaredResidual() const {
    double sum = 0.0;
    for (int k = count - 1; k >= 0; --k) sum += residual[k] * cleaned(residual[k] * inverseCounts[k]);
    return sum;
  }

  void storeExponents(PodArray<int>& exponents) const {
    for (int k = 0; k < count; ++k) exponents[k] = -static_cast<int>(std::round(values[k]));
  }

private:
  void buildLogSums() {
    for (int k = 0; k < count; ++k) {
      int entries = 0;
      for (const Nonzero<double>& entry : vectors.memberAt(k)) {
        if (!isInPattern(entry)) continue;
        logSums[k] += std::log2(std::abs(entry.value));
        ++entries;
      }
      // A vector whose entries all count as zero is fitted on its own, to the value 1; an empty one stays at 0.
      if (entries == 0) logSums[k] = entries = vectors.memberAt(k).size();
      if (entries > 0) inverseCounts[k] = 1.0 / entries;
    }
  }

  /// Shares each x[k] equally among the entries of vector k, and sums the shares by the other direction.
  void spread(const Array<double>& x, Array<double>& sums) const {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int k = 0; k < count; ++k) {
      if (x[k] == 0.0) continue;
      const double share = x[k] * inverseCounts[k];
      for (const Nonzero<double>& entry : vectors.memberAt(k))
        if (isInPattern(entry)) sums[entry.index] += share;
    }
  }

  void stepValues(double momentum, double divisor) {
    const double memory = cleaned(momentum);
    const double factor = 1.0 / divisor;
    for (int k = 0; k < count; ++k) {
      const double step = memory * (values[k] - previousValues[k]) + residual[k] * inverseCounts[k];
      previousValues[k] = values[k];
      values[k] += cleaned(step) * factor;
    }
  }

  bool isInPattern(const Nonzero<double>& entry) const { return std::abs(entry.value) > eps; }
  double cleaned(double x) const { return std::abs(x) <= eps ? 0.0 : x; }

  const double eps = ThreadTolerances::zeroEps();
  const SVSetBase<double>& vectors;
  const int count;
  Array<double> logSums;
  Array<double> inverseCounts;
  Array<double> values;
  Array<double> previousValues;
  Array<double> residual;
  Array<double> product;  ///< scratch
};

/// Iterates until the squared residual is below `threshold`, for at least one round and at most `roundLimit`.
void fit(Direction& rows, Direction& cols, double threshold, int roundLimit) {
  Coefficients c;
  double s = cols.squaredResidual();
  int round = 0;
  for (; round < roundLimit; ++round) {
    Direction& active = round % 2 == 0 ? rows : cols;
    const Direction& other = round % 2 == 0 ? cols : rows;
    if (round > 0) active.updateScaleValues(c);
    active.updateResidual(other, c);

    const double sPrev = std::exchange(s, active.squaredResidual());
    c.advance(s, sPrev);
    // Past convergence the residual is rounding noise and q, the next divisor, collapses.
    if (s < threshold || !(c.q > ThreadTolerances::zeroEps())) break;
  }
  (round % 2 == 0 ? cols : rows).finishScaleValues(c);
}

}  // namespace

void DvnLeastSqSC::scaleProblem(LP& lp, bool persistent) {
  beginScaling(lp, "Least squares LP scaling", persistent);

  Direction rows(lp.rowSet());
  Direction cols(lp.colSet());
  rows.startFromMeans(cols);
  const int nonzeros = lp.nonzeroCount();
  if (nonzeros > 0 && roundLimit > 0) fit(rows, cols, nonzeros / accuracy, roundLimit);

  rows.storeExponents(*rowExponents);
  cols.storeExponents(*columnExponents);
  finishScaling(lp);
}

}  // namespace dorvan
