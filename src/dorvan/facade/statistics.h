#pragma once

#include <iosfwd>
#include <memory>

#include "dorvan/simplex/status.h"
#include "dorvan/support/timer.h"

namespace dorvan {

class DvnSolver;
class SLUFactor;

/// What the simplex runs, the factorizations and the refinement did during one solve. Times are in seconds.
struct WorkCounts {
  double realFactorTime = 0.0;
  double realSolveTime = 0.0;
  double rationalFactorTime = 0.0;
  double rationalSolveTime = 0.0;

  int iterationCount = 0;
  int primalIterationCount = 0;
  int warmStartIterationCount = 0;  ///< of the runs that started from a stored basis
  int polishIterationCount = 0;
  int boundFlipCount = 0;
  int realFactorCount = 0;
  int realSolveCount = 0;
  int rationalFactorCount = 0;
  int reconstructionCount = 0;

  int refinementCount = 0;
  int stallingRefinementCount = 0;
  int pivotingRefinementCount = 0;  ///< the number of the last refinement that needed a pivot
  int feasibilityRefinementCount = 0;
  int unboundednessRefinementCount = 0;
};

/// How degenerate the problem proved, and what the decomposition made of it.
struct DegeneracyFigures {
  int decompAlgorithmIterations = 0;  ///< passes of the outer loop
  int decompInitialIterations = 0;    ///< the decomposition is reported only when this is positive
  int decompReducedIterations = 0;
  int decompComplementaryIterations = 0;
  int reducedProblemRows = 0;
  int reducedProblemCols = 0;

  int primalDegeneratePivots = 0;
  int dualDegeneratePivots = 0;
  int primalDegenerateCandidates = 0;
  int dualDegenerateCandidates = 0;
  double dualDegeneracySum = 0.0;
  double primalDegeneracySum = 0.0;

  double decompBasisCondition = 0.0;
  double boundViolationSum = 0.0;
  double rowViolationSum = 0.0;
  double boundViolationMax = 0.0;
  double rowViolationMax = 0.0;
  SolverStatus reducedProblemStatus = SolverStatus::UNKNOWN;
  SolverStatus complementaryProblemStatus = SolverStatus::UNKNOWN;
  double complementaryObjective = 0.0;
};

/// The times and counts of the last solve, over all of its attempts. Every solve path adds to them.
struct RunStatistics : WorkCounts, DegeneracyFigures {
  explicit RunStatistics(Timer::Kind kind = Timer::CPU_TIME);
  /// A fresh record with timers of the same kind.
  RunStatistics(const RunStatistics& other) : RunStatistics(other.timerKind) {}
  /// Takes the work counts, and which timers are running; neither the timers' readings nor the degeneracy figures.
  RunStatistics& operator=(const RunStatistics& other);

  void resetAll();
  /// Keeps the reading time.
  void resetSolving();

  /// Counts the run that `solver` has just ended, except for its polishing, and restarts the meters of its LU.
  void addSimplexRun(const DvnSolver& solver, SLUFactor& factor, bool warmStart);

  /// Leaves the stream in scientific notation.
  void writeReport(std::ostream& out) const;

  Timer::Kind timerKind;
  std::unique_ptr<Timer> readTimer;   ///< settings, problem and basis files
  std::unique_ptr<Timer> solveTimer;  ///< the whole solve, which includes the six below
  std::unique_ptr<Timer> preprocessTimer;
  std::unique_ptr<Timer> simplexTimer;
  std::unique_ptr<Timer> syncTimer;  ///< copies between the real and the rational LP
  std::unique_ptr<Timer> transformTimer;
  std::unique_ptr<Timer> rationalTimer;
  std::unique_ptr<Timer> reconstructTimer;
};

}  // namespace dorvan
