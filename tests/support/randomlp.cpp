/*
 * Generates reproducible random LPs whose outcome is known by construction, except for the kind
 * ANY. Each starts from a planted point with matching multipliers, which makes it feasible and
 * optimal. The other kinds then alter that LP: a contradictory row makes it infeasible, an
 * improving ray unbounded. The same seed, kind and shape repeat the same draws, so changing the
 * order of calls to the dice changes the LPs.
 */
#include "tests/support/randomlp.h"

#include <numeric>
#include <vector>

#include "tests/support/dice.h"
#include "tests/support/lpbuilder.h"

namespace dorvan::test {
namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

/// Works in max form, where a positive multiplier belongs to an upper limit.
class Generator {
public:
  Generator(unsigned seed, LpKind kind) : dice(seed), kind(kind) {}

  // Serves one call per generator, because the columns and rows are not cleared first.
  DvnLPBase<double> generate(const LpShape& shape) {
    plantOptimum(shape);
    if (kind == LpKind::ANY) disturb();
    if (kind == LpKind::INFEASIBLE) plantContradiction();
    if (kind == LpKind::UNBOUNDED) plantRay();

    // All steps above work in max form, so the objective takes the sign of the drawn sense only at
    // the end.
    const auto sense = static_cast<ObjSense>(dice.sign());
    for (Column& column : columns) column.objective *= static_cast<int>(sense);
    return makeLp(sense, columns, rows);
  }

private:
  /// Draws limits that admit `value`, and returns a multiplier that is complementary to them.
  double surround(double value, double& lower, double& upper) {
    const bool degenerate = kind == LpKind::DEGENERATE;
    const auto slack = [&] { return dice.chance(degenerate ? 0.8 : 0.4) ? 0 : dice.between(1, 6); };
    // 0 leaves the value free, 1 to 3 give only a lower limit, 4 to 7 both, and 8 and 9 only an
    // upper one.
    const int shape = dice.between(0, 9);
    lower = shape == 0 || shape >= 8 ? -infinity : value - slack();
    upper = shape <= 3 ? infinity : value + slack();

    if (dice.chance(degenerate ? 0.6 : 0.05)) return 0;
    const int multiplier = dice.nonzero(4);
    if (lower == upper) return multiplier;
    // Only a tight limit may have a multiplier. With limits 1 and 3 around the value 3, a drawn -2
    // becomes 2.
    return upper == value ? std::abs(multiplier) : lower == value ? -std::abs(multiplier) : 0;
  }

  void plantOptimum(const LpShape& shape) {
    std::vector<double> point(shape.cols);
    columns.resize(shape.cols);
    for (int j = 0; j < shape.cols; ++j) {
      point[j] = dice.chance(0.4) ? 0 : dice.nonzero(5);
      columns[j].objective = surround(point[j], columns[j].lower, columns[j].upper);
    }
    rows.resize(shape.rows);
    for (Row& row : rows) {
      row.coefficients.resize(shape.cols);
      for (double& entry : row.coefficients)
        if (dice.chance(shape.density)) entry = dice.nonzero(kind == LpKind::DEGENERATE ? 2 : 5);
      const double dual = surround(dot(row.coefficients, point), row.lhs, row.rhs);
      // The objective starts as the reduced costs and gains y A here, so the point and duals prove
      // each other optimal. A reduced cost of 2 and a dual of 3 on a coefficient of 1 give 5.
      for (int j = 0; j < shape.cols; ++j) columns[j].objective += dual * row.coefficients[j];
    }
  }

  // Gives up the planted optimum, so the result may have any outcome. Shifting both sides alike
  // keeps them from crossing.
  void disturb() {
    for (Column& column : columns) column.objective = dice.between(-5, 5);
    for (Row& row : rows) {
      const int offset = dice.chance(0.3) ? dice.nonzero(6) : 0;
      row.lhs += offset;  // no effect on an infinite side
      row.rhs += offset;
    }
  }

  /// Sums some of the limits into a valid inequality, and appends a row that demands the opposite.
  void plantContradiction() {
    Row contrary{dice.chance(0.5) ? 1.0 : 3.0, std::vector<double>(columns.size()), infinity};
    const auto include = [&](double lower, double upper) {
      // A positive factor needs the upper limit and a negative one the lower. From x <= 4 and y >=
      // 1, factors 2 and -1 give 2x - y <= 7, and the new row demands at least 8 or 10.
      const int factor = dice.between(-2, 2);
      const double limit = factor > 0 ? upper : lower;
      // An infinite limit bounds nothing and would make the new left-hand side infinite.
      if (std::abs(limit) >= infinity) return 0;
      contrary.lhs += factor * limit;
      return factor;
    };
    for (const Row& row : rows) {
      const int factor = include(row.lhs, row.rhs);
      for (std::size_t j = 0; j < columns.size(); ++j) contrary.coefficients[j] += factor * row.coefficients[j];
    }
    for (std::size_t j = 0; j < columns.size(); ++j)
      contrary.coefficients[j] += include(columns[j].lower, columns[j].upper);
    rows.insert(rows.begin() + dice.between(0, static_cast<int>(rows.size())), contrary);
  }

  /// Draws a direction, drops the limits in its way and tilts the objective towards it.
  void plantRay() {
    std::vector<double> ray(columns.size());
    for (double& entry : ray) entry = dice.chance(0.4) ? dice.nonzero(2) : 0;
    const int leader = dice.between(0, static_cast<int>(ray.size()) - 1);
    // Keeps the ray from being zero. There must be at least one column to choose from.
    ray[leader] = dice.sign();

    // Limits are only dropped, never tightened, so the planted point stays feasible and the ray
    // proves the LP unbounded.
    const auto makeWay = [](double move, double& lower, double& upper) {
      if (move > 0) upper = infinity;
      if (move < 0) lower = -infinity;
    };
    double gain = 0;
    for (std::size_t j = 0; j < columns.size(); ++j) {
      makeWay(ray[j], columns[j].lower, columns[j].upper);
      gain += ray[j] * columns[j].objective;
    }
    for (Row& row : rows) makeWay(dot(row.coefficients, ray), row.lhs, row.rhs);
    // The leader's entry is 1 or -1, so this raises the gain to exactly 1: from -3, it adds 4.
    if (gain <= 0) columns[leader].objective += ray[leader] * (1 - gain);
  }

  Dice dice;
  LpKind kind;
  std::vector<Column> columns;
  std::vector<Row> rows;
};

}  // namespace

DvnLPBase<double> randomLp(unsigned seed, LpKind kind, const LpShape& shape) {
  return Generator(seed, kind).generate(shape);
}

DvnLPBase<double> randomLp(unsigned seed, LpKind kind) {
  // The complement gives the shape its own sequence, apart from the one that fills the LP.
  Dice dice(~seed);
  return randomLp(seed, kind, {dice.between(0, 8), dice.between(1, 8), dice.between(3, 9) / 10.0});
}

}  // namespace dorvan::test
