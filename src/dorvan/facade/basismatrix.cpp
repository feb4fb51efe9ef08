// Products with the basis matrix and its inverse, in floating point.

#include <algorithm>
#include <cmath>

#include "dorvan/facade/dorvan.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// The user's basis matrix B, whose column k is column `indices[k]` of the LP or the unit vector of row -1 -
/// indices[k].
///
/// A scaled LP holds R B D instead, with R = diag(2^rowExponent) and D = diag(2^positionExponent); every operation
/// works on that matrix and applies the exponents around it.
///
/// In the row representation the solver has factorized another matrix, of the order of the columns: it consists of the
/// rows that are tight and of unit vectors for the columns that are at a bound. Its transpose maps the values of the
/// columns to the activities of the tight rows, and the other rows' unit vectors make up the difference.
class BasisMatrix {
public:
  BasisMatrix(DvnSolver& solver, Array<int> indices, bool unscale)
      : solver(solver), indices(std::move(indices)), order(solver.rowCount()), unscale(unscale && solver.scaledFlag) {}

  /// Row r of the inverse.
  void inverseRow(int r, double coef[], int inds[], int* count) {
    SSVectorBase<double> x(order);
    if (byColumns())
      solver.solveTransposed(x, UnitSVector<double>(r));
    else
      inverseRowByRows(r, x);
    write(x, coef, inds, count, [&](int i) { return positionExponent(r) + rowExponent(i); });
  }

  void inverseColumn(int c, double coef[], int inds[], int* count) {
    SSVectorBase<double> x(order);
    if (byColumns()) {
      factorization().solve(x, UnitSVector<double>(c));
    } else {
      DVectorBase<double> unit(order);
      unit[c] = 1.0;
      solveByRows(x, unit);
      x.markNotSetUp();
    }
    write(x, coef, inds, count, [&](int k) { return positionExponent(k) + rowExponent(c); });
  }

  void solve(const double rhs[], double sol[]) {
    DVectorBase<double> scaledRhs(order);
    for (int i = 0; i < order; ++i) scaledRhs[i] = std::ldexp(rhs[i], rowExponent(i));
    VectorBase<double> x(order, sol);
    if (byColumns())
      solver.solveDense(x, scaledRhs);
    else
      solveByRows(x, scaledRhs);
    for (int k = 0; k < order; ++k) sol[k] = std::ldexp(sol[k], positionExponent(k));
  }

  void multiply(double vec[]) const {
    DVectorBase<double> product(order);
    for (int k = 0; k < order; ++k)
      if (vec[k] != 0.0) product.addScaled(std::ldexp(vec[k], -positionExponent(k)), column(k));
    for (int i = 0; i < order; ++i) vec[i] = std::ldexp(product[i], -rowExponent(i));
  }

  void multiplyTransposed(double vec[]) const {
    DVectorBase<double> factors(order);
    for (int i = 0; i < order; ++i) factors[i] = std::ldexp(vec[i], -rowExponent(i));
    for (int k = 0; k < order; ++k) vec[k] = std::ldexp(column(k) * factors, -positionExponent(k));
  }

private:
  bool byColumns() const { return solver.representation == Representation::COLUMN; }
  int rowExponent(int i) const { return unscale ? solver.rowSet().scaleExponents[i] : 0; }
  int positionExponent(int k) const {
    const int b = indices[k];
    return b < 0 ? -rowExponent(-1 - b) : unscale ? solver.colSet().scaleExponents[b] : 0;
  }

  const SVectorBase<double>& column(int k) const {
    const int b = indices[k];
    return b < 0 ? solver.unitVectors[-1 - b] : solver.colVector(b);
  }

  SLinSolver& factorization() {
    if (!solver.isFactorized) solver.DvnBasis::factorize();
    return *solver.linearSolver;
  }

  void inverseRowByRows(int r, SSVectorBase<double>& row) {
    const int b = indices[r];
    row.markNotSetUp();
    if (b < 0) row.data()[-1 - b] = 1.0;
    if (solver.colCount() == 0) return;

    SSVectorBase<double> x(solver.colCount());
    if (b < 0)
      factorization().solve(x, -1.0 * solver.rowVector(-1 - b));
    else
      factorization().solve(x, UnitSVector<double>(b));
    for (int p = 0; p < x.dimension(); ++p)
      if (solver.basisIds[p].isRow()) row.data()[solver.indexOf(solver.basisIds[p])] = x[p];
  }

  void solveByRows(VectorBase<double>& x, const VectorBase<double>& rhs) {
    DVectorBase<double> tightActivities(solver.colCount());
    for (int p = 0; p < tightActivities.dimension(); ++p)
      if (solver.basisIds[p].isRow()) tightActivities[p] = rhs[solver.indexOf(solver.basisIds[p])];
    DVectorBase<double> values(solver.colCount());
    solver.solveTransposedDense(values, tightActivities);
    for (int k = 0; k < order; ++k) {
      const int b = indices[k];
      x[k] = b < 0 ? rhs[-1 - b] - solver.rowVector(-1 - b) * values : values[b];
    }
  }

  /// Hands out x with each entry i multiplied by 2^exponent(i); only the column representation lists nonzeros.
  template <class Exponent>
  void write(SSVectorBase<double>& x, double coef[], int inds[], int* count, Exponent exponent) const {
    x.buildIndex();
    const bool sparse = byColumns() && inds != nullptr && count != nullptr;
    if (sparse)
      std::copy(x.indices().begin(), x.indices().end(), inds);
    else
      std::fill_n(coef, order, 0.0);
    if (count != nullptr) *count = sparse ? x.size() : -1;
    for (const int i : x.indices()) coef[i] = std::ldexp(x[i], exponent(i));
  }

  DvnSolver& solver;
  Array<int> indices;
  int order;
  bool unscale;
};

}  // namespace

/// With an `activity` to name in the message, an exception makes the result false.
template <class Operation>
bool Dorvan::withBasisMatrix(bool unscale, const char* activity, Operation operation) {
  if (!basisStored) return false;
  ensureRealProblemLoaded();
  try {
    if (!mainSolver.vectorsLoaded) mainSolver.assignDescriptor(mainSolver.descriptor);
    Array<int> indices(realRowCount());
    basisIndices(indices.data());
    operation(BasisMatrix(mainSolver, std::move(indices), unscale));
    return true;
  } catch (const DvnException& exception) {
    if (activity == nullptr) throw;
    log(messages, DvnOut::NORMAL, "Caught exception <", exception.message(), "> while ", activity, ".\n");
    return false;
  }
}

bool Dorvan::basisInverseRow(int r, double coef[], int inds[], int* count, bool unscale) {
  if (r < 0 || r >= realRowCount()) return false;
  return withBasisMatrix(unscale, "computing basis inverse row",
                         [&](BasisMatrix matrix) { matrix.inverseRow(r, coef, inds, count); });
}

bool Dorvan::basisInverseColumn(int c, double coef[], int inds[], int* count, bool unscale) {
  if (c < 0 || c >= realRowCount()) return false;
  return withBasisMatrix(unscale, "computing basis inverse row",
                         [&](BasisMatrix matrix) { matrix.inverseColumn(c, coef, inds, count); });
}

bool Dorvan::basisInverseTimesVector(const double rhs[], double sol[], bool unscale) {
  return withBasisMatrix(unscale, "solving with basis matrix", [&](BasisMatrix matrix) { matrix.solve(rhs, sol); });
}

bool Dorvan::basisTimesVector(double vec[], bool unscale) {
  return withBasisMatrix(unscale, nullptr, [&](const BasisMatrix& matrix) { matrix.multiply(vec); });
}

bool Dorvan::basisTransposedTimesVector(double vec[], bool unscale) {
  return withBasisMatrix(unscale, nullptr, [&](const BasisMatrix& matrix) { matrix.multiplyTransposed(vec); });
}

}  // namespace dorvan
