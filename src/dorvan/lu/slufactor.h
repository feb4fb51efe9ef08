#pragma once

#include <string>

#include "dorvan/lu/clufactor.h"
#include "dorvan/lu/slinsolver.h"
#include "dorvan/support/ssvector.h"

namespace dorvan {

/// A linear solver on a sparse LU factorization. To the engine it adds the choice of the Markowitz threshold, the data
/// that a solve for update keeps for the next `replaceColumn`, the passage from vectors to raw arrays, and statistics.
///
/// A low threshold gives sparse factors and a high one gives accurate factors. The threshold moves along a fixed
/// sequence that starts at its floor: up when a factorization misses the stability target, and one step down at the
/// next load when it beat the target twice over.
template <class Interface>
class SLUFactorBase : public Interface {
  using R = typename Interface::Number;

public:
  using UpdateKind = dorvan::UpdateKind;
  static constexpr UpdateKind ETA_UPDATE = dorvan::ETA_UPDATE;
  static constexpr UpdateKind FORREST_TOMLIN_UPDATE = dorvan::FORREST_TOMLIN_UPDATE;

  const char* name() const final { return updateKind == ETA_UPDATE ? "SLU-Eta" : "SLU-Forest-Tomlin"; }
  FactorStatus status() const final { return engine.status; }
  /// Also takes the threshold back to its floor, and the drop tolerance from ThreadTolerances.
  void reset() final;
  int memory() const final { return engine.uNonzeroCount + engine.l.entryCount(); }
  int dimension() const final { return engine.dimension; }
  FactorStatus loadMatrix(const SVectorBase<R>* const* columns, int dim) override;
  R stability() const final;
  std::string statisticsReport() const final;
  FactorStatus replaceColumn(int position, const SVectorBase<R>& column, const SSVectorBase<R>* eta = nullptr) override;
  bool checkConsistency() const final { return engine.checkConsistency(); }
  int factorizationCount() const final { return engine.factorizations.count; }

  void solve(SSVectorBase<R>& x, const SVectorBase<R>& b) final;
  void solveDense(VectorBase<R>& x, const VectorBase<R>& b) final;
  void solveForUpdate(SSVectorBase<R>& x, const SVectorBase<R>& b) final;
  void solveForUpdate2Dense(SSVectorBase<R>& x, VectorBase<R>& y, const SVectorBase<R>& b, SSVectorBase<R>& d) final;
  void solveForUpdate3Dense(SSVectorBase<R>& x, VectorBase<R>& y, VectorBase<R>& z, const SVectorBase<R>& b,
                            SSVectorBase<R>& d, SSVectorBase<R>& e) final;
  void solveTransposed(SSVectorBase<R>& x, const SVectorBase<R>& b) final;
  void solveTransposedDense(VectorBase<R>& x, const VectorBase<R>& b) final;
  void solveTransposed2Dense(SSVectorBase<R>& x, VectorBase<R>& y, const SVectorBase<R>& b, SSVectorBase<R>& d) final;
  void solveTransposed3Dense(SSVectorBase<R>& x, VectorBase<R>& y, VectorBase<R>& z, const SVectorBase<R>& b,
                             SSVectorBase<R>& d, SSVectorBase<R>& e) final;

  /// `name` follows at once, the solves and updates at the next load.
  void setUpdateKind(UpdateKind kind) { updateKind = kind; }
  const R& currentThreshold() const { return thresholdInUse; }
  /// The threshold after x in the sequence, which ends at 0.99999.
  static R raiseThreshold(const R& x);

  double factorizationSeconds() const { return engine.factorizations.timer->elapsed(); }
  double solveSeconds() const { return solves.timer->elapsed(); }
  /// Counts systems in floating point, and calls in exact arithmetic.
  int solveCallCount() const { return solves.count; }
  void clearStatistics();

  /// Forgets the matrix and releases the memory of the factors.
  void freeArrays();
  void debugDump() const { engine.debugDump(); }

protected:
  using System = lu::System<R>;

  SLUFactorBase() { reset(); }
  /// A copy has the factors and the kept data of its source, but timers of its own.
  SLUFactorBase(const SLUFactorBase& source) : Interface(source) { copyFrom(source); }
  SLUFactorBase& operator=(const SLUFactorBase& source);

  ScopedTimer startSolve(int systems);
  /// Clears x and sets up B x = b, or the transposed system, with the tolerance of x.
  System firstSystem(SSVectorBase<R>& x, const SVectorBase<R>& b);
  /// Where the engine is to put the spike, or null if the next update needs none.
  lu::Listed<R>* spikeTarget();
  /// Takes over the result of a solve for update and what `replaceColumn` will need of it.
  void keepForUpdate(SSVectorBase<R>& x, System& system);

  CLUFactorBase<R> engine;
  R thresholdInUse = 0.01;
  R thresholdFloor = 0.01;

private:
  void copyFrom(const SLUFactorBase& source);
  void setDimension(int dim);
  void lowerThreshold();
  void factorizeStably(const SVectorBase<R>* const* columns);
  R* denseRightSide(const VectorBase<R>& b);
  void applyKeptEta(int position, SSVectorBase<R>& eta);
  void updateFromColumn(int position, const SVectorBase<R>& column);

  SSVectorBase<R> rhsScratch;  ///< all zero between operations
  SSVectorBase<R> keptEta;     ///< with eta updates: the result of the last solve for update
  SSVectorBase<R> keptSpike;   ///< with Forrest-Tomlin updates: its right side after L
  lu::Listed<R> spike;         ///< `keptSpike` as the engine fills it, during a solve
  bool updateDataValid = false;
  UpdateKind updateKind = FORREST_TOMLIN_UPDATE;
  R stabilityTarget = 0.04;
  double dropTolerance = 0.0;
  lu::Meter solves;
};

/// The floating-point LU. A load factorizes again with higher thresholds until the factors are stable enough.
class SLUFactor : public SLUFactorBase<SLinSolver> {
public:
  void solveForUpdate2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                       SSVectorBase<double>& d) override;
  void solveForUpdate3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                       const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) override;
  void solveTransposed2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                        SSVectorBase<double>& d) override;
  void solveTransposed3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                        const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) override;
  bool solveTransposed2Deferring(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                 SSVectorBase<double>& d) override;
  void solveTransposedAt(SSVectorBase<double>& y, SSVectorBase<double>& d, std::span<const int> wanted) override;
  bool readsWantedRows(int count) const override { return engine.readsWantedRows(count); }
  SLinSolver* duplicate() const override { return new SLUFactor(*this); }

  /// Sets both the threshold and its floor, within [0.01, 0.99].
  void setThresholds(double threshold);

private:
  double deferredTolerance = 0.0;  ///< the second system of solveTransposed2Deferring drops what the first drops
};

/// The exact LU. A load factorizes once, and the work can be given a time limit.
class SLUFactorRational final : public SLUFactorBase<SLinSolverRational> {
public:
  SLinSolverRational* duplicate() const override { return new SLUFactorRational(*this); }

  /// Once `factorizationSeconds` reaches the limit, loads and dense solves stop with FACTOR_TIME_LIMIT.
  /// A negative limit is none, so a caller whose own time has run out must pass 0.
  void setFactorTimeLimit(double seconds) { engine.timeLimit = seconds; }
};

}  // namespace dorvan
