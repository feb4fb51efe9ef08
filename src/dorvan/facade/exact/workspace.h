#pragma once

#include <optional>
#include <span>

#include "dorvan/facade/dorvan.h"
#include "dorvan/facade/exact/variables.h"

namespace dorvan {

using ExactSolution = StoredSolution<Rational>;

/// All that a transformation may change of the rational LP without touching its matrix.
struct KeptProblem {
  KeptLimits rows;
  KeptLimits cols;
  DVectorBase<Rational> maxObjective;
};

/// What the pieces of an exact solve see of the facade.
///
/// The rational LP is the problem. The real LP, which is the solver, always has the same rows and columns, and holds
/// either the same problem in doubles or a correction problem derived from it. The basis is the pair of stored status
/// arrays, not the solver's. The changes offered here keep both LPs, the bound kinds and that basis in step.
class ExactWorkspace {
public:
  /// The facade must have a rational LP, and its real LP must be loaded and unscaled.
  explicit ExactWorkspace(Dorvan& facade);

  Dorvan& facade;
  const SettingValues& settings;
  RunStatistics& stats;
  DvnLPBase<Rational>& lp;
  DvnSolver& solver;
  SLUFactorRational& rationalFactor;
  Variables rows;
  Variables cols;
  bool& basisStored;

  const Rational& exactInfinity() const { return facade.exactInfinity; }
  const Rational& exactNegInfinity() const { return facade.exactNegInfinity; }
  const Rational& exactFeastol() const { return facade.exactFeastol; }
  const Rational& exactOpttol() const { return facade.exactOpttol; }
  const Rational& exactMaxScaleIncr() const { return facade.exactMaxScaleIncr; }

  bool maximizing() const { return lp.sense() == SENSE_MAX; }
  /// At an optimum, a variable with this multiplier rests on its lower limit (+1), its upper one (-1) or anywhere (0).
  int restingSide(const Rational& multiplier) const { return maximizing() ? -multiplier.sign() : multiplier.sign(); }

  template <class... Pieces>
  void report(DvnOut::Level level, const Pieces&... pieces) const {
    log(facade.messages, level, pieces...);
  }
  template <class... Pieces>
  void report(const char* text, const Pieces&... pieces) const {
    report(DvnOut::NORMAL, text, pieces...);
  }

  /// ABORT_TIME, or ABORT_ITER for the limits on iterations, refinements and stalling refinements, if one is reached.
  std::optional<SolverStatus> checkStopLimits() const;

  // Solutions

  /// Derive the activities A x from the primal values, and the reduced costs c - y A from the dual values.
  void computeSlacks(ExactSolution& sol) const;
  void computeReducedCosts(ExactSolution& sol) const;
  /// Cuts the valid vectors down to the rows and columns that the problem has now.
  void truncate(ExactSolution& sol) const;

  // The basis

  /// Hands the stored basis, if there is one, to the solver.
  void loadStoredBasis();
  /// Makes the solver's basis the stored one.
  void storeSolverBasis();
  /// The basic rows i as -1 - i, then the basic columns, each in increasing order.
  Array<int> basicVariables() const;
  /// Makes `rationalFactor` the factorization of these variables, unless it is that already.
  FactorStatus factorize(Array<int> basicVariables);
  /// Gives `rationalFactor` the time that is left.
  void limitFactorTime();

  // Changes

  void setMaxObjectiveAt(int j, const Rational& value);
  /// Appends the row `entries` x = 0.
  void appendEquation(const SVectorBase<Rational>& entries, VarStatus status);
  /// There is a kind for each column and, if a basis is stored, a status.
  void appendColumns(const LPColSetBase<Rational>& columns, std::span<const BoundKind> kinds,
                     std::span<const VarStatus> statuses);
  void appendColumn(const Rational& maxObjective, const Rational& lower, const SVectorBase<Rational>& entries,
                    const Rational& upper, BoundKind kind, VarStatus status);
  /// Removes the rows and columns beyond these counts. Whether a basis is left is for the caller to judge.
  void shrinkTo(int rowCount, int colCount);

  KeptProblem keepProblem() const { return {rows.keepLimits(), cols.keepLimits(), lp.colSet().objectives}; }
  /// Removes what has been appended since, and puts the kept values back into both LPs.
  void restoreProblem(const KeptProblem& kept);
};

}  // namespace dorvan
