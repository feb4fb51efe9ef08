#pragma once

#include <span>
#include <string>

#include "dorvan/lu/factorstatus.h"
#include "dorvan/support/memory.h"

namespace dorvan {

class DvnOut;
class Rational;
template <class R>
class SSVectorBase;
template <class R>
class SVectorBase;
template <class R>
class VectorBase;

/// Solves linear systems with a square sparse matrix B whose columns are replaced one at a time.
///
/// The order of use is: `loadMatrix`; any solves; for each change of B a solve for update with the new column, then
/// `replaceColumn`; `loadMatrix` again whenever the owner wants fresh factors. Solves need the status FACTOR_OK.
///
/// Throughout, x, y and z are the results for the right sides b, d and e. A result is cleared first. The further
/// right sides d and e are used up: they come back all zero but not set up.
template <class R>
class SLinSolverBase : public HeapAllocated {
public:
  using Number = R;

  virtual ~SLinSolverBase() = default;

  virtual const char* name() const = 0;
  virtual FactorStatus status() const = 0;
  /// Forgets the matrix.
  virtual void reset() = 0;
  /// The number of nonzeros that the factors hold, updates included.
  virtual int memory() const = 0;
  virtual int dimension() const = 0;
  /// Factorizes the matrix whose column j is *columns[j]. No column may name a row twice. Keeps no pointer.
  virtual FactorStatus loadMatrix(const SVectorBase<R>* const* columns, int dim) = 0;
  /// In [0, 1]; a small value means that the factors have grown and accuracy is lost. 0 unless the status is FACTOR_OK.
  virtual R stability() const = 0;
  virtual std::string statisticsReport() const = 0;
  /// Makes `column` the column `position` of B. After a solve for update it works from what that solve kept and looks
  /// at neither `column` nor `eta`. Otherwise `eta`, if given, is B^-1 column and may save a solve.
  /// A singular result gives FACTOR_SINGULAR, or that status and a DvnStatusException.
  virtual FactorStatus replaceColumn(int position, const SVectorBase<R>& column,
                                     const SSVectorBase<R>* eta = nullptr) = 0;
  virtual bool checkConsistency() const = 0;
  virtual int factorizationCount() const = 0;

  /// B x = b. Leaves x not set up.
  virtual void solve(SSVectorBase<R>& x, const SVectorBase<R>& b) = 0;
  /// B x = b. Entries of b beyond the dimension are ignored.
  virtual void solveDense(VectorBase<R>& x, const VectorBase<R>& b) = 0;

  /// B x = b, keeping what `replaceColumn` needs to bring b into B. Leaves x set up.
  virtual void solveForUpdate(SSVectorBase<R>& x, const SVectorBase<R>& b) = 0;
  virtual void solveForUpdate2Dense(SSVectorBase<R>& x, VectorBase<R>& y, const SVectorBase<R>& b,
                                    SSVectorBase<R>& d) = 0;
  virtual void solveForUpdate3Dense(SSVectorBase<R>& x, VectorBase<R>& y, VectorBase<R>& z, const SVectorBase<R>& b,
                                    SSVectorBase<R>& d, SSVectorBase<R>& e) = 0;

  /// x^T B = b^T. Leaves x not set up when it is zero or was found by a dense pass; its values are complete anyway.
  virtual void solveTransposed(SSVectorBase<R>& x, const SVectorBase<R>& b) = 0;
  virtual void solveTransposedDense(VectorBase<R>& x, const VectorBase<R>& b) = 0;
  virtual void solveTransposed2Dense(SSVectorBase<R>& x, VectorBase<R>& y, const SVectorBase<R>& b,
                                     SSVectorBase<R>& d) = 0;
  virtual void solveTransposed3Dense(SSVectorBase<R>& x, VectorBase<R>& y, VectorBase<R>& z, const SVectorBase<R>& b,
                                     SSVectorBase<R>& d, SSVectorBase<R>& e) = 0;

protected:
  SLinSolverBase() = default;
  SLinSolverBase(const SLinSolverBase&) = default;
  SLinSolverBase& operator=(const SLinSolverBase&) = default;
};

/// The linear solver of the simplex basis. It can also keep the further results of a solve sparse.
class SLinSolver : public SLinSolverBase<double> {
public:
  using FactorStatus = dorvan::FactorStatus;
  using enum dorvan::FactorStatus;

  /// With eta updates, y and z list their nonzeros but are not marked as set up.
  virtual void solveForUpdate2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                               SSVectorBase<double>& d) = 0;
  virtual void solveForUpdate3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                               const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) = 0;

  /// Leaves y not set up when d has ten nonzeros or more.
  virtual void solveTransposed2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                SSVectorBase<double>& d) = 0;
  virtual void solveTransposed3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                                const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) = 0;
  /// solveTransposed2 for a caller that reads y at a few rows only, which x tells it. Where solveTransposed2 would
  /// leave y unlisted, this solves for x alone and returns true: d must then stay as it is until solveTransposedAt.
  /// Otherwise it solves for both and returns false.
  virtual bool solveTransposed2Deferring(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                         SSVectorBase<double>& d) = 0;
  /// The second system that solveTransposed2Deferring left: y as solveTransposed2 would give it at the rows `wanted`,
  /// and anything elsewhere. y ends unlisted, and d is used up. An empty list asks for all of y.
  virtual void solveTransposedAt(SSVectorBase<double>& y, SSVectorBase<double>& d, std::span<const int> wanted) = 0;
  /// Whether the next solveTransposedAt would look at a list of `count` wanted rows, repeats included. When it would
  /// not, it solves for all of y, and the caller may spare itself the list. If it would look at a list of some
  /// length, it would look at any shorter one.
  virtual bool readsWantedRows(int count) const = 0;

  /// A copy that the caller owns.
  [[nodiscard]] virtual SLinSolver* duplicate() const = 0;

  DvnOut* messageOut = nullptr;  ///< not owned; null means silent
};

/// The exact linear solver.
class SLinSolverRational : public SLinSolverBase<Rational> {
public:
  using FactorStatus = dorvan::FactorStatus;
  using enum dorvan::FactorStatus;

  /// A copy that the caller owns.
  [[nodiscard]] virtual SLinSolverRational* duplicate() const = 0;
};

}  // namespace dorvan
