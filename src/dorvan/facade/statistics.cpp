/*
 * Keeps the times and counts of a solve in one record and prints them as a text report.
 * addSimplexRun folds each finished run into the totals and empties the LU meters, so a solve made
 * of several runs accumulates. resetSolving zeroes these figures but spares the reading time,
 * which resetAll clears as well. The timers are reached through one table of member pointers, so
 * that construction, reset and assignment handle the same set. The report functions leave the
 * record as it is but change the number format of the stream.
 */
#include "dorvan/facade/statistics.h"

#include <array>
#include <iomanip>
#include <ostream>

#include "dorvan/lu/slufactor.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

// The constructor creates timers only by walking this table, so a timer left out of it would stay
// a null pointer and crash at its first use.
constexpr std::array TIMERS{&RunStatistics::readTimer,       &RunStatistics::solveTimer,
                            &RunStatistics::preprocessTimer, &RunStatistics::simplexTimer,
                            &RunStatistics::syncTimer,       &RunStatistics::transformTimer,
                            &RunStatistics::rationalTimer,   &RunStatistics::reconstructTimer};

// The fold prints the pieces from left to right in the stream's current number format. The plain
// newline does not flush the stream.
template <class... Pieces>
void line(std::ostream& out, const Pieces&... pieces) {
  (out << ... << pieces) << '\n';
}

void writeTimes(std::ostream& out, const RunStatistics& s) {
  // Each timer is read once into a local, so the total agrees with the two lines under it even if
  // a clock is still running.
  const double reading = s.readTimer->elapsed();
  const double solving = s.solveTimer->elapsed();
  line(out, "Total time          : ", reading + solving);
  line(out, "  Reading           : ", reading);
  line(out, "  Solving           : ", solving);

  // Starts at the whole solving time and loses each share as it is printed, so "Other" has to come
  // last. With 10 s of solving and shares of 1, 6, 0.5, 0.5 and 1, it prints 1.00 (10.00%).
  double other = solving;
  const auto share = [&](const char* label, double seconds) {
    out << label << seconds;
    if (solving > 0.0) out << " (" << 100.0 * seconds / solving << "% of solving time)";
    out << '\n';
    other -= seconds;
  };
  share("  Preprocessing     : ", s.preprocessTimer->elapsed());
  share("  Simplex           : ", s.simplexTimer->elapsed());
  share("  Synchronization   : ", s.syncTimer->elapsed());
  share("  Transformation    : ", s.transformTimer->elapsed());
  share("  Rational          : ", s.rationalTimer->elapsed());
  share("  Other             : ", other);
}

void writeRefinements(std::ostream& out, const RunStatistics& s) {
  line(out, "Refinements         : ", s.refinementCount);
  line(out, "  Stalling          : ", s.stallingRefinementCount);
  line(out, "  Pivoting          : ", s.pivotingRefinementCount);
  line(out, "  Feasibility       : ", s.feasibilityRefinementCount);
  line(out, "  Unboundedness     : ", s.unboundednessRefinementCount);
}

void writeIterations(std::ostream& out, const RunStatistics& s) {
  const int total = s.iterationCount;
  // The number shown and the number behind the percentage are passed separately, because they
  // differ for the dual line. With no iterations the percentage is dropped, which avoids a
  // division by zero.
  const auto share = [&](const char* label, int count, int part) {
    out << label << count;
    if (total > 0) out << " (" << 100.0 * part / total << "%)";
    out << '\n';
  };
  const int cold = total - s.warmStartIterationCount;
  const int notPrimal = total - s.primalIterationCount;
  line(out, "Iterations          : ", total);
  share("  From scratch      : ", cold, cold);
  share("  From basis        : ", s.warmStartIterationCount, s.warmStartIterationCount);
  share("  Primal            : ", s.primalIterationCount, s.primalIterationCount);
  // The count leaves out polishing but the percentage includes it, so the primal and dual
  // percentages add up to 100. With 100 iterations, 40 primal and 10 polishing, this prints 50
  // (60.00%).
  share("  Dual              : ", notPrimal - s.polishIterationCount, notPrimal);
  line(out, "  Bound flips       : ", s.boundFlipCount);
  line(out, "  Sol. polishing    : ", s.polishIterationCount);
}

void writeFactorizations(std::ostream& out, const RunStatistics& s) {
  // The count arrives as a double, so the division keeps its fraction: 250 iterations over 4
  // factorizations give 62.50. A dash without a unit stands for a ratio whose divisor is zero.
  const auto frequency = [&](const char* label, double count, int per, const char* unit) {
    if (per > 0)
      line(out, label, count / per, unit);
    else
      line(out, label, '-');
  };
  line(out, "LU factorizations   : ", s.realFactorCount);
  frequency("  Factor. frequency : ", s.iterationCount, s.realFactorCount, " iterations per factorization");
  line(out, "  Factor. time      : ", s.realFactorTime);
  line(out, "LU solves           : ", s.realSolveCount);
  frequency("  Solve frequency   : ", s.realSolveCount, s.iterationCount, " solves per iteration");
  line(out, "  Solve time        : ", s.realSolveTime);
  line(out, "Rat. factorizations : ", s.rationalFactorCount);
  line(out, "  Rat. factor. time : ", s.rationalFactorTime);
  line(out, "  Rat. solve time   : ", s.rationalSolveTime);
  line(out, "Rat. reconstructions: ", s.reconstructionCount);
  line(out, "  Rat. rec. time    : ", s.reconstructTimer->elapsed());
}

void writeDegeneracy(std::ostream& out, const RunStatistics& s) {
  // Yields 0 when there were no iterations of that kind, so the report never shows the result of
  // dividing by zero.
  const auto average = [](double sum, int count) { return count > 0 ? sum / count : 0.0; };
  line(out, "Degeneracy          : ");
  line(out, "  Primal Pivots     : ", s.primalDegeneratePivots);
  line(out, "  Dual Pivots       : ", s.dualDegeneratePivots);
  line(out, "  Primal Candidates : ", s.primalDegenerateCandidates);
  line(out, "  Dual Candidates   : ", s.dualDegenerateCandidates);
  line(out, "  Average Primal    : ", average(s.primalDegeneracySum, s.primalIterationCount));
  line(out, "  Average Dual      : ", average(s.dualDegeneracySum, s.iterationCount - s.primalIterationCount));
}

void writeDecomposition(std::ostream& out, const RunStatistics& s) {
  line(out, "Algorithm Iterations: ", s.decompAlgorithmIterations);
  line(out, "Decomp. Iterations  : ");
  line(out, "  Total             : ", s.decompInitialIterations + s.decompReducedIterations);
  line(out, "  Initial           : ", s.decompInitialIterations);
  line(out, "  Reduced Problem   : ", s.decompReducedIterations);
  line(out, "  Comp. Problem     : ", s.decompComplementaryIterations);
  line(out, "Red. Problem Size   : ");
  line(out, "  Rows              : ", s.reducedProblemRows);
  line(out, "  Columns           : ", s.reducedProblemCols);
  // The condition number, the violations and the objective below need far more digits than the two
  // used so far. The integers are not affected, and writeReport puts the precision back
  // afterwards.
  out << std::scientific << std::setprecision(20);
  line(out, "Decomp. Basis Cond. : ", s.decompBasisCondition);
  line(out, "Decomp Violations   : ");
  line(out, "  Sum Bound         : ", s.boundViolationSum);
  line(out, "  Sum Row           : ", s.rowViolationSum);
  line(out, "  Max Bound         : ", s.boundViolationMax);
  line(out, "  Max Row           : ", s.rowViolationMax);
  line(out, "Red. Problem Status : ", static_cast<int>(s.reducedProblemStatus));
  line(out, "Comp. Problem Status: ", static_cast<int>(s.complementaryProblemStatus));
  line(out, "Comp. Problem Obj.  : ", s.complementaryObjective);
}

}  // namespace

RunStatistics::RunStatistics(Timer::Kind kind) : timerKind(kind) {
  for (const auto timer : TIMERS) this->*timer = makeTimer(kind);
}

RunStatistics& RunStatistics::operator=(const RunStatistics& other) {
  timerKind = other.timerKind;
  for (const auto timer : TIMERS) {
    // Each record keeps its own Timer objects and follows only the running state of the other's,
    // so no ownership moves between the two.
    if ((other.*timer)->isRunning())
      (this->*timer)->startClock();
    else
      (this->*timer)->stopClock();
  }
  // The qualified call copies just this base part and leaves the DegeneracyFigures of the target
  // alone.
  WorkCounts::operator=(other);
  return *this;
}

void RunStatistics::resetAll() {
  readTimer->clear();
  resetSolving();
}

void RunStatistics::resetSolving() {
  for (const auto timer : TIMERS)
    if (timer != &RunStatistics::readTimer) (this->*timer)->clear();
  // The empty braces build a fresh struct, so the default member initializers in the header are
  // also the reset values. A new field is thus reset without any change here.
  WorkCounts::operator=({});
  DegeneracyFigures::operator=({});
}

// Has to be called once after each run, before the solver's counters change again. The warm-start
// count is a part of the total: runs of 30 cold and 20 warm iterations give 50 and 20, and the
// report derives the 30 by subtraction.
void RunStatistics::addSimplexRun(const DvnSolver& solver, SLUFactor& factor, bool warmStart) {
  const int iterations = solver.iterations();
  iterationCount += iterations;
  // A run without iterations adds nothing here, whatever the solver's primal counter holds.
  if (iterations > 0) primalIterationCount += solver.primalIterations;
  if (warmStart) warmStartIterationCount += iterations;
  boundFlipCount += solver.totalBoundFlips;

  // Entering steps are primal in the column representation and dual otherwise, so the two cycle
  // counters swap roles. The degeneracy sums are already kept by primal and dual and need no swap.
  const bool enteringIsPrimal = solver.representation == Representation::COLUMN;
  primalDegeneratePivots += enteringIsPrimal ? solver.enterCycles : solver.leaveCycles;
  dualDegeneratePivots += enteringIsPrimal ? solver.leaveCycles : solver.enterCycles;
  primalDegeneracySum += solver.primalDegeneracySum;
  dualDegeneracySum += solver.dualDegeneracySum;

  realFactorTime += factor.factorizationSeconds();
  realSolveTime += factor.solveSeconds();
  realFactorCount += factor.factorizationCount();
  realSolveCount += factor.solveCallCount();
  // The meters must be cleared after they are read, or the next run on this factor would add the
  // same times and counts again.
  factor.clearStatistics();
}

// Puts back the caller's precision, which both the 2 set here and the 20 of the decomposition
// section would otherwise change for good.
void RunStatistics::writeReport(std::ostream& out) const {
  const auto precision = out.precision(2);
  out << std::fixed;
  writeTimes(out, *this);
  writeRefinements(out, *this);
  writeIterations(out, *this);
  writeFactorizations(out, *this);
  writeDegeneracy(out, *this);
  if (decompInitialIterations > 0) writeDecomposition(out, *this);
  out.precision(precision);
  out << std::scientific;
}

}  // namespace dorvan
