/*
 * Solves a linear program by simplex, after optional presolving and scaling, and answers questions
 * about the result in terms of the problem as entered. A solve works on a copy that is presolved
 * first and scaled second; reading goes back the other way, unscaling the solver's vectors and
 * then letting the presolver map them back. An optimal result that was mapped back is tested
 * against the full problem, and if it fails, the problem is solved again without presolving. The
 * readers first compare dimensions, since the problem may have been edited after the solve.
 */
#include "dorvan/legacy/dorvanlegacy.h"

#include <algorithm>
#include <cmath>

#include "dorvan/pricing/steeppr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/simplex/basisfile.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/outputfile.h"

namespace dorvan {

/// How one vector of a result is read from the solver, unscaled, and read from the presolver.
struct DorvanLegacy::ResultVector {
  SolverStatus (DvnSolver::*read)(VectorBase<double>&) const;
  void (DvnScaler::*unscale)(const DvnLPBase<double>&, VectorBase<double>&) const;
  // Null for the two rays, which have no postsolved form. They must therefore not go through
  // readResult, which calls through this pointer when a presolved result is mapped back.
  const VectorBase<double>& (DvnSimplifier::*postsolved)() const;

  static const ResultVector PRIMAL, SLACKS, DUAL, REDUCED_COSTS, PRIMAL_RAY, DUAL_FARKAS;
};

// The constants are defined out here because the struct is still incomplete inside its own body.
constexpr DorvanLegacy::ResultVector DorvanLegacy::ResultVector::PRIMAL{
    &DvnSolver::primalSolution, &DvnScaler::toOriginalPrimal, &DvnSimplifier::postsolvedPrimal};
constexpr DorvanLegacy::ResultVector DorvanLegacy::ResultVector::SLACKS{
    &DvnSolver::rowActivities, &DvnScaler::toOriginalSlacks, &DvnSimplifier::postsolvedSlacks};
constexpr DorvanLegacy::ResultVector DorvanLegacy::ResultVector::DUAL{
    &DvnSolver::dualSolution, &DvnScaler::toOriginalDual, &DvnSimplifier::postsolvedDual};
constexpr DorvanLegacy::ResultVector DorvanLegacy::ResultVector::REDUCED_COSTS{
    &DvnSolver::reducedCosts, &DvnScaler::toOriginalRedCosts, &DvnSimplifier::postsolvedRedCosts};
constexpr DorvanLegacy::ResultVector DorvanLegacy::ResultVector::PRIMAL_RAY{&DvnSolver::primalRay,
                                                                            &DvnScaler::toOriginalPrimal, nullptr};
constexpr DorvanLegacy::ResultVector DorvanLegacy::ResultVector::DUAL_FARKAS{&DvnSolver::dualFarkasRay,
                                                                             &DvnScaler::toOriginalDual, nullptr};

namespace {

// Logs the message under one code and throws it under another, for example "XSOLVR04 setting
// starting basis with presolving not yet implemented".
[[noreturn]] void refuseWithPresolver(const char* errorCode, const char* exceptionCode, const char* what) {
  const std::string text = std::string(" ") + what + " with presolving not yet implemented";
  logError(errorCode, text, '\n');
  throw DvnStatusException(exceptionCode + text);
}

/// Measures how far each of the values lies outside its limits.
void measureViolations(const VectorBase<double>& values, const VectorBase<double>& lower,
                       const VectorBase<double>& upper, double& max, double& sum) {
  max = sum = 0.0;
  for (int i = 0; i < values.dimension(); ++i) {
    // At most one side can be violated: a value of 7 within [2, 5] gives 2, and a value inside its
    // limits gives 0.
    const double violation = values[i] < lower[i] ? lower[i] - values[i] : std::max(values[i] - upper[i], 0.0);
    max = std::max(max, violation);
    sum += violation;
  }
}

/// a exceeds b by more than the tolerance, relative to their size.
bool exceeds(double a, double b, double tolerance) {
  // The floor of 1 makes the test absolute for small numbers. With a tolerance of 1e-6, two values
  // near 2,000,000 must differ by more than about 2.
  return a - b > tolerance * std::max({1.0, std::abs(a), std::abs(b)});
}

/// x is feasible, and no column or row could move from its value in a direction that its multiplier says gains.
bool provesOptimality(const DvnLPBase<double>& lp, const VectorBase<double>& x, const VectorBase<double>& y,
                      double feastol, double opttol) {
  // Turns each multiplier so that a positive gain means that rising improves the objective,
  // whichever the sense.
  const double gainSign = lp.sense() == ObjSense::SENSE_MAX ? 1.0 : -1.0;
  // Tests the limits first, then whether a gaining direction still has room. When minimizing, a
  // multiplier of -3 is a gain of 3, so a value of 2 under an upper limit of 5 fails, while a
  // value of 5 passes.
  const auto fits = [&](double value, double lower, double upper, double multiplier) {
    const double gain = gainSign * multiplier;
    return !exceeds(lower, value, feastol) && !exceeds(value, upper, feastol) &&
           !(exceeds(gain, 0.0, opttol) && exceeds(upper, value, feastol)) &&
           !(exceeds(0.0, gain, opttol) && exceeds(value, lower, feastol));
  };
  for (int j = 0; j < lp.colCount(); ++j) {
    // The reduced cost is worked out from the objective and y instead of being read from the
    // presolver, so x and y alone have to carry the proof.
    if (!fits(x[j], lp.lowerAt(j), lp.upperAt(j), lp.objectiveAt(j) - lp.colVector(j) * y)) return false;
  }
  for (int i = 0; i < lp.rowCount(); ++i) {
    if (!fits(lp.rowVector(i) * x, lp.lhsAt(i), lp.rhsAt(i), y[i])) return false;
  }
  return true;
}

}  // namespace

// The solver gets a pointer to this object's own factor, which is why a copied object has to
// attach its own again in adoptCopiedParts.
DorvanLegacy::DorvanLegacy(DvnOut* out, AlgorithmType type, Representation rep) : solver(type, rep, Timer::CPU_TIME) {
  solver.messageOut = solver.basis().messageOut = solver.DvnLPBase::messageOut = out;
  solver.attachLinearSolver(&factor);
  solver.attachRatioTester(new DvnBoundFlippingRT, true);
  solver.attachPricer(new DvnSteepPR, true);
}

DorvanLegacy::DorvanLegacy(const DorvanLegacy& other) : DvnLPBase(other), factor(other.factor), solver(other.solver) {
  adoptCopiedParts(other);
}

DorvanLegacy& DorvanLegacy::operator=(const DorvanLegacy& other) {
  if (this == &other) return *this;
  DvnLPBase::operator=(other);
  factor = other.factor;
  solver = other.solver;
  adoptCopiedParts(other);
  return *this;
}

// Finishes a copy, once the base, the factor and the solver have been copied. The solver has to
// work with the factor of this object, not with one that may die with the other.
void DorvanLegacy::adoptCopiedParts(const DorvanLegacy& other) {
  solver.attachLinearSolver(&factor);
  scaler.duplicateFrom(other.scaler);
  simplifier.duplicateFrom(other.simplifier);
  // Has to follow the duplication of the scaler, so that a solver holding a scaled problem refers
  // to this object's scaler.
  if (solver.scaledFlag) solver.scaler = scaler;
  presolveVerdict = other.presolveVerdict;
  presolvedResultRejected = other.presolvedResultRejected;
}

void DorvanLegacy::attachScaler(DvnScaler* newScaler, bool owned) {
  scaler.reset(newScaler, owned);
  if (scaler) scaler->setOutput(messageOut);
}

// Both arrays must cover the current rows and columns. The statuses are copied and wait for the
// next solve, which uses them only if the dimensions still match. A presolver is refused because
// it may change the rows and columns they describe.
void DorvanLegacy::setBasisStatuses(const VarStatus rows[], const VarStatus cols[]) {
  if (simplifier) refuseWithPresolver("ESOLVR04", "XSOLVR04", "setting starting basis");
  startRowStatus.resize(rowCount());
  startColStatus.resize(colCount());
  std::copy_n(rows, rowCount(), startRowStatus.begin());
  std::copy_n(cols, colCount(), startColStatus.begin());
}

// Drops the waiting statuses as well as the solver's own basis, since loadWithStartingBasis would
// otherwise start from either.
void DorvanLegacy::discardBasis() {
  startRowStatus.clear();
  startColStatus.clear();
  solver.discardBasis();
}

SolverStatus DorvanLegacy::solveProblem() {
  // Only a problem without both rows and columns is refused; one with columns but no rows is still
  // solved.
  if (rowCount() == 0 && colCount() == 0) throw DvnStatusException("XSOLVR01 No Problem loaded");
  presolveVerdict.reset();
  presolvedResultRejected = false;

  // Presolving and scaling change the problem in place, so they get a copy and the problem as
  // entered stays intact.
  DvnLPBase<double> working(*this);
  if (simplifier) presolveVerdict = presolve(working);
  // A verdict such as INFEASIBLE ends the solve here. A problem that presolving removed entirely
  // goes on without the solver, because its mapped-back solution still has to pass the test below.
  if (presolveVerdict && !problemVanished()) return *presolveVerdict;
  if (!problemVanished()) {
    if (scaler) scaler->scaleProblem(working, false);
    loadWithStartingBasis(working);
    solver.solve();
  }
  // The test reads the solution, and that reading is what triggers the postsolve.
  if (mapsBack() && solveStatus() == SolverStatus::OPTIMAL && !postsolvedResultHolds()) solveWithoutPresolving();
  return solveStatus();
}

/// A reduction can leave multipliers that hold only in the reduced problem: one that tightens a bound by the objective,
/// when the optimum rests on that bound. The problem itself is solved then, and answers for itself.
void DorvanLegacy::solveWithoutPresolving() {
  // The verdict belongs to the attempt being dropped. A vanished problem in particular has left
  // OPTIMAL here.
  presolveVerdict.reset();
  presolvedResultRejected = true;
  DvnLPBase<double> original(*this);
  if (scaler) scaler->scaleProblem(original, false);
  // No basis is carried over, as the solver's last one describes the reduced problem.
  solver.loadProblem(original);
  solver.solve();
}

bool DorvanLegacy::postsolvedResultHolds() const {
  DVectorBase<double> x(colCount()), y(rowCount());
  primalSolution(x);
  dualSolution(y);
  return provesOptimality(*this, x, y, solver.feastol(), solver.opttol());
}

std::optional<SolverStatus> DorvanLegacy::presolve(DvnLPBase<double>& working) {
  // Judged by the name that the ratio tester reports, so renaming a tester would silently change
  // what the presolver is told.
  const bool retainBounds = solver.ratioTester && std::string_view(solver.ratioTester->name()) == "Bound Flipping";
  // No value means that a problem is left to solve; each other outcome already settles the status.
  // Dual infeasibility alone cannot tell an infeasible problem from an unbounded one, hence the
  // combined status.
  switch (simplifier->simplify(working, solver.epsilon(), solver.feastol(), solver.opttol(), retainBounds)) {
    case DvnSimplifier::SUCCESS: return std::nullopt;
    case DvnSimplifier::VANISHED: return SolverStatus::OPTIMAL;
    case DvnSimplifier::INFEASIBLE: return SolverStatus::INFEASIBLE;
    case DvnSimplifier::UNBOUNDED: return SolverStatus::UNBOUNDED;
    case DvnSimplifier::DUAL_INFEASIBLE: return SolverStatus::INFEASIBLE_OR_UNBOUNDED;
  }
  throwShouldNeverHappen("XRSOLVR01");
}

// Statuses set by the user come first, if they fit the problem to be loaded. Otherwise the basis
// of the previous solve is tried, which makes repeated solves of a slightly changed problem start
// warm.
void DorvanLegacy::loadWithStartingBasis(const DvnLPBase<double>& working) {
  if (startRowStatus.size() == working.rowCount() && startColStatus.size() == working.colCount()) {
    solver.loadProblem(working);
    // Statuses that fail validation are dropped without an error. Either way they are cleared, so
    // they serve one solve only.
    if (solver.validateBasis(startRowStatus, startColStatus)) {
      solver.importBasis(startRowStatus.data(), startColStatus.data());
    }
    startRowStatus.clear();
    startColStatus.clear();
    return;
  }

  // Status and descriptor are copied before loadProblem, which replaces the solver's problem and
  // could take the basis with it.
  const BasisStatus lastStatus = solver.basis().status;
  const DvnBasis::Descriptor lastBasis = solver.descriptor;
  solver.loadProblem(working);
  const bool hadBasis = lastStatus != BasisStatus::NO_PROBLEM && lastStatus != BasisStatus::SINGULAR;
  // The old basis is taken only if it also suits the new problem, as rows or columns may have
  // changed in between.
  if (hadBasis && solver.validateDescriptor(lastBasis)) solver.assignBasis(lastBasis);
}

// Gives values in the solver's own dimensions, which are those of the reduced problem after
// presolving. They are unscaled only if the loaded problem is in fact scaled.
SolverStatus DorvanLegacy::readFromSolver(const ResultVector& which, VectorBase<double>& out) const {
  const SolverStatus status = (solver.*which.read)(out);
  if (scaler && solver.scaledFlag) (scaler.get()->*which.unscale)(solver, out);
  return status;
}

SolverStatus DorvanLegacy::readResult(const ResultVector& which, VectorBase<double>& out) const {
  if (!mapsBack()) return readFromSolverIfItFits(which, out);
  // Without results the vector is left as it was and only the status comes back, so the status
  // alone does not show that values were written.
  if (hasResults()) out = (simplifier.get()->*which.postsolved)();
  return solveStatus();
}

/// An uninitialized solver writes into no vector, so it may answer for itself: it refuses, or says it holds no problem.
SolverStatus DorvanLegacy::readFromSolverIfItFits(const ResultVector& which, VectorBase<double>& out) const {
  return !solver.initialized || hasResults() ? readFromSolver(which, out) : solver.status();
}

// Runs at most once per presolved result, on the first reading that needs it, and only for an
// optimal one. It is const for the sake of the readers, yet it changes the presolver's state.
void DorvanLegacy::undoPresolve() const {
  if (!mapsBack() || simplifier->isPostsolved() || solveStatus() != SolverStatus::OPTIMAL) return;

  // A vanished problem never reached the solver, so the presolver gets empty vectors and has to
  // rebuild the solution from its own records.
  const int rows = problemVanished() ? 0 : solver.rowCount();
  const int cols = problemVanished() ? 0 : solver.colCount();
  DVectorBase<double> x(cols), y(rows), s(rows), r(cols);
  Array<VarStatus> rowStatuses(rows), colStatuses(cols);
  if (!problemVanished()) {
    // These reads must bypass readResult, which calls hasResults and through it this method again,
    // without end. They also remove the scaling, which was applied after presolving and so has to
    // come off first.
    readFromSolver(ResultVector::PRIMAL, x);
    readFromSolver(ResultVector::DUAL, y);
    readFromSolver(ResultVector::SLACKS, s);
    readFromSolver(ResultVector::REDUCED_COSTS, r);
    solver.exportBasis(rowStatuses.data(), colStatuses.data());
  }
  simplifier->unsimply(x, y, s, r, rowStatuses.data(), colStatuses.data(), true);
}

SolverStatus DorvanLegacy::primalSolution(VectorBase<double>& x) const { return readResult(ResultVector::PRIMAL, x); }

SolverStatus DorvanLegacy::slackValues(VectorBase<double>& s) const { return readResult(ResultVector::SLACKS, s); }

SolverStatus DorvanLegacy::dualSolution(VectorBase<double>& y) const { return readResult(ResultVector::DUAL, y); }

SolverStatus DorvanLegacy::reducedCostValues(VectorBase<double>& r) const {
  return readResult(ResultVector::REDUCED_COSTS, r);
}

// Refused whenever a presolver is attached, even if the last solve ended without its help.
SolverStatus DorvanLegacy::primalRayValues(VectorBase<double>& ray) const {
  if (simplifier) refuseWithPresolver("ESOLVR02", "XSOLVR02", "Primal ray");
  return readFromSolverIfItFits(ResultVector::PRIMAL_RAY, ray);
}

SolverStatus DorvanLegacy::dualFarkasValues(VectorBase<double>& ray) const {
  if (simplifier) refuseWithPresolver("ESOLVR02", "XSOLVR03", "Dual farkas");
  return readFromSolverIfItFits(ResultVector::DUAL_FARKAS, ray);
}

DVectorBase<double> DorvanLegacy::primalPoint() const {
  DVectorBase<double> x(colCount());
  primalSolution(x);
  return x;
}

double DorvanLegacy::objectiveValue() const {
  // The objective is held in its maximization form, and the sense turns the sign back. When
  // minimizing with cost 3 at x = 2, the product is -6 and the result 6.
  return (primalPoint() * maxObjectiveVector()) * static_cast<int>(sense());
}

// The row values are computed from the primal point, not taken from the reported slacks, so the
// result measures that point alone.
void DorvanLegacy::constraintViolation(double& max, double& sum) const {
  const DVectorBase<double> x = primalPoint();
  DVectorBase<double> activity(rowCount());
  for (int i = 0; i < rowCount(); ++i) activity[i] = rowVector(i) * x;
  measureViolations(activity, lhsVector(), rhsVector(), max, sum);
}

void DorvanLegacy::boundViolation(double& max, double& sum) const {
  measureViolations(primalPoint(), lowerVector(), upperVector(), max, sum);
}

// More than a test: for a presolved solve it first triggers the postsolve, so the first question
// after a solve can be costly. If the result is not optimal, nothing is postsolved and the answer
// is false.
bool DorvanLegacy::hasResults() const {
  // The results are those of the last solve; rows and columns may have come or gone since.
  if (!mapsBack()) return solver.rowCount() == rowCount() && solver.colCount() == colCount();
  undoPresolve();
  return simplifier->isPostsolved() && simplifier->postsolvedDual().dimension() == rowCount() &&
         simplifier->postsolvedPrimal().dimension() == colCount();
}

// A postsolved result brings its own row and column statuses, so the solver's basis matters only
// when nothing is mapped back.
bool DorvanLegacy::hasBasis() const {
  return hasResults() && (mapsBack() || solver.basis().status != BasisStatus::NO_PROBLEM);
}

VarStatus DorvanLegacy::rowStatus(int i) const {
  if (!hasBasis()) return VarStatus::UNDEFINED;
  return mapsBack() ? simplifier->postsolvedRowStatus(i) : solver.rowVarStatus(i);
}

VarStatus DorvanLegacy::colStatus(int j) const {
  if (!hasBasis()) return VarStatus::UNDEFINED;
  return mapsBack() ? simplifier->postsolvedColStatus(j) : solver.columnVarStatus(j);
}

// Either array may be null and is then skipped. Without a basis the entries become UNDEFINED,
// while the returned status is still that of the solve.
SolverStatus DorvanLegacy::basisStatuses(VarStatus rows[], VarStatus cols[]) const {
  for (int i = 0; rows != nullptr && i < rowCount(); ++i) rows[i] = rowStatus(i);
  for (int j = 0; cols != nullptr && j < colCount(); ++j) cols[j] = colStatus(j);
  return solveStatus();
}

// The file describes the problem as entered, so that problem is loaded, neither presolved nor
// scaled. A later solve finds this basis in the solver and starts from it if it still validates
// and no fitting user statuses are waiting.
bool DorvanLegacy::loadBasisFromFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames) {
  presolveVerdict.reset();
  solver.loadProblem(*this);
  return solver.loadBasisFromFile(fileName, rowNames, colNames);
}

bool DorvanLegacy::saveBasisToFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames) const {
  // Both arrays stay empty when there is no basis, and the writer receives them like that.
  Array<VarStatus> rows, cols;
  if (hasBasis()) {
    rows.resize(rowCount());
    cols.resize(colCount());
    basisStatuses(rows.data(), cols.data());
  }
  return writeOutputFile(fileName, [&](std::ostream& out) {
    writeBasisRecords(
        out, {.rows = rows,
              .cols = cols,
              .rowName = [&, rowNames = basisNames(rowNames)](int i) { return basisRowName(*this, i, rowNames); },
              .colName = [&, colNames = basisNames(colNames)](int j) { return basisColName(*this, j, colNames); }});
  });
}

}  // namespace dorvan
