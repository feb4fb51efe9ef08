/*
 * Builds a random LP from a seed by filling a sparse matrix, overwriting some columns and rows
 * with multiples of others, and then placing limits around a random point. The limits come last
 * because the row sides are computed from the finished matrix. Every step draws from the same
 * dice, so adding, dropping or reordering a draw changes the LPs that existing seeds produce.
 */
#include "tests/support/reduciblelp.h"

#include <vector>

#include "tests/support/dice.h"
#include "tests/support/lpbuilder.h"

namespace dorvan::test {
namespace {

class Generator {
public:
  Generator(unsigned seed, std::span<const double> entries) : dice(seed), entries(entries) {}

  DvnLPBase<double> generate(int maxSize) {
    columns.resize(dice.between(1, maxSize));
    rows.resize(dice.between(1, maxSize));
    fillMatrix();
    // Draws of -2, -1 and 0 plant nothing.
    for (int n = dice.between(-2, 2); n > 0; --n) plantParallelColumn();
    for (int n = dice.between(-2, 2); n > 0; --n) plantParallelRow();
    drawLimits();
    return makeLp(static_cast<ObjSense>(dice.sign()), columns, rows);
  }

private:
  int indexIn(const auto& list) { return dice.between(0, static_cast<int>(list.size()) - 1); }
  double entry() { return entries[indexIn(entries)]; }

  void fillMatrix() {
    // Aims at 1.5 to 3.5 entries per row whatever the number of columns; with 6 columns the
    // density is 0.25 to about 0.58.
    const double density = 0.1 * dice.between(15, 35) / static_cast<double>(columns.size());
    for (Column& column : columns) column.objective = dice.chance(0.3) ? 0 : entry();
    for (Row& row : rows) {
      row.coefficients.resize(columns.size());
      for (double& a : row.coefficients) a = dice.chance(density) ? entry() : 0;
    }
  }

  // Both indices may coincide, and then the column is merely scaled. When the objective is not
  // scaled along, the columns are parallel but their costs are usually out of proportion.
  void plantParallelColumn() {
    const int from = indexIn(columns);
    const int to = indexIn(columns);
    const double factor = entry();
    for (Row& row : rows) row.coefficients[to] = factor * row.coefficients[from];
    if (dice.chance(0.6)) columns[to].objective = factor * columns[from].objective;
  }

  void plantParallelRow() {
    const int from = indexIn(rows);
    const int to = indexIn(rows);
    const double factor = entry();
    rows[to].coefficients = rows[from].coefficients;
    for (double& a : rows[to].coefficients) a *= factor;
  }

  // The value always lies within the limits, so they cannot cross. A room of 0 makes a side tight,
  // and 0 on both sides fixes the column or turns the row into an equation.
  void surround(double value, double& lower, double& upper, double absent) {
    const auto room = [&] { return dice.chance(0.45) ? 0 : dice.between(1, 5); };
    lower = dice.chance(absent) ? -infinity : value - room();
    upper = dice.chance(absent) ? infinity : value + room();
  }

  void drawLimits() {
    const double absentBounds = 0.1 * dice.between(0, 5);
    std::vector<double> point;
    for (Column& column : columns) {
      point.push_back(dice.between(-2, 2));
      surround(point.back(), column.lower, column.upper, absentBounds);
    }
    for (Row& row : rows) {
      // A shifted activity can put the point outside the row's sides, which is how an LP may
      // become infeasible.
      double activity = dice.chance(0.04) ? dice.nonzero(3) : 0;
      for (std::size_t j = 0; j < point.size(); ++j) activity += row.coefficients[j] * point[j];
      surround(activity, row.lhs, row.rhs, 0.3);
    }
  }

  Dice dice;
  // Only a view: the caller's numbers must outlive the generator.
  std::span<const double> entries;
  std::vector<Column> columns;
  std::vector<Row> rows;
};

}  // namespace

DvnLPBase<double> reducibleLp(unsigned seed, std::span<const double> entries, int maxSize) {
  return Generator(seed, entries).generate(maxSize);
}

}  // namespace dorvan::test
