// The exact solution of a basis. With the activities s as variables the rows read A x - s = 0; the basis matrix B has
// the unit vector for a basic row, so what is solved for there is -s.

#include "dorvan/facade/exact/shortcuts.h"
#include "dorvan/support/rationalsum.h"

namespace dorvan {
namespace {

/// Whether the statuses are defined and name as many basic variables as there are rows. Says why if not.
bool formBasis(const ExactWorkspace& work) {
  // Counts over rows and columns together, as a basis may mix both. The walk ends at the first
  // basic variable too many, so with 3 rows the fourth one fails.
  int basicCount = 0;
  for (const Variables* variables : {&work.rows, &work.cols}) {
    const char* const name = variables->areRows() ? "row" : "column";
    for (const VarStatus status : variables->status) {
      if (status == VarStatus::UNDEFINED) {
        work.report("Undefined basis status of ", name, " in rational factorization.\n");
        return false;
      }
      if (status == VarStatus::BASIC && ++basicCount > work.rows.count()) {
        work.report("Too many basic ", name, "s in rational factorization.\n");
        return false;
      }
    }
  }
  if (basicCount < work.rows.count()) work.report("Too few basic entries in rational factorization.\n");
  return basicCount == work.rows.count();
}

/// Solves for the basic solution of a factorized basis.
class BasicSolver {
public:
  // Keeps a reference to the basic array, which must outlive the solver and have one entry for
  // each row, in the order used for the factorization.
  BasicSolver(ExactWorkspace& work, const Array<int>& basic) : work(work), basic(basic), order(work.rows.count()) {}

  ExactSolution candidate;

  /// B x_B = s_N - A x_N. False if a limit stopped it.
  bool solvePrimal() {
    DVectorBase<Rational>& x = candidate.primalValues;
    DVectorBase<Rational>& s = candidate.slackValues;
    x = nonbasicValues(work.cols);
    s = nonbasicValues(work.rows);
    // Starts as a copy of the activities, in which the basic rows count as 0; the loop then takes
    // A x_N off row by row.
    DVectorBase<Rational> rhs(s);
    for (int i = 0; i < order; ++i) {
      sum.addProduct(work.lp.rowVector(i), x);
      sum.subtractFrom(rhs[i]);
    }

    DVectorBase<Rational> basicValues(order);
    // The limit is set anew before each of the two solves.
    work.limitFactorTime();
    work.rationalFactor.solveDense(basicValues, rhs);
    if (!finishSolve("primal")) return false;
    for (int k = 0; k < order; ++k) {
      // An entry from 0 up names a column, and a negative one the row -1 - entry: -1 is row 0 and
      // -3 is row 2. Row values are negated because the system yields -s.
      if (basic[k] >= 0)
        x[basic[k]] = std::move(basicValues[k]);
      else
        s[-1 - basic[k]] = std::move(basicValues[k].negate());
    }
    return true;
  }

  /// y B = c_B. False if a limit stopped it.
  bool solveDual() {
    DVectorBase<Rational> basicCosts(order);
    // Basic rows have no objective coefficient, so their cost stays 0.
    for (int k = 0; k < order; ++k)
      if (basic[k] >= 0) basicCosts[k] = work.lp.objectiveAt(basic[k]);

    DVectorBase<Rational>& y = candidate.dualValues;
    y.setDimension(order);
    work.limitFactorTime();
    work.rationalFactor.solveTransposedDense(y, basicCosts);
    if (!finishSolve("dual")) return false;

    candidate.reducedCosts.setDimension(work.cols.count());
    for (int j = 0; j < work.cols.count(); ++j) {
      // For a basic column y B = c_B already makes the reduced cost 0.
      if (work.cols.status[j] == VarStatus::BASIC) continue;
      candidate.reducedCosts[j] = work.lp.objectiveAt(j);
      // The reduced cost is c_j - y A_j: with c_j = 5, column (1, 2) and y = (1, 1) it is 5 - 3 =
      // 2.
      sum.addProduct(work.lp.colVector(j), y);
      sum.subtractFrom(candidate.reducedCosts[j]);
    }
    return true;
  }

  bool isPrimalFeasible(const Variables& variables) const {
    const VectorBase<Rational>& values = variables.values(candidate);
    for (int k = 0; k < variables.count(); ++k)
      if (variables.isBelowLower(k, values[k]) || variables.isAboveUpper(k, values[k])) return false;
    return true;
  }

  // Checks signs and complementary slackness in one: a nonzero multiplier calls for a certain
  // side, and the value must rest on it. A multiplier of 0 asks for nothing. It needs the results
  // of both solves.
  bool isDualFeasible(const Variables& variables) const {
    const VectorBase<Rational>& multipliers = variables.multipliers(candidate);
    for (int k = 0; k < variables.count(); ++k) {
      const int side = work.restingSide(multipliers[k]);
      if (side != 0 && !variables.restsOn(k, side, variables.values(candidate)[k])) return false;
    }
    return true;
  }

private:
  /// 0 for the basic variables.
  static DVectorBase<Rational> nonbasicValues(const Variables& variables) {
    DVectorBase<Rational> values(variables.count());
    for (int k = 0; k < variables.count(); ++k)
      if (const Rational* held = variables.heldValue(k)) values[k] = *held;
    return values;
  }

  bool finishSolve(const char* system) {
    // The time is read before the statistics are cleared, or it would be lost from the total.
    work.stats.rationalSolveTime += work.rationalFactor.solveSeconds();
    work.rationalFactor.clearStatistics();
    // A finished solve also counts as stopped if a limit has been reached by now.
    if (work.rationalFactor.status() == FACTOR_OK && !work.checkStopLimits()) return true;
    work.report(DvnOut::HIGH, "Rational factorization hit time limit while solving for ", system, ".\n");
    return false;
  }

  ExactWorkspace& work;
  const Array<int>& basic;
  const int order;
  RationalSum sum;
};

// Gives nonbasic variables with equal limits the status FIXED, whichever limit they were on; basic
// ones stay basic.
void markFixed(Variables& variables) {
  for (int k = 0; k < variables.count(); ++k) {
    VarStatus& status = variables.status[k];
    if (variables.isFixed(k) && (status == VarStatus::ON_LOWER || status == VarStatus::ON_UPPER))
      status = VarStatus::FIXED;
  }
}

}  // namespace

// Factorizes the basis that the statuses name and solves for primal and dual values. An unusable
// basis or a failed factorization gives ERROR, and a limit gives STOPPED; in both cases sol is
// left as it was.
BasicSolutionResult computeExactBasicSolution(ExactWorkspace& work, ExactSolution& sol) {
  if (!formBasis(work)) return BasicSolutionResult::ERROR;
  const Array<int> basic = work.basicVariables();
  const FactorStatus factored = work.factorize(basic);
  if (factored == FACTOR_TIME_LIMIT) return BasicSolutionResult::STOPPED;
  if (factored != FACTOR_OK) return BasicSolutionResult::ERROR;

  BasicSolver solver(work, basic);
  if (!solver.solvePrimal()) return BasicSolutionResult::STOPPED;
  const bool primalFeasible = solver.isPrimalFeasible(work.rows) && solver.isPrimalFeasible(work.cols);
  // Infeasibility does not end the computation, since the dual values are still wanted if
  // RATFACJUMP lets a solution that is not optimal be adopted.
  if (!primalFeasible) work.report("Rational solution primal infeasible.\n");

  if (!solver.solveDual()) return BasicSolutionResult::STOPPED;
  markFixed(work.rows);
  markFixed(work.cols);
  const bool dualFeasible = solver.isDualFeasible(work.rows) && solver.isDualFeasible(work.cols);
  if (!dualFeasible) work.report("Rational solution dual infeasible.\n");

  const bool optimal = primalFeasible && dualFeasible;
  // Without optimality or RATFACJUMP the candidate is discarded and sol keeps its old values,
  // though markFixed may have changed statuses.
  if (optimal || work.settings[BoolSetting::RATFACJUMP]) {
    work.basisStored = true;
    adoptSolution(sol, std::move(solver.candidate));
  }
  return optimal ? BasicSolutionResult::OPTIMAL : BasicSolutionResult::NOT_OPTIMAL;
}

}  // namespace dorvan
