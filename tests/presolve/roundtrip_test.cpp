// Presolve, solve, postsolve, and prove the result on the original LP. The facade stays out of it: it would repair
// most mistakes by solving again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "dorvan/presolve/mainsm.h"
#include "dorvan/scaling/equilisc.h"
#include "dorvan/support/exceptions.h"
#include "tests/support/certificates.h"
#include "tests/support/dice.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/reduciblelp.h"
#include "tests/support/testfacade.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

using LP = DvnLPBase<double>;
using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

constexpr double inf = infinity;

/// What a solver holds after `solve`.
struct Answer {
  /// A `tolerance` of 0 keeps the solver's own.
  explicit Answer(const LP& lp, int iterationLimit = -1, double tolerance = 0)
      : x(lp.colCount()),
        r(lp.colCount()),
        s(lp.rowCount()),
        y(lp.rowCount()),
        rows(lp.rowCount()),
        cols(lp.colCount()) {
    if (lp.rowCount() + lp.colCount() == 0) return;
    TestSolver solver(lp, dualByColumns);
    solver.setIterationLimit(iterationLimit);
    if (tolerance > 0) {
      solver.setFeastol(tolerance);
      solver.setOpttol(tolerance);
    }
    try {
      status = solver.solve();
    } catch (const DvnException&) {
      // Only where the tolerance is tighter than the solver's own: such a solve may be tried again with a looser one.
      if (tolerance == 0) throw;
      status = SolverStatus::ERROR;
      return;
    }
    solver.collectResults(&value, &x, &s, &y, &r);
    solver.exportBasis(rows.data(), cols.data());
  }

  bool isOptimal() const { return status == SolverStatus::OPTIMAL; }
  void postsolveWith(DvnSimplifier& presolver) const {
    presolver.unsimply(x, y, s, r, rows.data(), cols.data(), isOptimal());
  }

  SolverStatus status = SolverStatus::OPTIMAL;
  double value = 0;
  DVectorBase<double> x, r, s, y;
  std::vector<VarStatus> rows, cols;
};

/// What an LP is, and its optimal value where it has one.
struct Verdict {
  bool isOptimal() const { return status == SolverStatus::OPTIMAL; }

  SolverStatus status;
  double value;
};

/// One column or row of the postsolved solution.
struct Variable {
  std::string name;
  VarStatus status;
  double lower, upper, value, dual;
  bool maximizes;

  bool namesAnExistingLimit() const {
    switch (status) {
      case VarStatus::ON_LOWER: return lower > -inf;
      case VarStatus::ON_UPPER: return upper < inf;
      case VarStatus::FIXED: return relEqual(lower, upper, 1e-6);
      default: return status != VarStatus::UNDEFINED;
    }
  }

  bool agreesWithStatus() const {
    if (status == VarStatus::BASIC) return std::abs(dual) <= 1e-6;
    return relEqual(value, status == VarStatus::ZERO ? 0 : status == VarStatus::ON_UPPER ? upper : lower, 1e-6);
  }

  /// The dual value pushes against the limit that the status names, as the facade's verification demands: a sign
  /// that a narrow range hides from the values alone. A solver takes either limit of an equation as FIXED.
  bool pressesOnItsLimit() const {
    if (lower == upper) return true;
    const double pressure = maximizes ? -dual : dual;  // >= 0 at a lower limit that binds
    switch (status) {
      case VarStatus::ON_LOWER: return pressure >= -1e-6;
      case VarStatus::ON_UPPER: return pressure <= 1e-6;
      case VarStatus::ZERO: return std::abs(pressure) <= 1e-6;
      default: return true;
    }
  }
};

std::vector<Variable> variablesOf(const LP& lp, const DvnSimplifier& sm) {
  std::vector<Variable> all;
  all.reserve(lp.colCount() + lp.rowCount());
  for (int j = 0; j < lp.colCount(); ++j)
    all.push_back({"column " + std::to_string(j), sm.postsolvedColStatus(j), lp.lowerAt(j), lp.upperAt(j),
                   sm.postsolvedPrimal()[j], sm.postsolvedRedCosts()[j], lp.sense() == SENSE_MAX});
  for (int i = 0; i < lp.rowCount(); ++i)
    all.push_back({"row " + std::to_string(i), sm.postsolvedRowStatus(i), lp.lhsAt(i), lp.rhsAt(i),
                   sm.postsolvedSlacks()[i], sm.postsolvedDual()[i], lp.sense() == SENSE_MAX});
  return all;
}

/// Solves M z = b in place, or returns false where M is singular. Rows and columns are equilibrated first, so that a
/// badly scaled but regular matrix passes.
bool solveDense(std::vector<std::vector<double>> M, std::vector<double>& b) {
  const int n = static_cast<int>(b.size());
  const auto largest = [&](auto entry) {
    double big = 0;
    for (int k = 0; k < n; ++k) big = std::max(big, std::abs(entry(k)));
    return big;
  };
  for (int i = 0; i < n; ++i) {
    const double big = largest([&](int c) { return M[i][c]; });
    if (big == 0) return false;
    for (double& v : M[i]) v /= big;
    b[i] /= big;
  }
  std::vector<double> colScale(n);
  for (int c = 0; c < n; ++c) {
    colScale[c] = largest([&](int i) { return M[i][c]; });
    for (int i = 0; i < n; ++i) M[i][c] /= colScale[c];
  }
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::abs(M[i][k]) > std::abs(M[p][k])) p = i;
    if (!(std::abs(M[p][k]) > 1e-9)) return false;
    std::swap(M[p], M[k]);
    std::swap(b[p], b[k]);
    for (int i = k + 1; i < n; ++i) {
      const double f = M[i][k] / M[k][k];
      for (int c = k; c < n; ++c) M[i][c] -= f * M[k][c];
      b[i] -= f * b[k];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    for (int c = k + 1; c < n; ++c) b[k] -= M[k][c] * b[c];
    b[k] /= M[k][k];
  }
  for (int c = 0; c < n; ++c) b[c] /= colScale[c];
  return true;
}

/// The postsolved basis, of one member per row, is regular; at an optimum it also gives the postsolved x and y.
AssertionResult basisReproduces(const LP& lp, const DvnSimplifier& sm, bool optimal) {
  const std::vector<Variable> all = variablesOf(lp, sm);
  const auto named = [](const Variable& v) { return v.status == VarStatus::ON_UPPER ? v.upper : v.lower; };
  std::vector<int> basicCols, tightRows;
  for (int j = 0; j < lp.colCount(); ++j)
    if (all[j].status == VarStatus::BASIC) basicCols.push_back(j);
  for (int i = 0; i < lp.rowCount(); ++i)
    if (all[lp.colCount() + i].status != VarStatus::BASIC) tightRows.push_back(i);

  // The rows outside the basis fix the basic columns, whose columns must span them.
  const int n = static_cast<int>(basicCols.size());
  std::vector<std::vector<double>> B(n, std::vector<double>(n, 0.0)), transposed = B;
  std::vector<double> x(lp.colCount(), 0.0), sides(n), costs(n);
  for (int j = 0; j < lp.colCount(); ++j)
    if (all[j].status != VarStatus::BASIC && all[j].status != VarStatus::ZERO) x[j] = named(all[j]);
  for (int k = 0; k < n; ++k) {
    const Variable& row = all[lp.colCount() + tightRows[k]];
    sides[k] = row.status == VarStatus::ZERO ? 0 : named(row);
    for (const auto& [a, j] : lp.rowVector(tightRows[k])) {
      const auto basic = std::find(basicCols.begin(), basicCols.end(), j);
      if (basic == basicCols.end())
        sides[k] -= a * x[j];
      else
        B[k][basic - basicCols.begin()] = transposed[basic - basicCols.begin()][k] = a;
    }
    costs[k] = lp.objectiveAt(basicCols[k]);
  }
  if (!solveDense(B, sides)) return AssertionFailure() << "the basis is singular";
  if (!optimal) return AssertionSuccess();

  for (int k = 0; k < n; ++k) x[basicCols[k]] = sides[k];
  solveDense(transposed, costs);
  std::vector<double> y(lp.rowCount(), 0.0);
  for (int k = 0; k < n; ++k) y[tightRows[k]] = costs[k];
  for (int j = 0; j < lp.colCount(); ++j)
    if (!relEqual(x[j], sm.postsolvedPrimal()[j], 1e-6))
      return AssertionFailure() << "the basis gives column " << j << " the value " << x[j];
  for (int i = 0; i < lp.rowCount(); ++i)
    if (!relEqual(y[i], sm.postsolvedDual()[i], 1e-6))
      return AssertionFailure() << "the basis gives row " << i << " the dual value " << y[i];
  return AssertionSuccess();
}

/// The same LP in units that are powers of two apart, up to 2^spread: coefficients, bounds and sides span many orders
/// of magnitude, while the arithmetic stays as exact as in the original.
LP rescaled(const LP& lp, unsigned seed, int spread) {
  Dice dice(seed);
  std::vector<double> colUnit(lp.colCount()), rowUnit(lp.rowCount());
  for (double& unit : colUnit) unit = std::ldexp(1.0, dice.between(-spread, spread));
  for (double& unit : rowUnit) unit = std::ldexp(1.0, dice.between(-spread, spread));
  const auto over = [](double limit, double unit) { return std::abs(limit) < inf ? limit / unit : limit; };

  std::vector<Column> columns;
  columns.reserve(lp.colCount());
  for (int j = 0; j < lp.colCount(); ++j)
    columns.push_back(
        {lp.objectiveAt(j) * colUnit[j], over(lp.lowerAt(j), colUnit[j]), over(lp.upperAt(j), colUnit[j])});
  std::vector<Row> rows;
  rows.reserve(lp.rowCount());
  for (int i = 0; i < lp.rowCount(); ++i) {
    rows.push_back(
        {over(lp.lhsAt(i), 1 / rowUnit[i]), std::vector<double>(lp.colCount()), over(lp.rhsAt(i), 1 / rowUnit[i])});
    Row& row = rows.back();
    for (const auto& [a, j] : lp.rowVector(i)) row.coefficients[j] = a * colUnit[j] * rowUnit[i];
  }
  return makeLp(lp.sense(), columns, rows);
}

/// `lp` with near ties that presolving must not round away: columns of large cost whose bounds lie closer together
/// than the tolerance, sides that differ by less than it, and, for half of the seeds, units over many orders of
/// magnitude.
LP withNearTies(const LP& lp, unsigned seed) {
  Dice dice(seed);
  constexpr double gaps[] = {1e-9, 1e-7, 5e-7, 1e-6, 2e-6};
  const auto gapFrom = [&](double limit) { return gaps[dice.between(0, 4)] * std::max(std::abs(limit), 1.0); };

  std::vector<Column> columns;
  columns.reserve(lp.colCount());
  for (int j = 0; j < lp.colCount(); ++j) {
    Column& column = columns.emplace_back(lp.objectiveAt(j), lp.lowerAt(j), lp.upperAt(j));
    if (!dice.chance(0.3)) continue;
    if (column.lower > -inf && (column.upper >= inf || dice.chance(0.5)))
      column.upper = column.lower + gapFrom(column.lower);
    else if (column.upper < inf)
      column.lower = column.upper - gapFrom(column.upper);
    column.objective = column.objective == 0 ? dice.nonzero(2) * 500.0 : column.objective * 1000;
  }
  std::vector<Row> rows;
  rows.reserve(lp.rowCount());
  for (int i = 0; i < lp.rowCount(); ++i) {
    Row& row = rows.emplace_back(lp.lhsAt(i), std::vector<double>(lp.colCount()), lp.rhsAt(i));
    for (const auto& [a, j] : lp.rowVector(i)) row.coefficients[j] = a;
    if (!dice.chance(0.3)) continue;
    if (row.lhs > -inf && (row.rhs >= inf || dice.chance(0.5)))
      row.rhs = row.lhs + gapFrom(row.lhs);
    else if (row.rhs < inf)
      row.lhs = row.rhs - gapFrom(row.rhs);
  }
  const LP tied = makeLp(lp.sense(), columns, rows);
  return seed % 4 < 2 ? rescaled(tied, seed, 10) : tied;
}

/// `lp` with costs moved by less than the tolerance, so that parallel columns and the ends of dual activity ranges
/// tie with them only up to it.
LP withNearCostTies(LP lp, unsigned seed) {
  Dice dice(seed ^ 0x5bd1e995U);
  constexpr double shifts[] = {1e-9, 1e-7, 5e-7, 1e-6, 2e-6};
  for (int j = 0; j < lp.colCount(); ++j)
    if (dice.chance(0.3)) lp.setObjectiveAt(j, lp.objectiveAt(j) * (1 + dice.sign() * shifts[dice.between(0, 4)]));
  return lp;
}

class RoundTrip : public testing::Test {
protected:
  /// Presolving's verdict, or the postsolved solution and basis, are right for `lp`. With an iteration limit only the
  /// basis is judged. `reduced` is the copy of `lp` to work on.
  AssertionResult holds(const LP& lp, LP& reduced, bool retainBounds, int iterationLimit = -1) {
    const Verdict truth = verdictOn(lp);
    const DvnSimplifier::Outcome outcome =
        presolver.simplify(reduced, 1e-16, presolveTolerance, presolveTolerance, retainBounds);
    if (outcome != DvnSimplifier::SUCCESS && outcome != DvnSimplifier::VANISHED) {
      // The other verdicts mean only that no optimum exists; INFEASIBLE also denies a feasible point.
      if (truth.isOptimal() || (outcome == DvnSimplifier::INFEASIBLE && truth.status == SolverStatus::UNBOUNDED))
        return AssertionFailure() << outcome << " for an LP that is " << truth.status;
      return AssertionSuccess();
    }

    const bool tightened = noteSteps();
    reduced.scaledFlag = false;
    // A tolerance that tight can be too tight for the solver: looser ones, up to 1e-9, are tried where the answer
    // disagrees.
    Answer answer(reduced, iterationLimit, solveTolerance);
    for (double tolerance = 10 * solveTolerance; tolerance > 0 && tolerance <= 1e-9 && answer.status != truth.status;
         tolerance *= 10)
      answer = Answer(reduced, iterationLimit, tolerance);
    if (iterationLimit < 0 && answer.status != truth.status)
      return AssertionFailure() << "the reduced LP is " << answer.status << ", the original " << truth.status;
    answer.postsolveWith(presolver);

    if (answer.isOptimal()) {
      if (const double value = answer.value + presolver.objectiveOffset();
          !relEqual(value, truth.value, objectiveTolerance))
        return AssertionFailure() << "the value is " << value << ", not " << truth.value;
      if (AssertionResult result = solutionHolds(lp, truth.value, tightened); !result) return result;
    }
    return basisHolds(lp, answer.isOptimal(), tightened);
  }

  AssertionResult holds(const LP& lp, bool retainBounds, int iterationLimit = -1) {
    LP reduced = lp;
    return holds(lp, reduced, retainBounds, iterationLimit);
  }

  /// The status and value of the unpresolved LP: solved exactly where `exactTruth`, else like the reduced one.
  Verdict verdictOn(const LP& lp) const {
    if (!exactTruth) {
      const Answer answer(lp, -1, solveTolerance);
      return {answer.status, answer.value};
    }
    TestFacade exact(lp, "int:solvemode=2 int:simplifier=0 real:feastol=0 real:opttol=0");
    const SolverStatus status = exact.solveProblem();
    if (status != SolverStatus::ERROR) return {status, exact.realObjectiveValue()};
    const Answer answer(lp, -1, solveTolerance);  // There is no better judge.
    return {answer.status, answer.value};
  }

  DvnMainSM presolver{Timer::NO_TIMING};
  /// The feasibility and optimality tolerance of presolving; the checks keep theirs.
  double presolveTolerance = 1e-6;
  /// Presolving may round, but it may not trade the objective for its tolerances.
  double objectiveTolerance = 1e-9;
  /// The tolerance of the solves, where it must be far below presolving's for a solver not to trade the objective
  /// for it itself; 0 for the solver's own.
  double solveTolerance = 0;
  /// Whether the unpresolved LP is solved exactly, where even a tiny tolerance would let the solver trade its value.
  bool exactTruth = false;
  std::set<std::string> stepsSeen;

private:
  /// Returns whether a bound was tightened by the objective. In a tie with such a bound the basis comes back with a
  /// member too many and the duals may be off.
  bool noteSteps() {
    bool tightened = false;
    for (int k = 0; k < presolver.recordedSteps().size(); ++k) {
      const std::string name = presolver.recordedSteps()[k].name();
      stepsSeen.insert(name);
      tightened |= name == "TightenBounds";
    }
    return tightened;
  }

  int surplusOfBasis(const LP& lp) const {
    int surplus = -lp.rowCount();
    for (const Variable& v : variablesOf(lp, presolver)) surplus += v.status == VarStatus::BASIC;
    return surplus;
  }

  AssertionResult solutionHolds(const LP& lp, double optimum, bool tightened) const {
    const VectorBase<double>& x = presolver.postsolvedPrimal();
    if (!relEqual(objectiveValueOf(lp, x), optimum, objectiveTolerance))
      return AssertionFailure() << "x misses the optimal value " << optimum << " with " << objectiveValueOf(lp, x);
    if (tightened && surplusOfBasis(lp) > 0) return isFeasible(lp, x);
    return isOptimal(lp, x, presolver.postsolvedSlacks(), presolver.postsolvedDual(), presolver.postsolvedRedCosts());
  }

  AssertionResult basisHolds(const LP& lp, bool optimal, bool tightened) const {
    const int surplus = surplusOfBasis(lp);
    if (surplus < 0 || (surplus > 0 && !tightened)) return AssertionFailure() << "the basis is off by " << surplus;
    for (const Variable& v : variablesOf(lp, presolver))
      if (!v.namesAnExistingLimit() || (optimal && surplus == 0 && !(v.agreesWithStatus() && v.pressesOnItsLimit())))
        return AssertionFailure() << v.name << " is " << v.status << " at " << v.value << " in [" << v.lower << ", "
                                  << v.upper << "] with the dual " << v.dual;
    return surplus == 0 ? basisReproduces(lp, presolver, optimal) : AssertionSuccess();
  }
};

TEST_F(RoundTrip, EveryReductionLeadsBackToACertifiedOptimum) {
  for (unsigned seed = 0; seed < 20000; ++seed) ASSERT_TRUE(holds(reducibleLp(seed), seed % 2)) << "seed " << seed;
  EXPECT_EQ(stepsSeen.size(), 14U) << "all but the step of row objectives";
}

TEST_F(RoundTrip, HugeAndTinyNumbersLeadBackToACertifiedOptimum) {
  for (unsigned seed = 0; seed < 5000; ++seed)
    ASSERT_TRUE(holds(rescaled(reducibleLp(seed, exactEntries, 8), seed, 10), seed % 2)) << "seed " << seed;
}

/// The number of seeds for the longer random suites: DORVAN_ROUNDTRIP_SEEDS, or `fallback`.
unsigned seedsOr(unsigned fallback) {
  const char* text = std::getenv("DORVAN_ROUNDTRIP_SEEDS");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST_F(RoundTrip, NearTiesCostTheObjectiveNothing) {
  const unsigned seeds = seedsOr(20000);
  solveTolerance = 1e-13;
  exactTruth = true;
  for (unsigned seed = 0; seed < seeds; ++seed)
    ASSERT_TRUE(holds(seed % 3 == 0 ? withNearCostTies(withNearTies(reducibleLp(seed), seed), seed)
                                    : withNearTies(reducibleLp(seed), seed),
                      seed % 2))
        << "seed " << seed;
}

// Each of these once traded the objective, or a row, for a tolerance, or came back with a basis that did not give the
// postsolved solution.
TEST_F(RoundTrip, SurvivesTheKnownNearTies) {
  solveTolerance = 1e-13;
  exactTruth = true;
  const struct {
    const char* trap;
    unsigned seed;
    bool costTies = false;
  } cases[] = {
      {"a single-entry row that tightens a bound by less than the tolerance, so that an equation looks redundant", 58},
      {"a row that forces only up to the tolerance, over a column of large cost", 9},
      {"a row that forces only up to the tolerance, over a column whose other bound was dropped", 9758},
      {"a forcing row over a column whose bounds differ by less than the tolerance", 612},
      {"a column fixed at one of two bounds closer than the postsolve tolerance", 163},
      {"a column of no cost that its row needs off 0 by the tolerance", 370},
      {"a trial point that is feasible only within the tolerance, with a value above the optimum", 1748},
      {"a bound that the objective tightened to within the tolerance of the other", 29091},
      {"duplicate rows whose sides differ by less than the tolerance", 2283},
      {"a single-entry row whose activity lies within the tolerance of both sides", 3247},
      {"a single-entry row whose sides differ by less than the tolerance, beside an equation", 7200},
      {"a bound that a single-entry row tightened by less than the tolerance", 16114},
      {"a single-entry row whose side meets the column's other bound only up to the tolerance", 22695},
      {"a column that an equation holds within the tolerance of its own bound", 100776},
      {"a single-entry row over a column whose reduced cost is below the tolerance, beside an equation", 589548, true},
      {"a forcing row over a column whose reduced cost is below the tolerance, beside a small coefficient", 797049,
       true},
  };
  for (const auto& [trap, seed, costTies] : cases) {
    const LP lp = withNearTies(reducibleLp(seed), seed);
    for (const bool retainBounds : {false, true})
      EXPECT_TRUE(holds(costTies ? withNearCostTies(lp, seed) : lp, retainBounds)) << trap;
  }
}

TEST_F(RoundTrip, RoundingResidueMisleadsNoReduction) {
  for (unsigned seed = 0; seed < 1000; ++seed) {
    // Residue in the objective can pass for an improving ray, which is why callers solve again after UNBOUNDED.
    const AssertionResult result = holds(reducibleLp(seed, decimalEntries, 9), seed % 2);
    ASSERT_TRUE(result || presolver.outcome() == DvnSimplifier::UNBOUNDED) << result.message() << ", seed " << seed;
  }
}

TEST_F(RoundTrip, ABasisThatIsNotOptimalComesBackUsable) {
  for (unsigned seed = 0; seed < 1000; ++seed)
    ASSERT_TRUE(holds(reducibleLp(seed, exactEntries, 9), seed % 2, seed % 3 == 0)) << "seed " << seed;
}

TEST_F(RoundTrip, WorksOnTheScaledLpOfASolver) {
  for (unsigned seed = 0; seed < 500; ++seed) {
    DvnEquiliSC scaler(true);
    TestSolver solver(reducibleLp(seed), dualByColumns);
    scaler.scaleProblem(solver, true);
    LP scaled = solver;
    scaled.scaledFlag = false;
    ASSERT_TRUE(holds(scaled, solver, seed % 2)) << "seed " << seed;
  }
}

TEST_F(RoundTrip, SurvivesTheKnownTraps) {
  constexpr double ieee = std::numeric_limits<double>::infinity();
  const struct {
    const char* trap;
    LP lp;
  } cases[] = {
      {"an infinite bound in the pseudo-objective", makeLp(SENSE_MAX, {{-1, 0, 5}, {0.5, -2}}, {{-3, {1, 1}, -1}})},
      {"a huge bound in the pseudo-objective", makeLp(SENSE_MAX, {{-1, 0, 5}, {0.5, -2, 1e30}}, {{-3, {1, 1}, -1}})},
      {"a cost that is only residue, beside the cutoff", reducibleLp(80637, decimalEntries, 7)},
      {"activities shifted by an aggregation",
       makeLp(SENSE_MAX, {{0.25, -3, 2}, {0, -1}, {-0.5, -inf}}, {{1, {1, 0, -1}, 2}, {2, {2, 1, 2}, 7}})},
      {"cancellation in an aggregation",
       makeLp(SENSE_MAX, {{0, -100, 100}, {1, 0, 1}, {-1, -inf, 3}}, {{1, {0.1, 0.3}}, {0, {-0.3, -0.9, 1}}})},
      {"a doubleton equation with tiny entries", makeLp(SENSE_MIN, {{1}, {2}}, {{1, {1e-9, 1e-9}, 1}})},
      {"a doubleton equation that fixes its other column",
       makeLp(SENSE_MAX, {{-2, -4, 0}, {2, -inf, -2}}, {{-inf, {1}, -2}, {-4, {1, 1}, -4}})},
      {"a singleton row that crosses the bounds",
       makeLp(SENSE_MAX, {{1, -4, 6}, {0, 0, 0}}, {{1, {1}, 2}, {-inf, {1, 1}, 0}})},
      {"crossed bounds in a forcing row", makeLp(SENSE_MAX, {{0, 2, 1}, {0, -5, 1}}, {{2, {1, 1}}})},
      {"two inequalities that make an equation", makeLp(SENSE_MIN, {{1}, {2}}, {{1, {1, 1}}, {-inf, {1, 1}, 1}})},
      {"a column fixed up to rounding", makeLp(SENSE_MAX, {{2, -5, 0.1}, {1}}, {{0.3, {3}}, {-inf, {1, 1}, 4}})},
      {"a forcing row over a column fixed up to rounding", reducibleLp(10079, decimalEntries)},
      {"a row that forces only up to the tolerance, which a small coefficient magnifies",
       makeLp(SENSE_MAX, {{1, -5, 3}, {0.5, -2, 2}}, {{12000.003, {-0.003, 6000}}})},
      {"a column dominated only up to the tolerance, over a wide range",
       makeLp(SENSE_MAX, {{1.999999, 0, 1e7}, {1, -inf, 5}, {1, -inf, 5}},
              {{-inf, {1, 1}, 10}, {-inf, {1, 0, 1}, 20}})},
      {"a doubleton that is an equation only up to the tolerance",
       makeLp(SENSE_MAX, {{1, 0, 5}, {0, 0, 2000}, {0, 0, 1}}, {{1000, {0.001, 1}, 1000.001}, {1000, {0, 1, -1}}})},
      {"a free singleton in a row that is an equation only up to the tolerance",
       makeLp(SENSE_MAX, {{1, -inf, inf}, {0, 0, 2000}, {0, 0, 1}},
              {{1000, {0.001, 1}, 1000.001}, {1000, {0, 1, -1}}})},
      {"a singleton row whose sides are closer than the tolerance, binding at its lhs",
       makeLp(SENSE_MIN, {{1, -1, 1}}, {{1e-7, {0.001}, 5e-7}})},
      {"a singleton row whose sides are closer than the tolerance, binding at its rhs",
       makeLp(SENSE_MIN, {{-1, -1, 1}}, {{1e-7, {0.001}, 5e-7}})},
      {"a singleton row whose sides are closer than the tolerance, binding at its rhs through a negative entry",
       makeLp(SENSE_MAX, {{-1, -1, 1}}, {{5e-7, {-0.001}, 1e-6}})},
      {"a row forcing at its rhs, with its lhs closer than the tolerance",
       makeLp(SENSE_MIN, {{-1, 0, 1}, {-2, 0, 1}}, {{-5e-7, {0.001, 0.001}, 0}})},
      {"a free singleton held at the lhs of a row whose sides lie closer than the tolerance, which binds at its rhs",
       makeLp(SENSE_MIN, {{-1, -inf, inf}, {1}, {0}}, {{1, {1, 1}, 1 + 1e-7}, {-inf, {0, 1, 1}, 5}})},
      {"the same when maximizing",
       makeLp(SENSE_MAX, {{1, -inf, inf}, {-1}, {0}}, {{1, {1, 1}, 1 + 1e-7}, {-inf, {0, 1, 1}, 5}})},
      {"a doubleton row whose sides lie closer than the tolerance, binding at its other side once bounds return",
       makeLp(SENSE_MIN, {{-1, -inf, inf}, {1, 0, 5}}, {{1, {1, 1}, 1 + 1e-7}})},
      {"the same when maximizing", makeLp(SENSE_MAX, {{1, -inf, inf}, {-1, 0, 5}}, {{1, {1, 1}, 1 + 1e-7}})},
      {"a column of no cost with an entry too small to count, in a row at its lhs",
       makeLp(SENSE_MIN, {{0, 0, inf}, {1}}, {{1, {1e-17, 1}, 5}})},
      {"the same at its rhs", makeLp(SENSE_MIN, {{0, -inf, 0}, {-1, 0, 10}}, {{1, {1e-17, 1}, 5}})},
      {"the same with a free column", makeLp(SENSE_MAX, {{0, -inf, inf}, {1}}, {{1, {-1e-17, 1}, 5}})},
      {"a column of no cost whose large entry in a basic row magnifies the tolerance on its value",
       makeLp(SENSE_MIN, {{0, 0, 10}, {-1}, {-1}}, {{10, {1e6, 1, 1}}, {-inf, {0, 1, 2}, 9.5}})},
      {"a column of no cost whose large negative entry in a basic row magnifies the tolerance on its value",
       makeLp(SENSE_MIN, {{0, -10, 0}, {-1}, {-1}}, {{10, {-1e6, 1, 1}, 1e6}, {-inf, {0, 1, 2}, 9.5}})},
      {"a column of large cost whose bounds lie closer than the tolerance",
       makeLp(SENSE_MIN, {{0, 0, 1}, {-1000, -1e-6, 0}}, {{0.5, {1, 1}, 0.5}})},
      {"the same when its rows make the other bound the better one",
       makeLp(SENSE_MIN, {{1, 0, 1}, {0, -1e-6, 0}}, {{0.5, {1, 1}, 0.5}})},
      {"a column whose cost ties with its dual activity only up to the tolerance",
       makeLp(SENSE_MAX, {{1.9999999, 0, 1}, {1, -inf, 4}, {1, -inf, 4}},
              {{-inf, {1, 1}, 4.5}, {-inf, {1, 0, 1}, 4.5}})},
      {"a bound that a row implies only up to the tolerance, over a column of large cost",
       makeLp(SENSE_MIN, {{1000, 0, inf}, {-1, 0, 1}}, {{1 - 1e-4, {1000, 1}}})},
  };
  for (const auto& [trap, lp] : cases)
    for (const bool retainBounds : {false, true}) EXPECT_TRUE(holds(lp, retainBounds)) << trap;

  LP reduced = makeLp(SENSE_MIN, {{1, -ieee, ieee}}, {{2, {1}, ieee}});
  EXPECT_TRUE(holds(makeLp(SENSE_MIN, {{1, -inf, inf}}, {{2, {1}, inf}}), reduced, false)) << "IEEE infinities";
}

TEST_F(RoundTrip, AColumnFixedByRoundingComesBackOnTheBoundItsCostPressesOn) {
  const double justBelow = std::nextafter(0.1, 0.0);
  const LP lp = makeLp(SENSE_MAX, {{2, justBelow, 0.1}, {1}}, {{-inf, {1, 1}, 4}});
  ASSERT_TRUE(holds(lp, false));
  EXPECT_EQ(presolver.postsolvedColStatus(0), VarStatus::ON_UPPER);
}

// Bounds that lie closer together than the fixed tolerance by which postsolving judges values still differ for a
// presolve with tighter tolerances.
TEST_F(RoundTrip, HoldsUnderTighterTolerancesThanPostsolving) {
  presolveTolerance = 1e-9;
  const struct {
    const char* trap;
    LP lp;
  } cases[] = {
      {"a forcing row over a column whose bounds lie closer than the postsolve tolerance",
       makeLp(SENSE_MIN, {{-1, 0, 5e-7}, {1, 0, 1}, {1, -10, 10}}, {{1 + 5e-7, {1, 1}}, {-5, {1, 0, 1}}})},
  };
  for (const auto& [trap, lp] : cases)
    for (const bool retainBounds : {false, true}) EXPECT_TRUE(holds(lp, retainBounds)) << trap;
}

// A row's objective multiplies minus its activity, so it can be folded into the columns' objective.
TEST_F(RoundTrip, RowObjectivesCountAndLeaveNoColumnBehind) {
  int solved = 0;
  for (unsigned seed = 0; seed < 500; ++seed) {
    SCOPED_TRACE(seed);
    LP reduced = reducibleLp(seed);
    LP folded = reduced;
    for (int i = 0; i < reduced.rowCount(); i += 2) {
      reduced.setRowObjectiveAt(i, 0.5);
      for (const auto& [a, j] : folded.rowVector(i)) folded.setObjectiveAt(j, folded.objectiveAt(j) - 0.5 * a);
    }
    const Answer truth(folded);
    if (!truth.isOptimal()) continue;

    presolver.simplify(reduced, 1e-16, 1e-6);
    EXPECT_STREQ(presolver.recordedSteps()[0].name(), "RowObj");
    Answer(reduced).postsolveWith(presolver);
    const VectorBase<double>& x = presolver.postsolvedPrimal();
    ASSERT_EQ(x.dimension(), folded.colCount());
    EXPECT_TRUE(isFeasible(folded, x));
    EXPECT_NEAR(objectiveValueOf(folded, x), truth.value, 1e-6);
    EXPECT_LE((activitiesOf(folded, x) - presolver.postsolvedSlacks()).largestMagnitude(), 1e-6);
    for (const Variable& v : variablesOf(folded, presolver))
      EXPECT_TRUE(v.status == VarStatus::BASIC || v.agreesWithStatus()) << v.name;
    ++solved;
  }
  EXPECT_GT(solved, 200);
}

TEST_F(RoundTrip, CopiesPostsolveOnTheirOwn) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    LP lp = reducibleLp(seed);
    const DvnSimplifier::Outcome outcome = presolver.simplify(lp, 1e-16, 1e-6);
    if (outcome != DvnSimplifier::SUCCESS && outcome != DvnSimplifier::VANISHED) continue;

    const std::unique_ptr<DvnSimplifier> copy(presolver.duplicate());
    DvnMainSM assigned;
    assigned = presolver;
    const Answer answer(lp);
    answer.postsolveWith(presolver);
    for (DvnSimplifier* other : {copy.get(), static_cast<DvnSimplifier*>(&assigned)}) {
      EXPECT_FALSE(other->isPostsolved());
      answer.postsolveWith(*other);
      EXPECT_EQ(other->objectiveOffset(), presolver.objectiveOffset());
      EXPECT_EQ((other->postsolvedPrimal() - presolver.postsolvedPrimal()).largestMagnitude(), 0) << seed;
      EXPECT_EQ((other->postsolvedDual() - presolver.postsolvedDual()).largestMagnitude(), 0) << seed;
    }
  }
}

}  // namespace
}  // namespace dorvan::test
