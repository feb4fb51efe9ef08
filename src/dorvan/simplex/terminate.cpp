// What happens between two steps: the tests for stopping, the periodic recomputation, and the progress display.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

constexpr int MIN_REFRESH_INTERVAL = 1000;

/// The clock is read at each of the first tests, to learn how long an iteration takes.
constexpr int TESTS_BEFORE_SKIPPING = 200;
constexpr int CLOCK_SKIPS = 32;

constexpr std::int64_t LINES_PER_HEADER = 30;

}  // namespace

bool DvnSolver::terminate() {
  refreshVectorsPeriodically();
  if (!isBasisUndecided()) {
    solverStatus = UNKNOWN;
    return true;
  }
  if (isTimeLimitReached()) {
    log(messageOut, DvnOut::HIGH, " --- timelimit (", maxTime, ") reached\n");
    solverStatus = ABORT_TIME;
    return true;
  }
  if (isObjectiveLimitReached()) {
    log(messageOut, DvnOut::HIGH, " --- objective value limit (", objLimit, ") reached\n");
    solverStatus = ABORT_VALUE;
    return true;
  }
  if (computeDegeneracy && iterations() > lastTerminateIteration) recordDegeneracy();
  if (startBasisSearch && endsStartBasisSearch()) return true;
  lastTerminateIteration = iterations();
  return false;
}

void DvnSolver::refreshVectorsPeriodically() {
  // Only once per count: after a rejected step, new test values would send the pricer straight back to its candidate.
  if (iterations() == lastTerminateIteration || iterations() == 0) return;
  if (iterations() % std::max(dimension(), MIN_REFRESH_INTERVAL) != 0) return;

  algorithmType == ENTER ? setupEnterCoPrhs() : setupLeaveCoPrhs();
  recomputeFrhs();
  if (updateCount > 1) {
    log(messageOut, DvnOut::FULL, " --- terminate triggers refactorization\n");
    factorize();
  }
  solveTransposedDense(CoPvec, CoPrhs);
  solveDense(Fvec, Frhs);
  if (pricingMode == PRICE_ALL) {
    recomputePvec();
    if (algorithmType == ENTER) recomputeTest();
  }
  if (shift() > 0.0) unshift();
}

bool DvnSolver::isTimeLimitReached(bool forceCheck) {
  if (timeLimitCalls < std::numeric_limits<int>::max()) ++timeLimitCalls;
  if (maxTime >= infinity) return false;
  if (!forceCheck && timeLimitCalls >= TESTS_BEFORE_SKIPPING && clockSkipsLeft > 0) {
    --clockSkipsLeft;
    return false;
  }
  const double elapsed = timer->elapsed();
  if (elapsed >= maxTime) return true;

  // Skip only as many tests as fit into a hundredth of the time that is left.
  const double secondsPerTest = (elapsed + cumulativeTime) / timeLimitCalls + 1e-6;
  clockSkipsLeft = (maxTime - elapsed) * 0.01 / secondsPerTest >= CLOCK_SKIPS ? CLOCK_SKIPS : 0;
  return false;
}

void DvnSolver::resetTimeStatistics() {
  cumulativeTime = 0.0;
  clockSkipsLeft = timeLimitCalls = 0;
}

/// The value bounds the optimum only at a basis that is dual feasible for the true bounds. The cheap tests come first.
bool DvnSolver::isObjectiveLimitReached() {
  const double toMaxForm = static_cast<int>(sense());
  if (!isDualLoop() || objLimit >= infinity || toMaxForm * objLimit <= -infinity) return false;
  return shift() < epsilon() && toMaxForm * value() <= toMaxForm * objLimit && hasNoViolation(opttol() - shift());
}

void DvnSolver::recordDegeneracy() {
  if (isDualLoop()) {
    dualDegeneracySum += degeneracyLevel(representation == ROW ? Fvec : Pvec);
  } else {
    DVectorBase<double> x(colCount());
    primalSolution(x);
    primalDegeneracySum += degeneracyLevel(x);
  }
}

/// The decomposition wants a dual feasible basis that is degenerate, but not utterly so, and not too early a one.
bool DvnSolver::endsStartBasisSearch() {
  constexpr double LOW_DEGENERACY = 0.1;
  constexpr double HIGH_DEGENERACY = 0.9;
  if (algorithmType == ENTER) {
    if (basis().status != DUAL || iterations() - lastDegeneracyCheck <= degeneracyCheckInterval) return false;
    lastDegeneracyCheck = iterations();
    const double level = degeneracyLevel(Fvec);
    if (level > LOW_DEGENERACY && level < HIGH_DEGENERACY && iterations() > 0.2 * rowCount()) {
      solverStatus = ABORT_DEGENERACY;
      return true;
    }
    if (level >= LOW_DEGENERACY) return false;
  }
  if (iterations() <= std::min(startBasisIterationLimit, static_cast<int>(0.6 * colCount()))) return false;
  degeneracyCheckInterval = startBasisIterationLimit = 0;
  solverStatus = ABORT_DECOMP_ITER;
  return true;
}

double DvnSolver::degeneracyLevel(const VectorBase<double>& values) const {
  const int n = colCount();
  const int m = rowCount();
  if (n == 0) return 0.0;
  const bool holdsPrices = representation == COLUMN && algorithmType == LEAVE;
  int zeros = 0;
  for (int j = 0; j < n; ++j) zeros += std::abs(holdsPrices ? maxObjectiveAt(j) - values[j] : values[j]) <= feastol();

  if (holdsPrices) return std::max(m - zeros, 0) / static_cast<double>(n);
  if (isDualLoop()) return zeros / static_cast<double>(n);
  return zeros > n - m ? (zeros - (n - m)) / static_cast<double>(m) : 0.0;
}

void DvnSolver::printIterationLine(bool force, bool forceHead) {
  if (!shows(messageOut, DvnOut::NORMAL)) return;
  if (forceHead || displayLine % (displayFreq * LINES_PER_HEADER) == 0) {
    log(messageOut, DvnOut::NORMAL, "type |   time |   iters | facts |  shift   |violation |    value\n");
  }
  if (!forceHead && (force || displayLine % displayFreq == 0)) {
    std::ostringstream line;
    line << (algorithmType == LEAVE ? "  L  |" : "  E  |") << std::fixed << std::setprecision(1) << std::setw(7)
         << timer->elapsed() << " |" << std::setw(8) << iterations() << " | " << std::setw(5)
         << linearSolver->factorizationCount() << " | " << std::scientific << std::setprecision(2) << shift() << " | "
         << std::max(0.0, violationSum + vecViolationSum) << " | " << std::setprecision(8) << value();
    if (startBasisSearch && representation == ROW) {
      line << " (" << std::fixed << std::setprecision(2) << degeneracyLevel(Fvec) << ')';
    }
    messageOut->getStream(DvnOut::NORMAL) << line.str() << std::endl;
  }
  ++displayLine;
}

}  // namespace dorvan
