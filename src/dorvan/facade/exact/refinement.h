#pragma once

#include "dorvan/facade/exact/stablesolver.h"
#include "dorvan/facade/exact/workspace.h"

namespace dorvan {

class EqualityForm;

/// Iterative refinement: exact solutions from floating-point solves.
///
/// Let (x, y) be nearly optimal, with activities s = A x and reduced costs d = c - y A. Moving the origin there and
/// magnifying by two scales P and D, each about the reciprocal of a violation, gives the *correction problem*
///
///     optimise  D (d x' + y A x')   subject to   P (lhs - s) <= A x' <= P (rhs - s),   P (l - x) <= x' <= P (u - x).
///
/// It has the same matrix and the same optimal bases, but its errors are large enough for doubles to see. Its solution
/// (x', y') makes (x + x' / P, y + y' / D) some nine digits better. That converges without arriving, so from time to
/// time a round tries to jump to the end, by guessing the fractions or by solving the basis exactly.
///
/// One object serves one call. The real LP is left holding the last correction problem, less its row objectives.
class Refinement {
public:
  Refinement(ExactWorkspace& work, const EqualityForm& equalityForm, ExactSolution& sol, Acceptance acceptance)
      : work(work), equalityForm(equalityForm), sol(sol), acceptance(acceptance), real(work) {}

  /// OPTIMAL means that the solution is within feastol and opttol, measured exactly, and it comes no sooner than after
  /// `minRounds` corrections. UNBOUNDED and INFEASIBLE are mere claims of the floating-point solver. The other results
  /// are ABORT_TIME, ABORT_ITER and ERROR.
  SolverStatus refineRationalSolution(int minRounds = 0);

private:
  /// How far the rows, or the columns, are from optimal.
  struct Errors {
    DVectorBase<Rational> modLower;  ///< lower limit - value, where that limit is finite
    DVectorBase<Rational> modUpper;
    Rational primal;  ///< the worst value: outside its limits, or off the one at which the basis holds it
    Rational dual;    ///< the worst multiplier of a sign that the basis does not allow
  };
  enum class Shortcut { FAILED, JUMPED, SOLVED, STOPPED };

  // refinement.cpp
  SolverStatus solveInitially();
  SolverStatus interpret(SolverStatus realStatus);
  void settleFixedStatuses();
  void measure(const Variables& variables, Errors& errors) const;
  bool measureViolations();
  const Rational& maxViolation() const;
  bool watchProgress();
  Shortcut tryShortcuts();
  bool tryReconstruction();
  Shortcut tryFactorization();
  SolverStatus finish(SolverStatus status);

  // correction.cpp
  SolverStatus correct();
  Rational nextScale(const Rational& scale, const Rational& violation) const;
  void loadCorrectionLimits();
  void loadCorrectionObjective();
  SolverStatus solveCorrection();
  int correctPrimal();
  int correctDual();

  SolverStatus solveInFloatingPoint(bool noPresolve);

  ExactWorkspace& work;
  const EqualityForm& equalityForm;
  ExactSolution& sol;
  const Acceptance acceptance;
  StableSolver real;

  Errors rowErrors;
  Errors colErrors;
  Rational primalScale = 1;
  Rational dualScale = 1;
  DSVectorBase<Rational> correction;

  Rational bestViolation;
  int fruitlessRounds = 0;       ///< since it last improved
  Rational errorCorrection = 2;  ///< how much worse than its violation the solution is assumed to be
  int nextRatrecRefinement = 0;
  int stallCount = 0;             ///< corrections in a row that needed no pivot
  bool factorSolNewBasis = true;  ///< the present basis has not been solved exactly yet
};

}  // namespace dorvan
