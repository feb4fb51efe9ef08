/*
 * Builds square matrices as sparse columns, by hand or from a seeded generator, loads them into a
 * solver, and judges a solution by what remains of the right side once the product of matrix and
 * solution is taken away. The same templates serve double, which is allowed rounding errors, and
 * Rational, which is allowed none. A test that replaces a column in the solver must replace it in
 * the matrix too, or the residual is taken against the wrong matrix.
 */
#pragma once

// Square test matrices, and the residual checks that judge every solve.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "dorvan/lu/slufactor.h"

namespace dorvan::test {

template <class R>
using Solver = std::conditional_t<isExact<R>, SLUFactorRational, SLUFactor>;
using NumberTypes = ::testing::Types<double, Rational>;

template <class R>
DSVectorBase<R> compressed(const std::vector<double>& dense) {
  DSVectorBase<R> v;
  for (int i = 0; i < std::ssize(dense); ++i) {
    if (dense[i] != 0) v.appendEntry(i, dense[i]);
  }
  return v;
}

/// Whether the listed indices are distinct and cover the nonzeros.
template <class R>
bool listCovers(const SSVectorBase<R>& x) {
  std::vector<int> listed(x.dimension());
  for (const int i : x.indices()) ++listed[i];
  for (int i = 0; i < x.dimension(); ++i) {
    // A listed zero passes in floating point but fails in exact arithmetic.
    if (listed[i] > 1 || (listed[i] == 0 && x[i] != 0) || (isExact<R> && listed[i] == 1 && x[i] == 0)) return false;
  }
  return true;
}

template <class Values>
bool isAllZero(const Values& values) {
  return std::all_of(values.begin(), values.end(), [](const auto& x) { return x == 0; });
}

enum class Side { RIGHT, TRANSPOSED };

template <class R>
struct Matrix {
  static Matrix fromColumns(const std::vector<std::vector<double>>& dense) {
    Matrix matrix;
    for (const auto& column : dense) matrix.columns.push_back(compressed<R>(column));
    return matrix;
  }

  /// The identity, with its first columns replaced by the given ones.
  static Matrix identityWith(int n, const std::vector<std::vector<double>>& first = {}) {
    Matrix matrix = fromColumns(first);
    for (int j = matrix.dimension(); j < n; ++j) matrix.columns.emplace_back(UnitSVector<R>(j));
    return matrix;
  }

  // The count of columns is also taken as the count of rows, so no index in a column may reach it.
  int dimension() const { return static_cast<int>(columns.size()); }

  // The pointers lead into columns and go stale once a column is added.
  std::vector<const SVectorBase<R>*> pointers() const {
    std::vector<const SVectorBase<R>*> result;
    for (const auto& column : columns) result.push_back(&column);
    return result;
  }

  FactorStatus loadInto(SLinSolverBase<R>& solver) const { return solver.loadMatrix(pointers().data(), dimension()); }

  /// The residual must vanish in exact arithmetic, and be at rounding level otherwise.
  ::testing::AssertionResult isSolved(Side side, const VectorBase<R>& x, const SVectorBase<R>& b) const {
    std::vector<R> residual(dimension());
    for (const auto& entry : b) residual[entry.index] = entry.value;
    for (int j = 0; j < dimension(); ++j) {
      for (const auto& entry : columns[j]) {
        // For RIGHT, an entry in row i of column j changes residual i by its product with x[j];
        // for TRANSPOSED, it changes residual j by its product with x[i].
        const bool right = side == Side::RIGHT;
        subtractProduct(residual[right ? entry.index : j], entry.value, x[right ? j : entry.index]);
      }
    }
    // The tolerance grows with the largest entry of x: 500 allows 5e-8, and anything up to 1
    // allows 1e-10. A NaN residual fails the comparison below and is reported.
    double scale = 1;
    for (const R& value : x) scale = std::max(scale, std::abs(static_cast<double>(value)));
    for (int i = 0; i < dimension(); ++i) {
      if (isExact<R> ? residual[i] == 0 : dvnAbs(residual[i]) <= 1e-10 * scale) continue;
      return ::testing::AssertionFailure() << "residual " << residual[i] << " at " << i;
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult isSolved(Side side, const SSVectorBase<R>& x, const SVectorBase<R>& b) const {
    if (x.isSetUp() && !listCovers(x)) return ::testing::AssertionFailure() << "the list is wrong";
    // The cast picks the dense overload; without it this one would call itself.
    return isSolved(side, static_cast<const VectorBase<R>&>(x), b);
  }

  std::vector<DSVectorBase<R>> columns;
};

/// Draws sparse vectors and matrices of small integers. With entries of +-1 only, much cancels.
template <class R>
class Generator {
public:
  Generator(unsigned seed, int dimension, int largest) : random(seed), n(dimension), largest(largest) {}

  int below(int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); }

  DSVectorBase<R> vector(int mostEntries) {
    DSVectorBase<R> v;
    // Makes 1 to mostEntries draws. Repeated indices are dropped, so fewer entries may result, but
    // at least one does.
    for (int k = below(mostEntries); k >= 0; --k) addEntry(v, below(n));
    return v;
  }

  /// Has a transversal of nonzeros, but may be singular all the same.
  Matrix<R> matrix(int mostEntries) {
    std::vector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    for (int i = 1; i < n; ++i) std::swap(rows[i], rows[below(i + 1)]);
    Matrix<R> result;
    // As rows is a permutation, the entry added last to each column completes the transversal.
    // About one column in four holds nothing else.
    for (const int row : rows)
      addEntry(result.columns.emplace_back(below(4) ? vector(mostEntries) : DSVectorBase<R>()), row);
    return result;
  }

  Matrix<R> regularMatrix(int mostEntries) {
    for (;;) {
      // Made anew for each candidate, since a solver carries a raised threshold into its next
      // load. It judges in double even when R is Rational.
      SLUFactor judge;
      const Matrix<R> candidate = matrix(mostEntries);
      Matrix<double> rounded;
      for (const auto& column : candidate.columns) rounded.columns.emplace_back(column);
      if (rounded.loadInto(judge) == FACTOR_OK) return candidate;
    }
  }

private:
  void addEntry(DSVectorBase<R>& v, int index) {
    const int size = 1 + below(largest);
    if (v.positionOf(index) < 0) v.appendEntry(index, below(2) ? size : -size);
  }

  std::mt19937 random;
  int n;
  int largest;
};

/// A position at which the column with the solution x can enter without making the matrix nearly singular.
template <class R>
int safePosition(const SSVectorBase<R>& x, Generator<R>& generator) {
  R largest = 0;
  for (const R& value : x) lu::raiseToMagnitude(largest, value);
  std::vector<int> positions;
  for (int i = 0; i < x.dimension(); ++i) {
    // With x = (8, 1, -2) positions 0 and 2 qualify, as 4 * 2 reaches 8 and 4 * 1 does not. x
    // needs a nonzero entry, or there is nothing to choose from.
    if (x[i] != 0 && 4 * dvnAbs(x[i]) >= largest) positions.push_back(i);
  }
  return positions[generator.below(static_cast<int>(positions.size()))];
}

}  // namespace dorvan::test
