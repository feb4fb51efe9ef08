// The solution in the user's terms, read from the simplex vectors and written back to them.

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

// Guards the simplex vectors, which hold no usable values before initialization.
void requireInitialized(const DvnSolver& solver, const char* message) {
  if (!solver.initialized) throw DvnStatusException(message);
}

// The factor between the user's objective sense and the maximization form used inside. Reading and
// loading both multiply by it, so they undo each other only because it is 1 or -1.
double senseOf(const DvnSolver& solver) { return static_cast<int>(solver.sense()); }

/// Writes `sign` times the entry of `Fvec` for every basic row, or every basic column.
void readBasicValues(const DvnSolver& solver, DvnId::Kind kind, double sign, VectorBase<double>& values) {
  // Entries of nonbasic variables are left alone, so the caller has to fill them in before or
  // after.
  for (int k = 0; k < solver.dimension(); ++k) {
    if (solver.basisIds[k].kind() == kind) values[solver.indexOf(solver.basisIds[k])] = sign * solver.Fvec[k];
  }
}

// The inverse of readBasicValues for a sign of 1 or -1. Positions held by the other kind keep
// their values.
void writeBasicValues(DvnSolver& solver, DvnId::Kind kind, double sign, const VectorBase<double>& values) {
  for (int k = 0; k < solver.dimension(); ++k) {
    if (solver.basisIds[k].kind() == kind) solver.Fvec[k] = sign * values[solver.indexOf(solver.basisIds[k])];
  }
}

/// The values of the columns, or the activities of the rows.
void readPrimalValues(const DvnSolver& solver, DvnId::Kind kind, VectorBase<double>& values) {
  const bool rows = kind == DvnId::ROW;
  // In ROW the pricing vectors are the primal values themselves, for basic and nonbasic variables
  // alike.
  if (solver.representation == Representation::ROW) {
    values = rows ? solver.Pvec : solver.CoPvec;
    return;
  }
  const PodArray<VectorStatus>& statuses = solver.descriptor.statuses(kind);
  for (int i = 0; i < statuses.size(); ++i) {
    // In COLUMN a dual status marks a basic variable, whose value comes from Fvec below. The
    // others stand at a bound that their status names.
    if (isDualStatus(statuses[i])) continue;
    if (!isHeldStatus(statuses[i])) throwShouldNeverHappen(rows ? "XSOLVE12" : "XSOLVE07");
    values[i] = limitsOf(solver, kind, i).valueAt(statuses[i]);
  }
  // Fvec holds a basic row's activity negated: an entry of -7 means an activity of 7.
  readBasicValues(solver, kind, rows ? -1.0 : 1.0, values);
}

/// The working vectors keep their dimensions, whatever the length of the source.
VectorBase<double>& entriesOf(UpdateVector& vector) { return vector; }

}  // namespace

SolverStatus DvnSolver::primalSolution(VectorBase<double>& x) const {
  // Without a problem x stays untouched, and the caller learns of it only from the returned
  // status.
  if (!initialized && status() == NO_PROBLEM) return NO_PROBLEM;
  requireInitialized(*this, "XSOLVE06 Not Initialized");
  readPrimalValues(*this, DvnId::COLUMN, x);
  return status();
}

// Unlike primalSolution, this throws for every uninitialized solver, even when the status is
// NO_PROBLEM.
SolverStatus DvnSolver::rowActivities(VectorBase<double>& activity) const {
  requireInitialized(*this, "XSOLVE11 No Problem loaded");
  readPrimalValues(*this, DvnId::ROW, activity);
  return status();
}

SolverStatus DvnSolver::dualSolution(VectorBase<double>& y) const {
  if (!initialized && status() == NO_PROBLEM) return NO_PROBLEM;
  requireInitialized(*this, "XSOLVE08 No Problem loaded");
  if (representation == ROW) {
    // Nonbasic rows keep their row objective as dual value, and basic ones are then overwritten.
    // The sense is applied to the whole vector at the end, hence the plain sign of 1 here.
    y = maxRowObjectiveVector();
    readBasicValues(*this, DvnId::ROW, 1.0, y);
  } else {
    y = CoPvec;
  }
  y *= senseOf(*this);
  return status();
}

SolverStatus DvnSolver::reducedCosts(VectorBase<double>& d) const {
  requireInitialized(*this, "XSOLVE09 No Problem loaded");
  if (representation == ROW) {
    d.zeroAll();
    readBasicValues(*this, DvnId::COLUMN, senseOf(*this), d);
  } else {
    // With an objective of 5, a price of 3 and a sense of -1, the reduced cost is -2.
    for (int j = 0; j < colCount(); ++j) d[j] = senseOf(*this) * (maxObjectiveAt(j) - Pvec[j]);
  }
  return status();
}

// Copies the stored ray under any status, so check the returned status before using it.
SolverStatus DvnSolver::primalRay(VectorBase<double>& ray) const {
  requireInitialized(*this, "XSOLVE10 No Problem loaded");
  ray = primalRayVec;
  return status();
}

SolverStatus DvnSolver::dualFarkasRay(VectorBase<double>& ray) const {
  requireInitialized(*this, "XSOLVE10 No Problem loaded");
  ray = dualFarkasVec;
  return status();
}

// Null arguments are skipped. An exception from one getter leaves the results before it already
// written.
SolverStatus DvnSolver::collectResults(double* objective, VectorBase<double>* x, VectorBase<double>* activity,
                                       VectorBase<double>* y, VectorBase<double>* d) {
  if (objective) *objective = value();
  if (x) primalSolution(*x);
  if (activity) rowActivities(*activity);
  if (y) dualSolution(*y);
  if (d) reducedCosts(*d);
  return status();
}

// In COLUMN only the basic columns are taken over, since a nonbasic value follows from its bound
// and status. Nothing derived from these values is recomputed here.
void DvnSolver::loadPrimalValues(const VectorBase<double>& x) {
  requireInitialized(*this, "XSOLVE20 Not Initialized");
  if (representation == COLUMN) return writeBasicValues(*this, DvnId::COLUMN, 1.0, x);
  entriesOf(CoPvec) = x;
}

void DvnSolver::loadSlackValues(const VectorBase<double>& activity) {
  requireInitialized(*this, "XSOLVE23 Not Initialized");
  // The sign matches the negated activities that readPrimalValues expects.
  if (representation == COLUMN) return writeBasicValues(*this, DvnId::ROW, -1.0, activity);
  entriesOf(Pvec) = activity;
}

void DvnSolver::loadDualValues(const VectorBase<double>& y) {
  requireInitialized(*this, "XSOLVE21 Not Initialized");
  if (representation == ROW) return writeBasicValues(*this, DvnId::ROW, senseOf(*this), y);
  for (int i = 0; i < rowCount(); ++i) CoPvec[i] = senseOf(*this) * y[i];
}

void DvnSolver::loadReducedCosts(const VectorBase<double>& d) {
  requireInitialized(*this, "XSOLVE22 Not Initialized");
  if (representation == ROW) return writeBasicValues(*this, DvnId::COLUMN, senseOf(*this), d);
  // Solves the formula in reducedCosts for the price: with an objective of 5, a sense of -1 and d
  // = -2, Pvec becomes 3 again.
  for (int j = 0; j < colCount(); ++j) Pvec[j] = maxObjectiveAt(j) - senseOf(*this) * d[j];
}

}  // namespace dorvan
